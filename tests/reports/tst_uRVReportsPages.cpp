// The reports of the sample installation laid out in A4 pages, portrait and
// landscape, as the print preview, the printer and the PDF file get them:
// the child card (7 columns, two heading rows), the summary table by groups
// and the group card with group averages (79 columns). Every line of every
// table cell lies inside the print area of its page and inside its cell,
// every page a table continues on starts with all of its heading rows, and
// no page ends with a table's heading rows alone. The tables are moved down
// the page step by step (a blank space before the report) so that they
// start at every height of a page.

#include "foundation/uQmKeys.h"
#include "platform/richtext/QmRichPages.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/uQmRVUtils.h"
#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"
#include "tests/reports/support/QmDocumentDump.h"
#include "tests/reports/support/QmReportTestLists.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmTextRecorder.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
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

// The report of Kind on the sample installation, group 1, everything
// checked but the levels: those of Levels (every level when empty).
QByteArray SampleReport(int Kind, const QList<int>& Levels = {})
{
    TQmReportTestLists lists;
    lists.Read(1);
    lists.CheckAll();
    if (!Levels.isEmpty())
        for (const int id : {1, 2, 3, 21000, 21001, 23000, 23001})
            lists.Find(id).SetAsBoolean(KeyChecked, Levels.contains(id));
    auto generator = FindRVReport(Kind)->Generator(lists.Inputs());
    if (!generator->Generate())
        return QByteArray();
    TQmMemoryStream stream;
    generator->SaveToStream(stream);
    return stream.Bytes();
}

// The letters of a text, sorted: what is written, whatever the lines.
QString Letters(const QString& Text)
{
    QString letters;
    for (const QChar ch : Text)
        if (!ch.isSpace())
            letters += ch;
    std::sort(letters.begin(), letters.end());
    return letters;
}

