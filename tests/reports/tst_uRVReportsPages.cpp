// The reports of the sample installation laid out in A4 pages, portrait and
// landscape, as the print preview, the printer and the PDF file get them
// (hyphenated as the preview's copy is):
// - every line of every table cell lies inside the print area of its page
//   and inside its cell, every page a table continues on starts with all of
//   its heading rows, and no page ends with a table's heading rows alone; a
//   row is split by a page end only when it is taller than a third of a
//   page, and then leaves at least two lines on either page; a table's last
//   row does not start a page alone when the row before can go with it; the
//   tables are moved down the page step by step (a blank space before the
//   report) so that they start at every height of a page;
// - every paragraph has its lines; no word breaks without a hyphen but where
//   one syllable does not fit; grades read at least 4.5:1 on their cells;
// - the child card's columns are at least as wide as their longest word;
// - the group card with group averages keeps its text at 80 % of its size or
//   more, in parts of its columns that each begin with the columns heading
//   the rows and with the heading rows;
// - no title is the last line of a page; no catalogue card's page holds a
//   single line.

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsDocuments.h"
#include "foundation/uQmKeys.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichPages.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/generators/uRVGeneratorsCritCard.h"
#include "reports/help/uQmRVHyphen.h"
#include "reports/uQmRVUtils.h"
#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"
#include "tests/reports/support/QmDocumentDump.h"
#include "tests/reports/support/QmReportTestLists.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmTextRecorder.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

QPageLayout A4(QPageLayout::Orientation Orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), Orientation, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}

// The catalogue card of every task of the sample's quality QualityId (or of
// its criterion CritId), everything printed but a page per task and, unless
// Scales, the scale; with OnlyTask, the card of that task alone, without its
// answers (it ends with the task's comment).
QByteArray SampleCard(int QualityId, int CritId, bool Scales, int OnlyTask = 0)
{
    TQmReportTestLists lists;
    lists.Read(1);
    TQmQuality* found = nullptr;
    for (TQmSection* section : lists.Sections)
        for (TQmQuality* quality : section->Qualities)
            if (quality->GetAsInteger(KeyId) == QualityId)
                found = quality;
    if (!found)
        return QByteArray();
    TQmQuality& quality = *found;
    // Each criterion read again with its tasks, answers and scale, as the
    // catalogue tab reads them before it prints.
    for (TQmCrit* crit : quality.Crits) {
        crit->Quests.Clear();
        crit->Scales.Clear();
        crit->SetAsBoolean(KeyReadQuests, true);
        crit->SetAsBoolean(KeyReadScales, true);
        if (!TDBCritReadCmd::Execute(crit, nullptr))
            return QByteArray();
    }
    if (!TGeneratorUtils::EnsureQualityScales(quality))
        return QByteArray();
    quality.RebuildAllQuests();
    TQmCrit* critFound = nullptr;
    for (TQmCrit* crit : quality.Crits)
        if (crit->GetAsInteger(KeyId) == CritId)
            critFound = crit;
    TQmObject& target = critFound ? static_cast<TQmObject&>(*critFound) : quality;
    for (const QString& flag :
         {KeyPrintCritTitle, KeyPrintCritComment, KeyPrintCritScales, KeyPrintQualityTitle,
          KeyPrintQualityComment, KeyPrintQualityScales, KeyPrintQuestTitle,
          KeyPrintQuestProfileTitle, KeyPrintQuestComment, KeyPrintQuestNo, KeyPrintAnswers,
          KeyPrintAnswerNo, KeyPrintAnswersMarks})
        target.SetAsBoolean(flag, true);
    target.SetAsBoolean(KeyQuestSinglePage, false);
    for (const QString& flag : {KeyPrintCritScales, KeyPrintQualityScales})
        target.SetAsBoolean(flag, Scales);
    target.SetAsBoolean(KeyPrintAnswers, OnlyTask == 0);
    const auto check = [OnlyTask](TQmQuest* Quest) {
        Quest->SetAsBoolean(KeyChecked, OnlyTask == 0 || Quest->GetAsInteger(KeyId) == OnlyTask);
    };
    TRVCritGenerator generator;
    if (critFound) {
        for (TQmQuest* quest : critFound->Quests)
            check(quest);
        generator.GenerateCrit(*critFound);
    } else {
        for (TQmQuest* quest : quality.AllQuests)
            check(quest);
        generator.GenerateQuality(quality);
    }
    TQmMemoryStream stream;
    generator.SaveToStream(stream);
    return stream.Bytes();
}

