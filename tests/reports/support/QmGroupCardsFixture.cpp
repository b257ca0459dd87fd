/*
 * Builds a fixed catalogue for the group card tests and reads it back through the database read
 * commands. It holds one section with three qualities, their criteria, gradation scales and marked
 * tasks, three groups of children, nested levels and answers. Read clears and refills Sections,
 * Groups and Controls, checks everything, then unchecks quality 3, criteria 21 and 31 and group 3.
 * The holder builds the fixture on the first Get and re-reads it on later calls, so each test
 * starts from the same selection. Lookups throw EQmError for an unknown id, and the free functions
 * load a stream to expose its flow, cells, colours or a PDF print.
 */
#include "tests/reports/support/QmGroupCardsFixture.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichDocument.h"
#include "tests/support/QmTestCatalogue.h"

#include <QFile>
#include <QPdfWriter>
#include <QTextFrame>
#include <QTextTable>

namespace {

constexpr int Green = 0x00C000;
constexpr int Yellow = 0x00C0C0;
constexpr int Red = 0x0000C0;
constexpr int Grey = 0x808080;

// The three gradations of a criterion: высокий from High, средний from
// Middle, низкий from 0.
void CritScales(TQmTestCatalogue& Catalogue, int FirstId, double High, double Middle)
{
    // Each band ends 0.001 below where the next starts. For example, High 3 and Middle 2 give
    // низкий 0–1.999, средний 2–2.999 and высокий 3–4, with scale ids FirstId, FirstId+1 and
    // FirstId+2.
    Catalogue.CritScale(FirstId, 0, Middle - 0.001, QStringLiteral("низкий"), Red)
        .CritScale(FirstId + 1, Middle, High - 0.001, QStringLiteral("средний"), Yellow)
        .CritScale(FirstId + 2, High, 4, QStringLiteral("высокий"), Green);
}

void QualityScales(TQmTestCatalogue& Catalogue, int FirstId)
{
    Catalogue.QualityScale(FirstId, 0, 1.499, QStringLiteral("низкий"), Red)
        .QualityScale(FirstId + 1, 1.5, 2.999, QStringLiteral("средний"), Yellow)
        .QualityScale(FirstId + 2, 3, 4, QStringLiteral("высокий"), Green);
}

// A task with answers marked First..Last, answer id = IdBase + mark.
void MarkedTask(TQmTestCatalogue& Catalogue, int Quest, int IdBase, int First, int Last)
{
    Catalogue.Quest(Quest, QStringLiteral("Задание"));
    // Answer ids are IdBase plus the mark. For example, IdBase 3102 with marks -2 to 0 gives ids
    // 3100, 3101 and 3102.
    for (int mark = First; mark <= Last; ++mark)
        Catalogue.Answer(IdBase + mark, QStringLiteral("Ответ ") + QString::number(mark), mark);
}

void CheckLevels(TQmControlList& Controls)
{
    // Recurses into each level's own Controls, so nested levels are checked too.
    for (TQmControl* level : Controls) {
        level->SetAsBoolean(KeyChecked, true);
        CheckLevels(level->Controls);
    }
}

TQmObject* FindLevel(TQmControlList& Controls, int Id)
{
    // Depth first: a level is tested before its children, and the first match is returned.
    for (TQmControl* control : Controls) {
        if (control->GetAsInteger(KeyId) == Id)
            return control;
        if (TQmObject* found = FindLevel(control->Controls, Id))
            return found;
    }
    return nullptr;
}

template <class T> T& Found(T* Object, int Id)
{
    // A failed lookup becomes an exception naming the id, so a wrong id stops the test with a
    // message.
    if (!Object)
        throw EQmError(QStringLiteral("No fixture object ") + QString::number(Id));
    return *Object;
}

QString CellView(const QTextTable& Table, int Row, int Col)
{
    const QTextTableCell cell = Table.cellAt(Row, Col);
    if (cell.row() != Row || cell.column() != Col)
        return QStringLiteral("^");
    // Selects from the cell's first to its last cursor position. selectedText separates the cell's
    // paragraphs with U+2029, and a merged cell gets "[cxr]" appended.
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    const QString text = cursor.selectedText();
    return cell.columnSpan() > 1 || cell.rowSpan() > 1
               ? text + QStringLiteral("[%1x%2]").arg(cell.columnSpan()).arg(cell.rowSpan())
               : text;
}

QList<QTextTable*> Tables(QTextDocument& Doc)
{
    QList<QTextTable*> tables;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    return tables;
}

QTextTableCell Cell(TQmRichDocument& Doc, const QByteArray& Stream, int Table, int Row, int Col)
{
    if (!Doc.LoadFromStream(Stream))
        throw EQmError(QStringLiteral("The document cannot be read"));
    const QList<QTextTable*> tables = Tables(Doc.Document());
    // An index past the document's top-level tables throws.
    if (Table >= tables.size())
        throw EQmError(QStringLiteral("No table ") + QString::number(Table));
    return tables.at(Table)->cellAt(Row, Col);
}

} // namespace

