// Header trees of report tables: the column and row builders read back cell by
// cell, the iterators in both directions, the dynamics controller over nested
// levels, and a built table through the document stream and into a PDF.

#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/generators/uRVGeneratorsHeaders.h"
#include "reports/uQmRVUtils.h"
#include "reports/uRVGenerators.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QPdfWriter>
#include <QTextFrame>
#include <QTextTable>

namespace {

// The cells of a table row by row, each as Cell gives it.
QStringList Layout(int Rows, int Cols, const std::function<QString(int Row, int Col)>& Cell)
{
    // Each row becomes one string, its cells joined by "|", so an expected layout is a list of row
    // strings; an empty cell shows as nothing between two bars, as in "B2[1x2]||".
    QStringList rows;
    for (int r = 0; r < Rows; ++r) {
        QStringList cells;
        for (int c = 0; c < Cols; ++c)
            cells.append(Cell(r, c));
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// A cell: its text followed by "[columns x rows]" when it spans more than one.
QString CellView(const QString& Text, int ColSpan, int RowSpan)
{
    // The span suffix appears only when a span exceeds 1. For example, B over three leaves gives
    // "B[3x1]" and a root leaf over three header rows gives "A[1x3]". A plain cell shows its bare
    // text, so "^" (covered) and "" (empty) stay distinct.
    return ColSpan > 1 || RowSpan > 1 ? Text + QStringLiteral("[%1x%2]").arg(ColSpan).arg(RowSpan)
                                      : Text;
}

// The cells of a table builder; "^" for a cell covered by a merge.
QStringList Layout(const TQmRichTable& Table)
{
    // A merge shows as its top-left cell with the span suffix, followed by one "^" for each other
    // position it covers, so the builder's table and the document's table compare as the same
    // strings.
    return Layout(Table.RowCount(), Table.ColCount(), [&Table](int Row, int Col) {
        return Table.IsCovered(Row, Col)
                   ? QStringLiteral("^")
                   : CellView(Table.CellText(Row, Col), Table.ColSpan(Row, Col),
                              Table.RowSpan(Row, Col));
    });
}

// The same for a table read back from a document.
QStringList Layout(QTextTable& Table)
{
    // The two layouts must match on the same expected list, which is why the document table is
    // read with the same "^" and span notation as the builder.
    return Layout(Table.rows(), Table.columns(), [&Table](int Row, int Col) {
        const QTextTableCell cell = Table.cellAt(Row, Col);
        // For a position inside a merge, QTextTable::cellAt returns the merged cell, whose row or
        // column is its top-left one, so a mismatch marks a covered position.
        if (cell.row() != Row || cell.column() != Col)
            return QStringLiteral("^");
        // The cell text is taken by selecting from the cell's first cursor position to its last
        // one.
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return CellView(cursor.selectedText(), cell.columnSpan(), cell.rowSpan());
    });
}

// The element is added without a parent, as a top-level entry; the list keeps it and the raw
// pointer is only for adding children.
TGroupmentElement* Root(TGroupmentElemList& List, const QString& Title)
{
    return List.Add(std::make_unique<TGroupmentElement>(Title, nullptr));
}

// Columns: A (a root leaf), B over B1 (over B1a, B1b) and B2, C spanning two
// columns. Three header rows.
void ThreeDeepColumns(TGroupmentElemList& Cols)
{
    // B over B1 over B1a gives a depth of 3. The KeyColSpan of 2 makes C take two columns, so the
    // tree yields six columns: A, B1a, B1b, B2 and C twice.
    Root(Cols, QStringLiteral("A"));
    TGroupmentElement* b = Root(Cols, QStringLiteral("B"));
    TGroupmentElement* b1 = b->AddChild(QStringLiteral("B1"));
    b1->AddChild(QStringLiteral("B1a"));
    b1->AddChild(QStringLiteral("B1b"));
    b->AddChild(QStringLiteral("B2"));
    Root(Cols, QStringLiteral("C"))->Data().SetAsInteger(KeyColSpan, 2);
}

// Rows: K1 over K1a (over "в", "н") and "Ср", then K2 (a root leaf). Three
// header columns, under a column tree "Уровни" (spanning them) and Q1.
void ThreeDeepRows(TGroupmentElemList& Cols, TGroupmentElemList& Rows)
{
    // "Уровни" spans three columns to sit over the three header columns of the row tree, and Q1 is
    // one more column. No column has children, so there is one header row.
    Root(Cols, QStringLiteral("Уровни"))->Data().SetAsInteger(KeyColSpan, 3);
    Root(Cols, QStringLiteral("Q1"));
    TGroupmentElement* k1 = Root(Rows, QStringLiteral("K1"));
    TGroupmentElement* k1a = k1->AddChild(QStringLiteral("K1a"));
    k1a->AddChild(QStringLiteral("в"));
    k1a->AddChild(QStringLiteral("н"));
    k1->AddChild(QStringLiteral("Ср"));
    Root(Rows, QStringLiteral("K2"));
}

// A is a root leaf and is merged down all three rows. B2 is a leaf at depth 2 and is merged down
// over row 2. C's second and third rows are empty cells, not covered ones.
const QStringList ThreeDeepColumnsLayout = {
    QStringLiteral("A[1x3]|B[3x1]|^|^|C[2x1]|^"),
    QStringLiteral("^|B1[2x1]|^|B2[1x2]||"),
    QStringLiteral("^|B1a|B1b|^||"),
};

// Row 0 is the column header. K1 covers its three leaf rows (в, н, Ср). Ср sits at depth 2 and is
// merged across the two remaining header columns, and the root leaf K2 across all three. The Q1
// column stays empty below the header.
const QStringList ThreeDeepRowsLayout = {
    QStringLiteral("Уровни[3x1]|^|^|Q1"),
    QStringLiteral("K1[1x3]|K1a[1x2]|в|"),
    QStringLiteral("^|^|н|"),
    QStringLiteral("^|Ср[2x1]|^|"),
    QStringLiteral("K2[3x1]|^|^|"),
};

// The loop runs from First until CurrentItem gives null.
QStringList Titles(IIterator& It)
{
    QStringList titles;
    for (It.First(); It.CurrentItem(); It.Next())
        titles.append(It.CurrentItem()->Data().GetAsString(KeyTitle));
    return titles;
}

// Prev is called before the first read, so this starts from wherever the iterator stands. After a
// full forward pass, the first Prev lands on the last item.
QStringList TitlesBack(IIterator& It)
{
    QStringList titles;
    for (It.Prev(); It.CurrentItem(); It.Prev())
        titles.append(It.CurrentItem()->Data().GetAsString(KeyTitle));
    return titles;
}

// Parent is set by hand: adding to a parent's Controls list does not set it here.
TQmControl* Level(TQmControlList& List, TQmControl* Parent, const QString& Title, bool Checked)
{
    TQmControl* level = List.Add(std::make_unique<TQmControl>());
    level->Parent = Parent;
    level->SetAsString(KeyTitle, Title);
    level->SetAsBoolean(KeyChecked, Checked);
    return level;
}

// A document with the report styles, for building tables.
class TReportDocument : public TRVGenerator
{
public:
    // The report styles are added up front so that tables created through CreateTable get them.
    // Generate is never used and returns false.
    TReportDocument() { AddStyles(); }
    bool Generate() override { return false; }
    TQmRichTable& CreateTable(int Rows, int Cols) { return Editor().CreateTable(Rows, Cols); }
};

// A generator whose document is one table headed by the three-deep column
// tree and a row tree below it.
class THeaderGenerator : public TRVGenerator
{
public:
    bool Generate() override
    {
        // The prologue is written first; MoveCaretToEnd below then places the table after it.
        Prologue(QPageLayout::Portrait);
        TGroupmentElemList cols;
        ThreeDeepColumns(cols);
        TGroupmentElemList rows;
        Root(rows, QStringLiteral("R1"))->AddChild(QStringLiteral("R1a"));
        rows.Items(0)->AddChild(QStringLiteral("R1b"));
        // MaxDepth of the column tree is 3, so three header rows.
        const int headerRows = TGeneratorUtils::MaxDepth(cols);
        MoveCaretToEnd(Editor());
        // The table starts with no columns; BuildColHeaders adds the six columns the tree needs.
        TQmRichTable& table = Editor().CreateTable(headerRows, 0);
        table.SetHeadingRowCount(headerRows);
        SetupReportTable(table);
        TGeneratorUtils::BuildColHeaders(cols, table, headerRows);
        // The row tree has depth 2, so R1, R1a and R1b fill the first two columns, under A and
        // B1a, and go below the three header rows.
        TGeneratorUtils::BuildRowHeaders(rows, table, TGeneratorUtils::MaxDepth(rows));
        table.SetBestWidth(-100);
        // The table reaches the document only through InsertTable, whose result is what Generate
        // returns.
        return Editor().InsertTable(table);
    }
};

} // namespace

class TestRVGeneratorsHeaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ColumnsOfOneRootWithTwoChildren()
    {
        TReportDocument doc;
        TGroupmentElemList cols;
        TGroupmentElement* root = Root(cols, QStringLiteral("Качество"));
        TGroupmentElement* first = root->AddChild(QStringLiteral("К1"));
        TGroupmentElement* second = root->AddChild(QStringLiteral("К2"));
        TQmRichTable& table = doc.CreateTable(2, 0);
        TGeneratorUtils::BuildColHeaders(cols, table, 2);

        // Only leaves receive a KeyCol, numbered from 0 in leaf order; the root over them gets
        // none.
        QCOMPARE(Layout(table), QStringList({"Качество[2x1]|^", "К1|К2"}));
        QCOMPARE(first->Data().GetAsString(KeyCol), QStringLiteral("0"));
        QCOMPARE(second->Data().GetAsString(KeyCol), QStringLiteral("1"));
        QVERIFY(!root->Data().HasName(KeyCol));
        // The look of a head cell.
        QCOMPARE(table.CellColor(0, 0), QmBtnFaceColor);
        QCOMPARE(table.CellVAlign(1, 1), TQmCellVAlign::Top);
        QCOMPARE(table.CellBestWidth(1, 0), 200);
    }

    void RootLeafMergedDownOverAllHeaderRows()
    {
        TReportDocument doc;
        TGroupmentElemList cols;
        TGroupmentElement* root = Root(cols, QStringLiteral("Шкала"));
        TQmRichTable& table = doc.CreateTable(3, 0);
        TGeneratorUtils::BuildColHeaders(cols, table, 3);
        // With three header rows, a lone root leaf is merged down over all of them and still takes
        // column 0.
        QCOMPARE(Layout(table), QStringList({"Шкала[1x3]", "^", "^"}));
        QCOMPARE(root->Data().GetAsInteger(KeyCol), 0);
    }

    void MaxDepth()
    {
        TGroupmentElemList empty;
        // An empty tree reports -1 rather than 0. Flat leaves report 1, and a leaf's depth counts
        // itself.
        QCOMPARE(TGeneratorUtils::MaxDepth(empty), -1);
        TGroupmentElemList leaves;
        Root(leaves, QStringLiteral("a"));
        Root(leaves, QStringLiteral("b"));
        QCOMPARE(TGeneratorUtils::MaxDepth(leaves), 1);
        TGroupmentElemList cols;
        ThreeDeepColumns(cols);
        QCOMPARE(TGeneratorUtils::MaxDepth(cols), 3);
        // B covers B1a, B1b and B2, so it has three leaves.
        QCOMPARE(cols.Items(1)->LeafCount(), 3);

        // An empty tree makes no header rows, columns or cells.
        TReportDocument doc;
        // std::max keeps the row count from going negative when the depth is -1.
        TQmRichTable& table = doc.CreateTable(std::max(0, TGeneratorUtils::MaxDepth(empty)), 0);
        TGeneratorUtils::BuildColHeaders(empty, table, TGeneratorUtils::MaxDepth(empty));
        // Both builders are handed the -1 depth and must leave the table at zero rows and zero
        // columns.
        TGeneratorUtils::BuildRowHeaders(empty, table, TGeneratorUtils::MaxDepth(empty));
        QCOMPARE(table.RowCount(), 0);
        QCOMPARE(table.ColCount(), 0);
    }

    void ThreeDeepColumnTree()
    {
        TReportDocument doc;
        TGroupmentElemList cols;
        ThreeDeepColumns(cols);
        TQmRichTable& table = doc.CreateTable(3, 0);
        TGeneratorUtils::BuildColHeaders(cols, table, 3);

        // C spans two columns: it keeps its merge across row 0 and is not
        // merged down (the table refuses that overlapping merge).
        QCOMPARE(Layout(table), ThreeDeepColumnsLayout);
        QStringList columns;
        const auto leaves = TGroupmentElemList::CreateIterator(0, cols);
        for (leaves->First(); leaves->CurrentItem(); leaves->Next())
            columns.append(leaves->CurrentItem()->Data().GetAsString(KeyTitle) + QLatin1Char('=') +
                           leaves->CurrentItem()->Data().GetAsString(KeyCol));
        // C spans two columns yet keeps a single KeyCol, that of its first column, 4.
        QCOMPARE(columns, QStringList({"A=0", "B1a=1", "B1b=2", "B2=3", "C=4"}));
    }

    void ThreeDeepRowTreeUnderColumns()
    {
        TReportDocument doc;
        TGroupmentElemList cols;
        TGroupmentElemList rows;
        ThreeDeepRows(cols, rows);
        TQmRichTable& table = doc.CreateTable(TGeneratorUtils::MaxDepth(cols), 0);
        // The column tree has depth 1, so only row 0 is a header row and the row leaves start at
        // row 1.
        TGeneratorUtils::BuildColHeaders(cols, table, 1);
        TGeneratorUtils::BuildRowHeaders(rows, table, TGeneratorUtils::MaxDepth(rows));

        QCOMPARE(Layout(table), ThreeDeepRowsLayout);
        QStringList rowOf;
        const auto leaves = TGroupmentElemList::CreateIterator(0, rows);
        for (leaves->First(); leaves->CurrentItem(); leaves->Next())
            rowOf.append(leaves->CurrentItem()->Data().GetAsString(KeyTitle) + QLatin1Char('=') +
                         leaves->CurrentItem()->Data().GetAsString(KeyRow));
        // Leaves get KeyRow values in table rows: в=1, н=2, Ср=3, K2=4. Inner nodes such as K1 get
        // none, as the next check shows.
        QCOMPARE(rowOf, QStringList({"в=1", "н=2", "Ср=3", "K2=4"}));
        QVERIFY(!rows.Items(0)->Data().HasName(KeyRow));
    }

    void Iterators()
    {
        // A over A1 (over A1a, A1b) and A2, then the root leaf B.
        TGroupmentElemList list;
        TGroupmentElement* a = Root(list, QStringLiteral("A"));
        TGroupmentElement* a1 = a->AddChild(QStringLiteral("A1"));
        a1->AddChild(QStringLiteral("A1a"));
        a1->AddChild(QStringLiteral("A1b"));
        a->AddChild(QStringLiteral("A2"));
        Root(list, QStringLiteral("B"));

        // Kind 0 walks only leaves, left to right.
        const auto leaves = TGroupmentElemList::CreateIterator(0, list);
        QCOMPARE(Titles(*leaves), QStringList({"A1a", "A1b", "A2", "B"}));
        QVERIFY(leaves->IsDone());
        leaves->Next();
        // Next past the end leaves the iterator done; it does not wrap around.
        QVERIFY(leaves->IsDone());
        QCOMPARE(TitlesBack(*leaves), QStringList({"B", "A2", "A1b", "A1a"}));
        QVERIFY(leaves->IsBOF());
        // From the before-first state, Next lands on the first leaf.
        leaves->Next();
        QCOMPARE(leaves->CurrentItem()->Data().GetAsString(KeyTitle), QStringLiteral("A1a"));

        // Kind 1 walks every element in pre-order, each parent before its children.
        const auto each = TGroupmentElemList::CreateIterator(1, list);
        QCOMPARE(Titles(*each), QStringList({"A", "A1", "A1a", "A1b", "A2", "B"}));
        QVERIFY(each->IsDone());
        QCOMPARE(TitlesBack(*each), QStringList({"B", "A2", "A1b", "A1a", "A1", "A"}));
        QVERIFY(each->IsBOF());
        // The before-first and done states are separate: after walking back, the iterator is at
        // BOF but not done.
        QVERIFY(!each->IsDone());

        // Back and forth in the middle.
        each->First();
        each->Next();
        each->Next();
        // First gives A, and three Next calls reach A1, A1a and A1b.
        each->Next(); // A1b
        each->Prev();
        QCOMPARE(each->CurrentItem()->Data().GetAsString(KeyTitle), QStringLiteral("A1a"));
        each->Prev();
        QCOMPARE(each->CurrentItem()->Data().GetAsString(KeyTitle), QStringLiteral("A1"));

        TGroupmentElemList empty;
        // Over an empty list, both kinds give null at once, from First or from Prev.
        for (int kind = 0; kind < 2; ++kind) {
            const auto it = TGroupmentElemList::CreateIterator(kind, empty);
            it->First();
            QVERIFY(it->IsDone());
            QVERIFY(!it->CurrentItem());
            it->Prev();
            QVERIFY(it->IsBOF());
            QVERIFY(!it->CurrentItem());
        }
        // A kind other than 0 or 1 yields no iterator.
        QVERIFY(!TGroupmentElemList::CreateIterator(2, list));
    }

    void ElementCopiesTheRecord()
    {
        TQmObject level;
        level.SetAsInteger(QStringLiteral("KeyId"), 7);
        level.SetAsString(KeyTitle, QStringLiteral("Сентябрь"));
        TGroupmentElemList list;
        TGroupmentElement* element = list.Add(std::make_unique<TGroupmentElement>(level, nullptr));
        level.SetAsString(KeyTitle, QStringLiteral("Май"));
        // The element keeps the title it had when added; renaming the source object afterwards
        // does not reach it.
        QCOMPARE(element->Data().GetAsString(KeyTitle), QStringLiteral("Сентябрь"));
        QCOMPARE(element->Data().GetAsInteger(QStringLiteral("KeyId")), 7);
        TGroupmentElement* child = element->AddChild(level);
        QCOMPARE(child->Parent, element);
        // AddChild takes the source object as it is now, "Май", and links the child to its parent.
        QCOMPARE(child->Data().GetAsString(KeyTitle), QStringLiteral("Май"));
        // Depth counts the levels from the element down through its deepest child: the element and
        // its child make 2.
        QCOMPARE(element->Depth(), 2);
    }

    void DynCalc()
    {
        // The difference is second minus first, and the ratio is second over first. A first value
        // of 0 gives a ratio of 0 instead of a division by zero.
        QCOMPARE(TDynCalcDiff().Calc(2, 5.5), 3.5);
        QCOMPARE(TDynCalcDiff().Calc(5, 2), -3.0);
        QCOMPARE(TDynCalcRatio().Calc(2, 5), 2.5);
        QCOMPARE(TDynCalcRatio().Calc(0, 5), 0.0);
        // FormatFloatArg writes a comma decimal separator and rounds half away from zero: 2.5 with
        // "%.0f" gives "3", and 1.005 gives "1,01". A bare "%f" gives two decimals.
        QCOMPARE(FormatFloatArg(QStringLiteral("%.0f"), 2.5), QStringLiteral("3"));
        QCOMPARE(FormatFloatArg(QStringLiteral("%.2f"), 2.5), QStringLiteral("2,50"));
        QCOMPARE(FormatFloatArg(QStringLiteral("%.2f %%"), 1.005), QStringLiteral("1,01 %"));
        QCOMPARE(FormatFloatArg(QStringLiteral("%f"), -7), QStringLiteral("-7,00"));
    }

    // The levels, in the order of the level list with "AvgShow" on:
    //   T1 over T1a (4) and T1b (unchecked)          one checked child
    //   T2 over T2a (A) and T2b (5)                  two
    //   T3 over T3a (B), T3b (3) over T3b1 (2) and T3b2 (6.5), T3c (7)
    //                                                three, nested three deep
    // A and B are the values of the table rows.
    void Controller_data()
    {
        QTest::addColumn<bool>("ratio");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        // Each expected entry is the title of the level that got dynamics, "=", the number, ":",
        // and the formatted text.
        QTest::addColumn<QStringList>("expected"); // title=Value:Text per parent level

        // Differences: T1 4 - 4; T2 5 - 2; T3b 6.5 - 2 = 4.5, written
        // rounded half away from zero; T3 7 - 1.
        QTest::newRow("difference")
            << false << 2.0 << 1.0 << QStringList({"T1=0:0", "T2=3:3", "T3b=4.5:5", "T3=6:6"});
        // Ratios: 4 / 4; 5 / 2; 6.5 / 2; 7 / 1.
        QTest::newRow("ratio") << true << 2.0 << 1.0
                               << QStringList(
                                      {"T1=1:1,00", "T2=2.5:2,50", "T3b=3.25:3,25", "T3=7:7,00"});
        // A first value of 0 gives a ratio of 0.
        QTest::newRow("ratio of a first 0")
            << true << 0.0 << 1.0
            << QStringList({"T1=1:1,00", "T2=0:0,00", "T3b=3.25:3,25", "T3=7:7,00"});
        // A NoMark value leaves T3 without dynamics.
        QTest::newRow("NoMark") << false << 2.0 << NoMark
                                << QStringList({"T1=0:0", "T2=3:3", "T3b=4.5:5", "T3=NoMark:"});
    }
    void Controller()
    {
        QFETCH(bool, ratio);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QStringList, expected);

        TQmSettingsScope settings;
        settings.User.SetAsBoolean(QStringLiteral("AvgShow"), true);
        TQmControlList controls;
        TQmControl* t1 = Level(controls, nullptr, QStringLiteral("T1"), true);
        Level(t1->Controls, t1, QStringLiteral("T1a"), true)->SetAsFloat(KeySumVal, 4);
        // T1b is unchecked, so its 100 never enters T1's dynamics, which stays 4 - 4.
        Level(t1->Controls, t1, QStringLiteral("T1b"), false)->SetAsFloat(KeySumVal, 100);
        TQmControl* t2 = Level(controls, nullptr, QStringLiteral("T2"), true);
        Level(t2->Controls, t2, QStringLiteral("T2a"), true)->SetAsFloat(KeySumVal, a);
        Level(t2->Controls, t2, QStringLiteral("T2b"), true)->SetAsFloat(KeySumVal, 5);
        TQmControl* t3 = Level(controls, nullptr, QStringLiteral("T3"), true);
        Level(t3->Controls, t3, QStringLiteral("T3a"), true)->SetAsFloat(KeySumVal, b);
        TQmControl* t3b = Level(t3->Controls, t3, QStringLiteral("T3b"), true);
        // T3b's own sum of 3 is never used. Its dynamics come from T3b1 and T3b2, and T3's from
        // its first and last checked children T3a and T3c.
        t3b->SetAsFloat(KeySumVal, 3);
        Level(t3b->Controls, t3b, QStringLiteral("T3b1"), true)->SetAsFloat(KeySumVal, 2);
        Level(t3b->Controls, t3b, QStringLiteral("T3b2"), true)->SetAsFloat(KeySumVal, 6.5);
        Level(t3->Controls, t3, QStringLiteral("T3c"), true)->SetAsFloat(KeySumVal, 7);

        TQmObjectList levels(false);
        TGeneratorUtils::CollectCheckedControls(controls, levels);
        // Eleven levels are collected: all but the unchecked T1b.
        QCOMPARE(levels.Count(), 11);

        TDynamicController controller(ratio ? std::unique_ptr<IDynCalc>(new TDynCalcRatio)
                                            : std::unique_ptr<IDynCalc>(new TDynCalcDiff),
                                      ratio ? QStringLiteral("%.2f") : QStringLiteral("%.0f"));
        TGroupmentElemList elements;
        QStringList dynamics;
        for (const TQmObject* object : levels) {
            const auto& level = static_cast<const TQmControl&>(*object);
            TGroupmentElement* element = Root(elements, level.GetAsString(KeyTitle));
            element->Data().SetAsFloat(KeySumVal, level.GetAsFloat(KeySumVal));
            const double before = controller.Value;
            // Add returns true when the level gets dynamics computed. Otherwise the controller's
            // Value must stay as it was, which the else branch checks.
            if (controller.Add(level, element)) {
                dynamics.append(level.GetAsString(KeyTitle) + QLatin1Char('=') +
                                (controller.Value == NoMark ? QStringLiteral("NoMark")
                                                            : QString::number(controller.Value)) +
                                QLatin1Char(':') + controller.Text);
            } else {
                QCOMPARE(controller.Value, before);
            }
        }
        QCOMPARE(dynamics, expected);
        // Every parent took its two entries; what is left are the first and
        // last children of nothing: none.
        QCOMPARE(controller.List.Count(), 0);
        // T1a is both the first and the last checked sibling, because T1b is unchecked. T1b itself
        // is not the last checked one, and the root T1 is not reported as a first checked sibling.
        QVERIFY(TGeneratorUtils::IsFirstCheckedSibling(*t1->Controls.First()));
        QVERIFY(TGeneratorUtils::IsLastCheckedSibling(*t1->Controls.First()));
        QVERIFY(!TGeneratorUtils::IsLastCheckedSibling(*t1->Controls.Last()));
        QVERIFY(!TGeneratorUtils::IsFirstCheckedSibling(*t1));
    }