// The letters of a text, sorted: what is written, whatever the lines.
QString Letters(const QString& Text)
{
    QString letters;
    for (const QChar ch : Text)
        if (!ch.isSpace() && ch != QChar::SoftHyphen)
            letters += ch;
    std::sort(letters.begin(), letters.end());
    return letters;
}

QString CellText(const QTextTableCell& Cell)
{
    QTextCursor cursor = Cell.firstCursorPosition();
    cursor.setPosition(Cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return HyphWithoutSoftHyphens(cursor.selectedText());
}

// A report laid out in pages as the preview lays out its copy: loaded,
// hyphenated, after a blank space of Offset pixels. The report is Stream as
// written, or as Shown (Stream after the editor showed it) when given.
struct TPrinted
{
    QTextDocument Original; // as written, before the pages changed it
    QTextDocument Doc;
    std::unique_ptr<TQmPaginator> Pages;
    bool Loaded = false;

    TPrinted(const QByteArray& Stream, QPageLayout::Orientation Orientation, int Offset = 0,
             const QByteArray& Shown = QByteArray())
    {
        Loaded = QmRichLoadDocument(Original, Stream) &&
                 QmRichLoadDocument(Doc, Shown.isEmpty() ? Stream : Shown);
        if (Offset > 0) {
            QTextCursor cursor(&Doc);
            QTextBlockFormat space;
            space.setBottomMargin(Offset);
            cursor.insertBlock();
            cursor.movePosition(QTextCursor::Start);
            cursor.setBlockFormat(space);
        }
        HyphSoftHyphenate(Doc);
        Pages = std::make_unique<TQmPaginator>(Doc);
        Pages->Format(A4(Orientation));
    }

    double PageHeight() const { return Pages->PageSize().height(); }
    int PageOf(double Y) const { return static_cast<int>(std::floor(Y / PageHeight())); }
    QRectF Area() const { return Pages->PrintArea(); }
    QAbstractTextDocumentLayout* Layout() { return Doc.documentLayout(); }

    // The top of the line of Block (laid out), in the document's units.
    double LineTop(const QTextBlock& Block, const QTextLine& Line)
    {
        return Layout()->blockBoundingRect(Block).top() + Line.y();
    }

    // Calls Visit(Block, Table, Cell) with every paragraph of the document,
    // Table and Cell those it lies in (none for the top level).
    template <typename TVisit> void ForEachBlock(TVisit&& Visit)
    {
        for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
            const QTextCursor at(block);
            QTextTable* table = at.currentTable();
            Visit(block, table, table ? table->cellAt(block.position()) : QTextTableCell());
        }
    }
};

// What is wrong with the tables of Pages (laid out): one line per fault.
class TTableCheck
{
public:
    explicit TTableCheck(TPrinted& Printed) : m_printed(Printed) {}