TQmGroupCardsFixture::TQmGroupCardsFixture()
{
    TQmTestCatalogue catalogue;
    catalogue.Section(1, QStringLiteral("Раздел")).Quality(1, QStringLiteral("Качество 1"));
    QualityScales(catalogue, 1);
    catalogue.Crit(11, QStringLiteral("Критерий 1"));
    // Criterion 11: высокий from 3 and средний from 2, with scale ids 11–13.
    CritScales(catalogue, 11, 3, 2);
    MarkedTask(catalogue, 110, 1100, 0, 4);
    catalogue.Crit(12, QStringLiteral("Критерий 2"));
    // Criterion 12's scale ids start at 14, since 11–13 belong to criterion 11's scales.
    CritScales(catalogue, 14, 4, 2);
    MarkedTask(catalogue, 120, 1200, 0, 4);

    catalogue.Quality(2, QStringLiteral("Качество 2"));
    QualityScales(catalogue, 21);
    catalogue.Crit(21, QStringLiteral("Критерий 3"))
        .CritScale(24, 0, 0.999, QStringLiteral("не умеет"), Red)
        .CritScale(25, 1, 1, QStringLiteral("умеет"), Green);
    MarkedTask(catalogue, 210, 2100, 0, 1);

    catalogue.Quality(3, QStringLiteral("Качество 3"))
        .QualityScale(31, -2, -0.5, QStringLiteral("ниже нуля"), Grey)
        .Crit(31, QStringLiteral("Критерий 4"))
        .CritScale(32, -2, -1, QStringLiteral("минус"), Grey);
    // Marks -2 to 0 give answer ids 3100 to 3102.
    MarkedTask(catalogue, 310, 3102, -2, 0);

    catalogue.Group(1, QStringLiteral("Солнышко"))
        .Child(101, QStringLiteral("Иванова"), QStringLiteral("Анна"))
        .Child(102, QStringLiteral("Петров"), QStringLiteral("Борис"))
        .Child(103, QStringLiteral("Сидоров"), QStringLiteral("Вадим"))
        .Group(2, QStringLiteral("Радуга"))
        .Child(104, QStringLiteral("Орлова"), QStringLiteral("Галина"))
        .Child(105, QStringLiteral("Зайцев"), QStringLiteral("Денис"))
        .Group(3, QStringLiteral("Ромашка"));

    catalogue.Level(201, QStringLiteral("Год"))
        .Level(202, QStringLiteral("Начало"), 201)
        .Level(203, QStringLiteral("Конец"), 201)
        .Level(204, QStringLiteral("Итог"));

    // Child, level, mark of C1, mark of C2.
    const int marks[][4] = {{101, 202, 4, 3}, {101, 203, 4, 4}, {102, 202, 1, 1}, {102, 203, 3, 4},
                            {104, 202, 0, 2}, {104, 203, 3, 3}, {105, 202, 0, 1}, {105, 203, 2, 1}};
    // Each row records two answers at a level: 1100 plus the C1 mark and 1200 plus the C2 mark.
    // For example, {102, 202, 1, 1} gives 1101 and 1201. Child 103 and the children of group 3 get
    // none.
    for (const auto& [child, level, c1, c2] : marks)
        catalogue.Answered(level, child, 1100 + c1).Answered(level, child, 1200 + c2);
    // Child 101 also answers quality 3's task at level 202 with mark -2, which is answer 3100.
    catalogue.Answered(202, 101, 3100);
    Read();
}