    void TableThroughStreamAndPdf()
    {
        THeaderGenerator generator;
        QVERIFY(generator.Generate());
        TQmMemoryStream stream;
        generator.SaveToStream(stream);

        TQmRichDocument loaded;
        // The saved stream is loaded into a fresh document, so the layout below checks what
        // survives saving, not the builder's own state.
        QVERIFY(loaded.LoadFromStream(stream.Bytes()));
        QTextTable* table = nullptr;
        // The first child frame that is a QTextTable is taken as the report table.
        for (QTextFrame* frame : loaded.Document().rootFrame()->childFrames())
            if (!table)
                table = qobject_cast<QTextTable*>(frame);
        QVERIFY(table);
        QStringList expected = ThreeDeepColumnsLayout;
        // The row tree adds R1, merged over its two leaf rows, beside R1a and R1b. The remaining
        // four columns are empty.
        expected.append(QStringLiteral("R1[1x2]|R1a||||"));
        expected.append(QStringLiteral("^|R1b||||"));
        QCOMPARE(Layout(*table), expected);

        TQmTestAppFolder folder;
        const QString pdf = folder.File(QStringLiteral("headers.pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setPageOrientation(QPageLayout::Landscape);
            loaded.Document().print(&writer);
        }
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Only the PDF signature and a rough minimum size are checked, not the page content.
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.size() > 1000);
    }
};

QM_TEST_MAIN(TestRVGeneratorsHeaders)
#include "tst_uRVGeneratorsHeaders.moc"