    QStringList Faults()
    {
        const QList<QTextTable*> tables = QmDocumentTables(m_printed.Doc);
        for (int t = 0; t < tables.size(); ++t)
            Table(*tables[t], t);
        return m_faults;
    }

private:
    void Table(const QTextTable& Table, int No)
    {
        QAbstractTextDocumentLayout* layout = m_printed.Layout();
        const QRectF area = m_printed.Area();
        const double height = m_printed.PageHeight();
        const QString name = QStringLiteral("table %1: ").arg(No);
        // (The layout's rectangle of a table is placed at its first cell;
        // its width is the table's.)
        if (layout->frameBoundingRect(const_cast<QTextTable*>(&Table)).width() > area.width() + 0.5)
            m_faults << name + QStringLiteral("wider than the print area");

        const int heading = Table.format().headerRowCount();
        RowFaults(Table, heading, name);
        double headingTop = 1e12;
        double bodyTop = 1e12;
        std::map<int, double> bodyTopOfPage; // the first body line on each page
        QString headingText;
        QmForEachCell(Table, [&](const QTextTableCell& Cell) {
            const QString where =
                name + QStringLiteral("cell %1,%2 ").arg(Cell.row()).arg(Cell.column());
            if (Cell.row() < heading)
                headingText += CellText(Cell);
            QmForEachCellBlock(Cell, [&](const QTextBlock& Block) {
                // The layout's rectangle of a paragraph starts where the
                // paragraph is placed; its lines lie below that (after a page
                // break, further below).
                const QTextLayout* lines = Block.layout();
                const QPointF base = layout->blockBoundingRect(Block).topLeft();
                for (int i = 0; i < lines->lineCount(); ++i) {
                    const QTextLine line = lines->lineAt(i);
                    const double left = base.x() + line.x();
                    const double right = left + line.naturalTextWidth();
                    const double top = base.y() + line.y();
                    const double pageTop = m_printed.PageOf(top) * height;
                    if (left < area.left() - 0.5 || right > area.right() + 0.5)
                        m_faults << where + QStringLiteral("beside the print area");
                    if (line.naturalTextWidth() > line.width() + 0.5)
                        m_faults << where + QStringLiteral("text wider than the cell");
                    if (top < pageTop + area.top() - 0.5 ||
                        top + line.height() > pageTop + area.bottom() + 0.5)
                        m_faults << where + QStringLiteral("above or below the print area");
                    if (Cell.row() < heading) {
                        headingTop = std::min(headingTop, top);
                    } else {
                        bodyTop = std::min(bodyTop, top);
                        double& first =
                            bodyTopOfPage.try_emplace(m_printed.PageOf(top), top).first->second;
                        first = std::min(first, top);
                    }
                }
            });
        });
        if (heading == 0 || bodyTopOfPage.empty())
            return;
        const int headingPage = m_printed.PageOf(headingTop);
        if (m_printed.PageOf(bodyTop) != headingPage)
            m_faults << name + QStringLiteral("heading rows alone at the end of page %1")
                                   .arg(headingPage + 1);
        // Every further page of the table starts with its heading band: the
        // text drawn above its first body line there is the heading rows'.
        const QString expected = Letters(headingText);
        for (const auto& [page, top] : bodyTopOfPage) {
            if (page <= headingPage)
                continue;
            TQmTextRecorder device(m_printed.Pages->PageSizeOn(96, 96).toSize(), 96);
            QPainter painter(&device);
            m_printed.Pages->DrawPage(page + 1, painter, QPointF(0, 0));
            painter.end();
            // (Text the page's clip cuts away is recorded too: it lies
            // outside the print area.)
            QString band;
            for (const TQmDrawnText& text : device.Texts)
                if (text.At.y() > area.top() && text.At.y() < top - page * height)
                    band += text.Text;
            if (Letters(band) != expected)
                m_faults << name +
                                QStringLiteral("page %1 starts without the heading rows: ")
                                    .arg(page + 1) +
                                band.left(80);
        }
    }

    // Whether a paragraph of the top level with text lies above Table on the
    // page where it starts.
    bool TextAbove(const QTextTable& Table)
    {
        const QTextBlock first = m_printed.Doc.findBlock(Table.firstPosition());
        const int page = m_printed.PageOf(m_printed.LineTop(first, first.layout()->lineAt(0)));
        for (QTextBlock block = m_printed.Doc.begin();
             block.isValid() && block.position() < Table.firstPosition(); block = block.next()) {
            const QTextLayout* lines = block.layout();
            if (QTextCursor(block).currentTable() || block.text().trimmed().isEmpty() ||
                lines->lineCount() == 0)
                continue;
            if (m_printed.PageOf(m_printed.LineTop(block, lines->lineAt(lines->lineCount() - 1))) ==
                page)
                return true;
        }
        return false;
    }

