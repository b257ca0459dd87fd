/*
 * Reads the lists a report action works on (catalogue, groups, one group with its children,
 * levels) through the database read commands, marks their objects checked, and finds objects by ID
 * anywhere in the tree. It can also build a sample report and save it as a byte stream. A saved
 * stream is loaded into a fresh rich document, whose top-level tables are collected once at load
 * time. Paragraphs, table layouts, colours and PDF output are all read from that document. Read
 * must come before CheckAll, Find or Inputs, since these only walk what Read filled.
 */
#include "tests/reports/support/QmReportTestLists.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichDocument.h"
#include "reports/uRVGenerators.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QPdfWriter>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Levels nest through each level's own Controls list, so the recursion checks every depth, not
// only the top-level levels.
void CheckLevels(TQmControlList& Controls)
{
    for (TQmControl* control : Controls) {
        control->SetAsBoolean(KeyChecked, true);
        CheckLevels(control->Controls);
    }
}

// Linear search that returns the first item whose ID matches, so a duplicate ID resolves to the
// earlier item; nullptr when none matches.
TQmObject* FindIn(const TQmObjectList& List, int Id)
{
    for (TQmObject* item : List)
        if (item->GetAsInteger(KeyId) == Id)
            return item;
    return nullptr;
}

// The paragraphs of a cell joined by "\n".
QString CellText(const QTextTableCell& Cell)
{
    QStringList lines;
    // The cell's frame iterator yields an invalid block when it stands on a nested frame, so text
    // inside a nested table is left out.
    for (auto it = Cell.begin(); !it.atEnd(); ++it)
        if (it.currentBlock().isValid())
            lines.append(it.currentBlock().text());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void TQmReportTestLists::Read(int GroupId)
{
    // Clearing first keeps a second Read from appending to the rows of the first; Group is an
    // object rather than a list, so its Profiles are cleared separately.
    Sections.Clear();
    Groups.Clear();
    Group.Profiles.Clear();
    Controls.Clear();
    // The group read takes the ID and the read-children flag from Group itself, so both are set
    // before the call.
    Group.SetAsInteger(KeyId, GroupId);
    Group.SetAsBoolean(KeyReadProfiles, true);
    // The reads run in order and stop at the first failure, leaving the later lists empty before
    // the throw.
    if (!TDBSectionsReadCmd::Execute(&Sections, nullptr) ||
        !TDBGroupsReadCmd::Execute(&Groups, true) || !TDBGroupReadCmd::Execute(&Group) ||
        !TDBControlsReadCmd::Execute(&Controls, 0))
        throw EQmError(QStringLiteral("The lists of a report cannot be read"));
}

void QmCheckAll(TQmSectionList& Sections, TQmGroupList& Groups, TQmControlList& Controls)
{
    for (TQmSection* section : Sections) {
        section->SetAsBoolean(KeyChecked, true);
        for (TQmQuality* quality : section->Qualities) {
            quality->SetAsBoolean(KeyChecked, true);
            for (TQmCrit* crit : quality->Crits)
                crit->SetAsBoolean(KeyChecked, true);
        }
    }
    for (TQmGroup* group : Groups) {
        group->SetAsBoolean(KeyChecked, true);
        for (TQmProfile* child : group->Profiles)
            child->SetAsBoolean(KeyChecked, true);
    }
    CheckLevels(Controls);
}

// Depth-first, parent before its children; the first match wins.
TQmControl* QmFindLevel(const TQmControlList& Controls, int Id)
{
    for (TQmControl* control : Controls) {
        if (control->GetAsInteger(KeyId) == Id)
            return control;
        if (TQmControl* found = QmFindLevel(control->Controls, Id))
            return found;
    }
    return nullptr;
}

QByteArray QmSampleReport(int Kind, const QList<int>& Levels)
{
    TQmReportTestLists lists;
    lists.Read(1);
    lists.CheckAll();
    // Report kind 0 keeps group 1 and its children checked and unchecks every other group and
    // child.
    if (Kind == 0)
        for (TQmGroup* group : lists.Groups) {
            const bool one = group->GetAsInteger(KeyId) == 1;
            group->SetAsBoolean(KeyChecked, one);
            for (TQmProfile* child : group->Profiles)
                child->SetAsBoolean(KeyChecked, one);
        }
    // With Levels empty, every object stays checked. Otherwise each of the seven IDs is checked
    // exactly when Levels names it: Levels {1, 21000} checks those two and unchecks 2, 3, 21001,
    // 23000 and 23001. Find throws for an ID it cannot find.
    if (!Levels.isEmpty())
        for (const int id : {1, 2, 3, 21000, 21001, 23000, 23001})
            lists.Find(id).SetAsBoolean(KeyChecked, Levels.contains(id));
    auto generator = FindRVReport(Kind)->Generator(lists.Inputs());
    // A failed generation gives an empty array, which callers can test with isEmpty.
    if (!generator->Generate())
        return QByteArray();
    TQmMemoryStream stream;
    generator->SaveToStream(stream);
    return stream.Bytes();
}

void TQmReportTestLists::CheckAll()
{
    QmCheckAll(Sections, Groups, Controls);
    // Group is a separate object from the entries of Groups, so CheckAll marks it and its children
    // on its own.
    Group.SetAsBoolean(KeyChecked, true);
    for (TQmProfile* profile : Group.Profiles)
        profile->SetAsBoolean(KeyChecked, true);
}

TQmObject& TQmReportTestLists::Find(int Id)
{
    // Lookup order is levels, then sections, qualities, criteria, groups and children, and each
    // later step runs only while nothing is found. An ID shared by a level and a criterion
    // therefore resolves to the level.
    TQmObject* found = QmFindLevel(Controls, Id);
    for (TQmSection* section : Sections) {
        if (!found && section->GetAsInteger(KeyId) == Id)
            found = section;
        for (TQmQuality* quality : section->Qualities) {
            if (!found && quality->GetAsInteger(KeyId) == Id)
                found = quality;
            if (!found)
                found = FindIn(quality->Crits, Id);
        }
    }
    for (TQmGroup* group : Groups) {
        if (!found && group->GetAsInteger(KeyId) == Id)
            found = group;
        if (!found)
            found = FindIn(group->Profiles, Id);
    }
    if (!found)
        throw EQmError(QStringLiteral("No object with ID ") + QString::number(Id));
    return *found;
}

namespace {

QByteArray Saved(TRVGenerator& Generator)
{
    TQmMemoryStream stream;
    Generator.SaveToStream(stream);
    return stream.Bytes();
}

} // namespace

TQmReportTestDocument::TQmReportTestDocument(TRVGenerator& Generator)
    : TQmReportTestDocument(Saved(Generator))
{}

TQmReportTestDocument::TQmReportTestDocument(const QByteArray& Stream)
    : m_doc(std::make_unique<TQmRichDocument>())
{
    if (!m_doc->LoadFromStream(Stream))
        throw EQmError(QStringLiteral("The document cannot be loaded"));
    // Only direct child frames of the root are kept, so table index n counts top-level tables in
    // document order; tables nested in cells get no index.
    for (QTextFrame* frame : m_doc->Document().rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            m_tables.append(table);
}

TQmReportTestDocument::~TQmReportTestDocument() = default;

QStringList TQmReportTestDocument::Paragraphs() const
{
    QStringList result;
    QTextFrame* root = m_doc->Document().rootFrame();
    // Walking the root frame gives only top-level blocks; at a table frame currentBlock is invalid
    // and is skipped.
    for (auto it = root->begin(); !it.atEnd(); ++it)
        if (it.currentBlock().isValid())
            result.append(it.currentBlock().text());
    return result;
}

QStringList TQmReportTestDocument::TextParagraphs() const
{
    QStringList result = Paragraphs();
    result.removeAll(QString());
    return result;
}

QTextTableCell TQmReportTestDocument::Cell(int Table, int Row, int Col) const
{
    // cellAt gives an invalid cell outside the grid, which is turned into an exception.
    const QTextTableCell cell = m_tables.at(Table)->cellAt(Row, Col);
    if (!cell.isValid())
        throw EQmError(QStringLiteral("No cell %1, %2").arg(Row).arg(Col));
    return cell;
}

QStringList TQmReportTestDocument::Layout(int Table) const
{
    QTextTable* table = m_tables.at(Table);
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Inside a merged area cellAt returns the top-left cell, so a different row or column
            // means this position is covered. For a cell at (0,0) spanning two columns, (0,0)
            // gives "text[2x1]" and (0,1) gives "^".
            if (cell.row() != r || cell.column() != c) {
                cells.append(QStringLiteral("^"));
                continue;
            }
            QString text = CellText(cell);
            if (cell.columnSpan() > 1 || cell.rowSpan() > 1)
                text += QStringLiteral("[%1x%2]").arg(cell.columnSpan()).arg(cell.rowSpan());
            cells.append(text);
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

QTextBlock TQmReportTestDocument::CellBlock(int Table, int Row, int Col) const
{
    return Cell(Table, Row, Col).firstCursorPosition().block();
}

QColor TQmReportTestDocument::TextColor(int Table, int Row, int Col) const
{
    const QTextBlock block = CellBlock(Table, Row, Col);
    // Starting from the block's own char format means an empty paragraph still reports a colour;
    // the first valid fragment overrides it.
    QTextCharFormat format = block.charFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid()) {
            format = it.fragment().charFormat();
            break;
        }
    // hasProperty tells an unset colour from an explicit black, which would otherwise look the
    // same.
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : QColor();
}

QColor TQmReportTestDocument::CellColor(int Table, int Row, int Col) const
{
    const QTextTableCellFormat format = Cell(Table, Row, Col).format().toTableCellFormat();
    return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color()
                                                            : QColor();
}

qint64 TQmReportTestDocument::PrintToPdf()
{
    TQmTestAppFolder folder;
    return PrintToPdf(folder.File(QStringLiteral("report.pdf")));
}

qint64 TQmReportTestDocument::PrintToPdf(const QString& FileName)
{
    {
        // The inner scope destroys the writer, which finishes the file, before it is opened for
        // reading.
        QPdfWriter writer(FileName);
        writer.setPageOrientation(QPageLayout::Landscape);
        m_doc->Document().print(&writer);
    }
    QFile file(FileName);
    // Gives 0 when the file cannot be opened or its first four bytes are not the PDF header.
    if (!file.open(QIODevice::ReadOnly) || !file.read(4).startsWith("%PDF"))
        return 0;
    return file.size();
}

TQmDocContent QmDocContent(const QByteArray& Stream)
{
    TQmReportTestDocument doc(Stream);
    TQmDocContent content;
    QTextFrame* root = doc.Document().Document().rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        // Counting tables while walking the root matches the order of m_tables, since both go
        // through the root's child frames in sequence.
        if (qobject_cast<QTextTable*>(it.currentFrame())) {
            content.Flow.append(QStringLiteral("<table %1>").arg(content.Tables.size()));
            content.Tables.append(doc.Layout(static_cast<int>(content.Tables.size())));
        } else if (it.currentBlock().isValid() && !it.currentBlock().text().isEmpty()) {
            content.Flow.append(it.currentBlock().text());
        }
    }
    return content;
}

QColor QmCellFontColor(const QByteArray& Stream, int Table, int Row, int Col)
{
    const QColor color = TQmReportTestDocument(Stream).TextColor(Table, Row, Col);
    // A cell with no explicit colour reports black.
    return color.isValid() ? color : QColor(Qt::black);
}

QColor QmCellBackground(const QByteArray& Stream, int Table, int Row, int Col)
{
    return TQmReportTestDocument(Stream).CellColor(Table, Row, Col);
}

bool QmRendersToPdf(const QByteArray& Stream, const QString& FileName)
{
    // Requires more than 1000 bytes; PrintToPdf's 0 for a non-PDF file also fails this test.
    return TQmReportTestDocument(Stream).PrintToPdf(FileName) > 1000;
}