QString CellText(const QTextTableCell& Cell)
{
    QTextCursor cursor = Cell.firstCursorPosition();
    cursor.setPosition(Cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// What is wrong with the tables of Pages (laid out): one line per fault.
class TTableCheck
{
public:
    explicit TTableCheck(const TQmPaginator& Pages)
        : m_pages(Pages), m_doc(const_cast<TQmPaginator&>(Pages).Document()),
          m_height(Pages.PageSize().height()), m_area(Pages.PrintArea())
    {}

    QStringList Faults()
    {
        const QList<QTextTable*> tables = QmDocumentTables(m_doc);
        for (int t = 0; t < tables.size(); ++t)
            Table(*tables[t], t);
        return m_faults;
    }

private:
    int PageOf(double Y) const { return static_cast<int>(std::floor(Y / m_height)); }

    void Table(const QTextTable& Table, int No)
    {
        QAbstractTextDocumentLayout* layout = m_doc.documentLayout();
        const QString name = QStringLiteral("table %1: ").arg(No);
        // (The layout's rectangle of a table is placed at its first cell;
        // its width is the table's.)
        if (layout->frameBoundingRect(const_cast<QTextTable*>(&Table)).width() >
            m_area.width() + 0.5)
            m_faults << name + QStringLiteral("wider than the print area");

        const int heading = Table.format().headerRowCount();
        double headingTop = 1e12;
        double bodyTop = 1e12;
        std::map<int, double> bodyTopOfPage; // the first body line on each page
        QString headingText;
        for (int row = 0; row < Table.rows(); ++row)
            for (int col = 0; col < Table.columns(); ++col) {
                const QTextTableCell cell = Table.cellAt(row, col);
                if (cell.row() != row || cell.column() != col)
                    continue;
                const QString where = name + QStringLiteral("cell %1,%2 ").arg(row).arg(col);
                if (row < heading)
                    headingText += CellText(cell);
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock block = it.currentBlock();
                    if (!block.isValid())
                        continue;
                    // The layout's rectangle of a paragraph starts where the
                    // paragraph is placed; its lines lie below that (after a
                    // page break, further below).
                    const QTextLayout* lines = block.layout();
                    const QPointF base = layout->blockBoundingRect(block).topLeft();
                    for (int i = 0; i < lines->lineCount(); ++i) {
                        const QTextLine line = lines->lineAt(i);
                        const double left = base.x() + line.x();
                        const double right = left + line.naturalTextWidth();
                        const double top = base.y() + line.y();
                        const double pageTop = PageOf(top) * m_height;
                        if (left < m_area.left() - 0.5 || right > m_area.right() + 0.5)
                            m_faults << where + QStringLiteral("beside the print area");
                        if (line.naturalTextWidth() > line.width() + 0.5)
                            m_faults << where + QStringLiteral("text wider than the cell");
                        if (top < pageTop + m_area.top() - 0.5 ||
                            top + line.height() > pageTop + m_area.bottom() + 0.5)
                            m_faults << where + QStringLiteral("above or below the print area");
                        if (row < heading) {
                            headingTop = std::min(headingTop, top);
                        } else {
                            bodyTop = std::min(bodyTop, top);
                            double& first = bodyTopOfPage.try_emplace(PageOf(top), top).first->second;
                            first = std::min(first, top);
                        }
                    }
                }
            }
        if (heading == 0 || bodyTopOfPage.empty())
            return;
        const int headingPage = PageOf(headingTop);
        if (PageOf(bodyTop) != headingPage)
            m_faults << name + QStringLiteral("heading rows alone at the end of page %1")
                                   .arg(headingPage + 1);
        // Every further page of the table starts with its heading band: the
        // text drawn above its first body line there is the heading rows'.
        const QString expected = Letters(headingText);
        for (const auto& [page, top] : bodyTopOfPage) {
            if (page <= headingPage)
                continue;
            TQmTextRecorder device(m_pages.PageSizeOn(96, 96).toSize(), 96);
            QPainter painter(&device);
            m_pages.DrawPage(page + 1, painter, QPointF(0, 0));
            painter.end();
            // (Text the page's clip cuts away is recorded too: it lies
            // outside the print area.)
            QString band;
            for (const TQmDrawnText& text : device.Texts)
                if (text.At.y() > m_area.top() && text.At.y() < top - page * m_height)
                    band += text.Text;
            if (Letters(band) != expected)
                m_faults << name + QStringLiteral("page %1 starts without the heading rows: ")
                                       .arg(page + 1) +
                                band.left(80);
        }
    }

    const TQmPaginator& m_pages;
    QTextDocument& m_doc;
    const double m_height;
    const QRectF m_area;
    QStringList m_faults;
};

// Lays the report of Stream out in A4 pages of Orientation after a blank
// space of Offset pixels, and returns what is wrong with its tables.
QStringList FaultsOf(const QByteArray& Stream, QPageLayout::Orientation Orientation, int Offset,
                     int* PageCount = nullptr)
{
    QTextDocument doc;
    if (!QmRichLoadDocument(doc, Stream))
        return {QStringLiteral("the report does not load")};
    QTextCursor cursor(&doc);
    QTextBlockFormat space;
    space.setBottomMargin(Offset);
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::Start);
    cursor.setBlockFormat(space);
    TQmPaginator pages(doc);
    pages.Format(A4(Orientation));
    if (PageCount)
        *PageCount = pages.PageCount();
    QStringList faults = TTableCheck(pages).Faults();
    for (QString& fault : faults)
        fault.prepend(QStringLiteral("offset %1: ").arg(Offset));
    faults.removeDuplicates();
    return faults;
}

} // namespace

class TestRVReportsPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TQmTestDatabase> m_db;
    std::unique_ptr<TQmSettingsScope> m_settings;

    void Sweep(const QByteArray& Stream, int Steps)
    {
        QVERIFY(!Stream.isEmpty());
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            const double height = A4(orientation).paintRect(QPageLayout::Millimeter).height();
            const int step = static_cast<int>(height / 25.4 * 96 / Steps);
            for (int offset = 0; offset < step * Steps; offset += step) {
                const QStringList faults = FaultsOf(Stream, orientation, offset);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join(QLatin1Char('\n'))));
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = TQmTestDatabase::Sample();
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
        const QByteArray stream = SampleReport(0, {1, 2, 3, 21000});
        QTextDocument doc;
        QmRichLoadDocument(doc, stream);
        const QList<QTextTable*> tables = QmDocumentTables(doc);
        QVERIFY(!tables.isEmpty());
        QCOMPARE(tables.first()->columns(), 7);
        QCOMPARE(tables.first()->format().headerRowCount(), 2);
        Sweep(stream, 6);
    }

    void summaryByGroups()
    {
        m_settings->User.SetAsBoolean(QStringLiteral("AvgShow"), true);
        Sweep(SampleReport(5), 6);
    }

    void groupCardWithAverages()
    {
        m_settings->User.SetAsBoolean(QStringLiteral("AvgShow"), true);
        const QByteArray stream = SampleReport(3);
        QTextDocument doc;
        QmRichLoadDocument(doc, stream);
        QCOMPARE(QmDocumentTables(doc).first()->columns(), 79);
        Sweep(stream, 3);
    }
};

QM_TEST_MAIN(TestRVReportsPages)
#include "tst_uRVReportsPages.moc"