    // Rows the page ends cut: a row (its cells one row high) is split only
    // when its text is taller than a third of the print area, and then
    // leaves at least two lines at the foot of its first page and at the
    // head of its last. (The first row below the heading rows of a table
    // with nothing but empty paragraphs above it on its page has no better
    // page: the table would leave a page without text.)
    void RowFaults(const QTextTable& Table, int Heading, const QString& Name)
    {
        struct TRow
        {
            std::map<int, int> Lines; // page -> the most lines of one cell on it
            double Height = 0;        // the text of its tallest cell
        };
        std::map<int, TRow> rows;
        QAbstractTextDocumentLayout* layout = m_printed.Layout();
        QmForEachCell(Table, [&](const QTextTableCell& Cell) {
            if (Cell.row() < Heading || Cell.rowSpan() != 1)
                return;
            std::map<int, int> lines;
            double height = 0;
            QmForEachCellBlock(Cell, [&](const QTextBlock& Block) {
                const double top = layout->blockBoundingRect(Block).top();
                const QTextLayout* text = Block.layout();
                for (int i = 0; i < text->lineCount(); ++i) {
                    ++lines[m_printed.PageOf(top + text->lineAt(i).y())];
                    height += text->lineAt(i).height();
                }
            });
            TRow& row = rows[Cell.row()];
            row.Height = std::max(row.Height, height);
            for (const auto& [page, count] : lines)
                row.Lines[page] = std::max(row.Lines[page], count);
        });
        const double third = m_printed.Area().height() / 3;
        // The last row does not start a page alone when the row before it,
        // whole on the page before below other rows and not taller than a
        // third of a page, could go with it.
        const int lastRow = Table.rows() - 1;
        if (rows.count(lastRow) && rows.count(lastRow - 1) && rows.count(lastRow - 2)) {
            const auto& last = rows.at(lastRow).Lines;
            const auto& before = rows.at(lastRow - 1).Lines;
            const int page = last.begin()->first;
            if (last.size() == 1 && before.size() == 1 && before.begin()->first == page - 1 &&
                rows.at(lastRow - 2).Lines.count(page - 1) && rows.at(lastRow - 1).Height <= third)
                m_faults << Name + QStringLiteral("last row alone on page %1").arg(page + 1);
        }
        for (const auto& [no, row] : rows) {
            if (row.Lines.size() < 2 || (no == Heading && !TextAbove(Table)))
                continue;
            const QString where = Name + QStringLiteral("row %1 (%2 px) ").arg(no).arg(row.Height);
            const int first = row.Lines.begin()->first;
            const int last = row.Lines.rbegin()->first;
            if (row.Height <= third)
                m_faults << where + QStringLiteral("split at the end of page %1").arg(first + 1);
            else if (row.Lines.begin()->second < 2)
                m_faults << where + QStringLiteral("leaves one line at the foot of page %1")
                                        .arg(first + 1);
            else if (row.Lines.rbegin()->second < 2)
                m_faults << where + QStringLiteral("leaves one line at the head of page %1")
                                        .arg(last + 1);
        }
    }

    TPrinted& m_printed;
    QStringList m_faults;
};

// The width of Text in the font of the run at Position of Doc, as the layout
// measures it.
double TextWidth(TPrinted& Printed, int Position, const QString& Text)
{
    QTextCursor at(&Printed.Doc);
    at.setPosition(Position + 1);
    const QFont font = at.charFormat().font().resolve(Printed.Doc.defaultFont());
    return QFontMetricsF(font, Printed.Layout()->paintDevice()).horizontalAdvance(Text);
}

bool IsWordBreak(QChar Ch)
{
    return Ch.isSpace() || Ch == QChar::SoftHyphen || Ch == QLatin1Char('-');
}