void TQmGroupCardsFixture::Read()
{
    Sections.Clear();
    Groups.Clear();
    Controls.Clear();
    // Any read that fails stops the fixture with an exception, and the later reads do not run.
    if (!TDBSectionsReadCmd::Execute(&Sections, nullptr) ||
        !TDBGroupsReadCmd::Execute(&Groups, true) || !TDBControlsReadCmd::Execute(&Controls, 0))
        throw EQmError(QStringLiteral("The fixture cannot be read"));
    QmCheckAll(Sections, Groups, Controls);
    // These unchecks come after QmCheckAll, so every other item stays checked.
    Check(Quality(3), false);
    Check(Crit(21), false);
    Check(Crit(31), false);
    Check(Group(3), false);
}

TQmGroupCardsFixture& TQmGroupCardsFixtureHolder::Get()
{
    // Later calls re-read instead of rebuilding the catalogue, which resets any checks a test
    // changed.
    if (m_fixture)
        m_fixture->Read();
    else
        m_fixture = std::make_unique<TQmGroupCardsFixture>();
    return *m_fixture;
}

TQmObject& TQmGroupCardsFixture::Section(int Id)
{
    // Sections are matched on KeyId against Id written as a decimal string.
    return Found(Sections.FindByValue(KeyId, QString::number(Id)), Id);
}

TQmQuality& TQmGroupCardsFixture::Quality(int Id)
{
    for (TQmSection* section : Sections)
        for (TQmQuality* quality : section->Qualities)
            if (quality->GetAsInteger(KeyId) == Id)
                return *quality;
    return Found<TQmQuality>(nullptr, Id);
}

TQmCrit& TQmGroupCardsFixture::Crit(int Id)
{
    for (TQmSection* section : Sections)
        for (TQmQuality* quality : section->Qualities)
            for (TQmCrit* crit : quality->Crits)
                if (crit->GetAsInteger(KeyId) == Id)
                    return *crit;
    return Found<TQmCrit>(nullptr, Id);
}

TQmGroup& TQmGroupCardsFixture::Group(int Id)
{
    for (TQmGroup* group : Groups)
        if (group->GetAsInteger(KeyId) == Id)
            return *group;
    return Found<TQmGroup>(nullptr, Id);
}

TQmControl& TQmGroupCardsFixture::Level(int Id)
{
    // FindLevel returns an item of a TQmControlList as TQmObject, so the cast back to TQmControl
    // holds.
    return static_cast<TQmControl&>(Found(FindLevel(Controls, Id), Id));
}

void TQmGroupCardsFixture::Check(TQmObject& Object, bool Checked)
{
    Object.SetAsBoolean(KeyChecked, Checked);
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

TQmDocContent QmDocContent(const QByteArray& Stream)
{
    TQmRichDocument doc;
    if (!doc.LoadFromStream(Stream))
        throw EQmError(QStringLiteral("The document cannot be read"));
    TQmDocContent content;
    for (auto it = doc.Document().rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            // Each table leaves "<table N>" in Flow, where N is its index in Tables. Its rows go
            // to Tables with their cells joined by "|".
            content.Flow.append(QStringLiteral("<table %1>").arg(content.Tables.size()));
            QStringList rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c)
                    cells.append(CellView(*table, r, c));
                rows.append(cells.join(QLatin1Char('|')));
            }
            content.Tables.append(rows);
        } else if (it.currentBlock().isValid() && !it.currentBlock().text().isEmpty()) {
            content.Flow.append(it.currentBlock().text());
        }
    }
    return content;
}

QColor QmCellFontColor(const QByteArray& Stream, int Table, int Row, int Col)
{
    TQmRichDocument doc;
    const QTextTableCell cell = Cell(doc, Stream, Table, Row, Col);
    QTextCursor cursor = cell.firstCursorPosition();
    // Moves one character in, so charFormat reports the cell's first character and not what
    // precedes the cell.
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat().foreground().color();
}

QColor QmCellBackground(const QByteArray& Stream, int Table, int Row, int Col)
{
    TQmRichDocument doc;
    const QBrush brush = Cell(doc, Stream, Table, Row, Col).format().background();
    // A background with NoBrush gives an invalid QColor.
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

bool QmRendersToPdf(const QByteArray& Stream, const QString& FileName)
{
    TQmRichDocument doc;
    if (!doc.LoadFromStream(Stream))
        return false;
    {
        // The writer is scoped so it is gone before the file is read back.
        QPdfWriter writer(FileName);
        writer.setPageOrientation(QPageLayout::Landscape);
        doc.Document().print(&writer);
    }
    QFile file(FileName);
    // Besides starting with "%PDF", the file must be larger than 1000 bytes.
    return file.open(QIODevice::ReadOnly) && file.read(4) == "%PDF" && file.size() > 1000;
}