// Paragraphs with text but without lines; words broken inside without a
// hyphen although their syllable fits the line; in table cells, words wider
// than their cell (with Narrow); text in colours that read less than 4.5:1
// on their cell.
QStringList TextFaults(TPrinted& Printed, bool Narrow)
{
    QStringList faults;
    Printed.ForEachBlock([&](const QTextBlock& Block, QTextTable* Table,
                             const QTextTableCell& Cell) {
        const QString text = Block.text();
        const QString plain = HyphWithoutSoftHyphens(text).trimmed();
        if (plain.isEmpty())
            return;
        const QTextLayout* lines = Block.layout();
        if (lines->lineCount() == 0) {
            faults << QStringLiteral("no lines: ") + plain.left(60);
            return;
        }
        for (int i = 0; i + 1 < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int end = line.textStart() + line.textLength();
            if (end <= 0 || end >= text.size() || IsWordBreak(text.at(end - 1)) ||
                !text.at(end - 1).isLetterOrNumber() ||
                (!text.at(end).isLetterOrNumber() && text.at(end) != QChar::SoftHyphen))
                continue;
            // Broken inside a word without a hyphen: only a syllable wider
            // than the line (a hyphen after it) may be.
            int from = end;
            while (from > 0 && !IsWordBreak(text.at(from - 1)))
                --from;
            int to = end;
            while (to < text.size() && !IsWordBreak(text.at(to)))
                ++to;
            const QString syllable =
                text.mid(from, to - from) + (to < text.size() && text.at(to) == QChar::SoftHyphen
                                                 ? QStringLiteral("-")
                                                 : QString());
            if (TextWidth(Printed, Block.position() + from, syllable) <= line.width())
                faults << QStringLiteral("word broken without a hyphen: ") + syllable + " in " +
                              plain.left(60);
        }
        if (!Table)
            return;
        if (Narrow && Cell.columnSpan() == 1) {
            const double width = lines->lineAt(0).width();
            for (const QString& word : plain.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const int at = static_cast<int>(HyphWithoutSoftHyphens(text).indexOf(word));
                if (TextWidth(Printed, Block.position() + std::max(0, at), word) > width * 1.02)
                    faults << QStringLiteral("column narrower than its word: ") + word;
            }
        }
        const QBrush background = Cell.format().background();
        const QColor paper = background.style() == Qt::NoBrush ? QmWhiteColor : background.color();
        for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.foreground().style() == Qt::NoBrush ||
                it.fragment().text().trimmed().isEmpty())
                continue;
            const double contrast = QmContrast(format.foreground().color(), paper);
            if (contrast < QmReadableContrast)
                faults << QStringLiteral("reads %1:1 on its cell: ").arg(contrast, 0, 'f', 1) +
                              plain.left(40);
        }
    });
    faults.removeDuplicates();
    return faults;
}

// Whether Block is a title: a paragraph of the top level with text, all of
// it bold or larger than the body text (14 points), or the last paragraph
// with text before a table.
bool IsTitle(const QTextBlock& Block)
{
    bool any = false;
    for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (it.fragment().text().trimmed().isEmpty())
            continue;
        if (format.fontWeight() < QFont::Bold && format.fontPointSize() < 13.5)
            return false;
        any = true;
    }
    return any;
}

// The titles that end a page while what follows them starts on the next.
QStringList TitleFaults(TPrinted& Printed)
{
    QStringList faults;
    QTextBlock title;
    QTextBlock lastWithText;
    for (QTextFrame::iterator it = Printed.Doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        QTextBlock first;
        QTextFrame* frame = it.currentFrame();
        if (frame)
            first = Printed.Doc.findBlock(frame->firstPosition());
        else if (!it.currentBlock().text().trimmed().isEmpty())
            first = it.currentBlock();
        if (!first.isValid() || first.layout()->lineCount() == 0)
            continue;
        if (frame && !title.isValid())
            title = lastWithText;
        if (title.isValid()) {
            const QTextLayout* lines = title.layout();
            const int titlePage =
                Printed.PageOf(Printed.LineTop(title, lines->lineAt(lines->lineCount() - 1)));
            if (Printed.PageOf(Printed.LineTop(first, first.layout()->lineAt(0))) != titlePage)
                faults << QStringLiteral("title at the end of page %1: ").arg(titlePage + 1) +
                              HyphWithoutSoftHyphens(title.text());
            title = QTextBlock();
        }
        lastWithText = frame ? QTextBlock() : first;
        if (!frame && IsTitle(first))
            title = first;
    }
    return faults;
}

// The pages that hold a single line of text.
QStringList LonePageFaults(TPrinted& Printed)
{
    std::map<int, int> lines;
    Printed.ForEachBlock([&](const QTextBlock& Block, QTextTable*, const QTextTableCell&) {
        const QTextLayout* layout = Block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            if (layout->lineAt(i).textLength() > 0 &&
                !Block.text()
                     .mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength())
                     .trimmed()
                     .isEmpty())
                ++lines[Printed.PageOf(Printed.LineTop(Block, layout->lineAt(i)))];
    });
    QStringList faults;
    for (const auto& [page, count] : lines)
        if (count == 1)
            faults << QStringLiteral("page %1 holds one line").arg(page + 1);
    return faults;
}

// The blank spaces before the report that bring the last line of its last
// paragraph of several lines just below the end of its page: where a lone
// last line would begin a page of its own. The paragraph is found in the
// report laid out without a space; the spaces go a few pixels either way
// (the space's own empty line moves the report too, and so may the lines
// before the paragraph).
QList<int> SpacesBeforeLastLine(const QByteArray& Stream)
{
    TPrinted printed(Stream, QPageLayout::Portrait);
    QTextBlock last;
    for (QTextFrame::iterator it = printed.Doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (!it.currentFrame() && it.currentBlock().layout()->lineCount() >= 2)
            last = it.currentBlock();
    if (!last.isValid())
        return {};
    const QTextLayout* lines = last.layout();
    const QTextLine line = lines->lineAt(lines->lineCount() - 1);
    const double top = printed.LineTop(last, line);
    const double bottom = printed.PageOf(top) * printed.PageHeight() + printed.Area().bottom();
    const int space = static_cast<int>(bottom - top - line.height() / 2);
    QList<int> spaces;
    for (int shift = -45; shift <= 15; shift += 3)
        if (space + shift > 0)
            spaces << space + shift;
    return spaces;
}

// Text of tables smaller than Share of the size of its text style.
QStringList SmallTextFaults(TPrinted& Printed, double Share)
{
    std::map<int, double> sizes; // text style -> size as written
    for (QTextBlock block = Printed.Original.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.hasProperty(QmRichProperty::TextStyleNo))
                sizes.try_emplace(format.intProperty(QmRichProperty::TextStyleNo),
                                  format.fontPointSize());
        }
    QStringList faults;
    Printed.ForEachBlock([&](const QTextBlock& Block, QTextTable* Table, const QTextTableCell&) {
        if (!Table)
            return;
        for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const auto size = sizes.find(format.intProperty(QmRichProperty::TextStyleNo));
            if (size != sizes.end() && format.fontPointSize() < size->second * Share - 0.01)
                faults << QStringLiteral("text at %1 pt of %2: ")
                                  .arg(format.fontPointSize())
                                  .arg(size->second) +
                              it.fragment().text().left(30);
        }
    });
    faults.removeDuplicates();
    return faults;
}

// A table printed in parts: what a part lacks of the columns heading the
// rows and of the heading rows.
QStringList PartFaults(TPrinted& Printed, int HeadingCols)
{
    const QTextTable* whole = QmDocumentTables(Printed.Original).value(0);
    const QList<QTextTable*> parts = QmDocumentTables(Printed.Doc);
    if (!whole)
        return {QStringLiteral("no table")};
    QStringList faults;
    if (parts.size() < 2)
        faults << QStringLiteral("not in parts");
    const int heading = whole->format().headerRowCount();
    int columns = 0;
    for (int p = 0; p < parts.size(); ++p) {
        const QTextTable& part = *parts[p];
        const QString name = QStringLiteral("part %1: ").arg(p + 1);
        if (part.rows() != whole->rows() || part.format().headerRowCount() != heading) {
            faults << name + QStringLiteral("rows differ");
            continue;
        }
        columns += part.columns() - HeadingCols;
        for (int row = 0; row < part.rows(); ++row)
            for (int col = 0; col < HeadingCols; ++col)
                if (CellText(part.cellAt(row, col)) != CellText(whole->cellAt(row, col)))
                    faults << name + QStringLiteral("row heading %1,%2 differs").arg(row).arg(col);
        for (int row = 0; row < heading; ++row)
            if (CellText(part.cellAt(row, HeadingCols)).isEmpty())
                faults << name + QStringLiteral("heading row %1 empty").arg(row);
    }
    if (columns != whole->columns() - HeadingCols)
        faults << QStringLiteral("%1 columns in the parts of %2")
                      .arg(columns)
                      .arg(whole->columns() - HeadingCols);
    faults.removeDuplicates();
    return faults;
}

} // namespace

// What a check of a report looks at besides its tables.
enum TChecks : unsigned
{
    ckTitles = 1u << 0,    // no title ends a page (at every offset)
    ckText = 1u << 1,      // lines, words, colours
    ckColumns = 1u << 2,   // with ckText: columns at least as wide as their words
    ckSmallText = 1u << 3, // text at 80 % of its size or more
    ckParts = 1u << 4,     // in parts that begin with the two row-heading columns
    ckLonePages = 1u << 5, // no page holds a single line (at every offset)
};

class TestRVReportsPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TQmTestDatabase> m_db;
    std::unique_ptr<TQmSettingsScope> m_settings;

    // Lays Stream (or Shown: Stream as the editor showed it) out in portrait
    // and landscape after Steps blank spaces (0 to a page) and checks its
    // tables, and what Checks asks: titles and lone lines at every offset,
    // the rest without a blank space.
    void Check(const QByteArray& Stream, int Steps, unsigned Checks,
               const QList<QPageLayout::Orientation>& Orientations = {QPageLayout::Portrait,
                                                                      QPageLayout::Landscape},
               const QByteArray& Shown = QByteArray())
    {
        QVERIFY(!Stream.isEmpty());
        for (const auto orientation : Orientations) {
            const double height = A4(orientation).paintRect(QPageLayout::Millimeter).height();
            const int step = static_cast<int>(height / 25.4 * 96 / Steps);
            for (int offset = 0; offset < step * Steps; offset += step) {
                TPrinted printed(Stream, orientation, offset, Shown);
                QVERIFY(printed.Loaded);
                QStringList faults = TTableCheck(printed).Faults();
                if (Checks & ckTitles)
                    faults += TitleFaults(printed);
                if (Checks & ckLonePages)
                    faults += LonePageFaults(printed);
                if (offset == 0 && (Checks & ckText))
                    faults += TextFaults(printed, Checks & ckColumns);
                if (offset == 0 && (Checks & ckSmallText))
                    faults += SmallTextFaults(printed, 0.8);
                if (offset == 0 && (Checks & ckParts))
                    faults += PartFaults(printed, 2);
                faults.removeDuplicates();
                QVERIFY2(
                    faults.isEmpty(),
                    qPrintable(
                        QStringLiteral("orientation %1, offset %2: ").arg(orientation).arg(offset) +
                        faults.mid(0, 5).join(QLatin1Char('\n'))));
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = TQmTestDatabase::Sample();
        // The rich texts of the catalogue, as the sample installation has them.
        int count = 0;
        QString error;
        QVERIFY2(SaveCatalogueDocuments(QmSourceDir() + QStringLiteral("/sample/sources/catalogue"),
                                        count, error),
                 qPrintable(error));
        m_settings = std::make_unique<TQmSettingsScope>();
        m_settings->User.SetAsBoolean(QStringLiteral("CheckCritGrade"), true);
        m_settings->User.SetAsBoolean(QStringLiteral("PerspectiveShow"), true);
    }
    void cleanupTestCase()
    {
        m_settings.reset();
        m_db.reset();
    }

    void childCard()
    {
        // "2023/2024 учебный год" over its two halves, and "Сентябрь 2024":
        // Показатель, Компонент, 3 level columns, the problems and the next
        // steps.
        const QByteArray stream = QmSampleReport(0, {1, 2, 3, 21000});
        QTextDocument doc;
        QmRichLoadDocument(doc, stream);
        const QList<QTextTable*> tables = QmDocumentTables(doc);
        QVERIFY(!tables.isEmpty());
        QCOMPARE(tables.first()->columns(), 7);
        QCOMPARE(tables.first()->format().headerRowCount(), 2);
        Check(stream, 6, ckTitles);
    }

    // Every level: the card of six children, each child's title printed
    // with its table, words whole, columns at least as wide as their words,
    // grades readable on the quality rows.
    void childCardText()
    {
        const QByteArray stream = QmSampleReport(0);
        QTextDocument doc;
        QmRichLoadDocument(doc, stream);
        static const QRegularExpression title(QStringLiteral("^[0-9]+\\) "));
        int titles = 0;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
            titles += title.match(block.text()).hasMatch();
        QCOMPARE(titles, 6);
        Check(stream, 2, ckTitles | ckText | ckColumns);
    }

    void summaryByGroups()
    {
        m_settings->User.SetAsBoolean(QStringLiteral("AvgShow"), true);
        Check(QmSampleReport(5), 6, ckTitles | ckText);
    }

    // The summary card and the summary by qualities: titles with their
    // tables wherever the page ends.
    void summaryCards()
    {
        m_settings->User.SetAsBoolean(QStringLiteral("AvgShow"), true);
        m_settings->User.SetAsBoolean(QStringLiteral("ShowCrits"), true);
        for (const int kind : {2, 4})
            Check(QmSampleReport(kind), 6, ckTitles | ckText);
    }

    void groupCard()
    {
        m_settings->User.SetAsBoolean(QStringLiteral("AvgShow"), true);
        Check(QmSampleReport(1), 2, ckTitles | ckText);
    }

    // 79 columns: printed in parts, the text at 80 % of its size or more,
    // also after the editor showed the table whole with smaller text.
    void groupCardWithAverages()
    {
        m_settings->User.SetAsBoolean(QStringLiteral("AvgShow"), true);
        const QByteArray stream = QmSampleReport(3);
        QTextDocument doc;
        QmRichLoadDocument(doc, stream);
        QCOMPARE(QmDocumentTables(doc).first()->columns(), 79);
        Check(stream, 3, ckText | ckSmallText | ckParts);

        TQmRichEdit editor;
        auto shown = std::make_unique<TQmRichDocument>();
        QVERIFY(shown->LoadFromStream(stream));
        editor.SetDocument(std::move(shown));
        const QByteArray fromEditor = editor.SaveStream();
        TPrinted onScreen(stream, QPageLayout::Landscape);
        QmRichLoadDocument(onScreen.Doc, fromEditor);
        QVERIFY2(!SmallTextFaults(onScreen, 0.8).isEmpty(), "the editor shrank no text");
        Check(stream, 1, ckSmallText | ckParts, {QPageLayout::Landscape}, fromEditor);
    }

    // The cards of the sample's qualities and of a criterion: no page with a
    // single line, titles with what follows them, wherever the page ends.
    void catalogueCards_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("crit");
        QTest::addColumn<bool>("scales");
        QTest::addColumn<int>("task");
        QTest::newRow("quality 1") << 1 << 0 << false << 0;
        QTest::newRow("quality 2, with its scale") << 2 << 0 << true << 0;
        QTest::newRow("criterion 1") << 1 << 1 << false << 0;
        QTest::newRow("criterion 1, its first task's comment last") << 1 << 1 << false << 1;
    }
    void catalogueCards()
    {
        QFETCH(int, quality);
        QFETCH(int, crit);
        QFETCH(bool, scales);
        QFETCH(int, task);
        const QByteArray stream = SampleCard(quality, crit, scales, task);
        Check(stream, 8, ckTitles | ckLonePages | ckText, {QPageLayout::Portrait});
        // Where the last line of the card would begin a page alone.
        const QList<int> spaces = SpacesBeforeLastLine(stream);
        QVERIFY(!spaces.isEmpty());
        for (const int space : spaces) {
            TPrinted printed(stream, QPageLayout::Portrait, space);
            const QStringList faults = LonePageFaults(printed);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("space %1: ").arg(space) +
                                                  faults.join(QLatin1Char(' '))));
        }
    }
};

QM_TEST_MAIN(TestRVReportsPages)
#include "tst_uRVReportsPages.moc"
