/*
 * Turns trees of header elements into header rows or header columns of a rich table, walks those
 * trees with a leaf iterator or a pre-order iterator, and computes the dynamics of a value between
 * child levels. Each element owns its children through an owning list. The builders recurse into
 * the children first and append table columns or rows as they go, so a parent finds its span among
 * the last columns or rows appended. Each leaf records the column or row it received. Both
 * iterators keep the list holding the current element and an index into it, and climb back up
 * through the elements' Parent pointers. The dynamics controller keeps borrowed entries that a
 * parent level consumes when it arrives.
 */
#include "reports/generators/uRVGeneratorsHeaders.h"

#include "foundation/uQmKeys.h"
#include "foundation/uQmRegional.h"
#include "platform/QmError.h"
#include "reports/uQmRVUtils.h"
#include "reports/uRVGenerators.h"

#include <algorithm>

namespace {

// A head cell: the element's title centred in "Normal text" on the button
// face colour, at the top of the cell.
void WriteHead(TQmRichTable& Table, int Row, int Col, const TGroupmentElement& Element)
{
    SetTableCell(Table, Row, Col, Element.Data().GetAsString(KeyTitle), 8, 1, 1, 200,
                 QmBtnFaceColor, TQmCellVAlign::Top);
}

// A merge the table refuses (one that cuts through an earlier merge) is
// skipped: the cells keep the earlier merge.
void Merge(TQmRichTable& Table, int TopRow, int LeftCol, int ColSpan, int RowSpan)
{
    Table.MergeCells(TopRow, LeftCol, ColSpan, RowSpan);
}

// The children of Element as header columns in row Depth + 1 and below.
void BuildColChildren(TGroupmentElement& Element, int Depth, TQmRichTable& Table, int HeaderRows)
{
    // The roots take row 0, so the children of a root (Depth 0) go into row 1.
    const int row = Depth + 1;
    for (int i = 0; i < Element.ChildCount(); ++i) {
        TGroupmentElement& child = *Element.Child(i);
        if (child.ChildCount() == 0) {
            Table.AppendCols(1);
            const int col = Table.ColCount() - 1;
            child.Data().SetAsInteger(KeyCol, col);
            WriteHead(Table, row, col, child);
            // A leaf above the bottom header row reaches down to it: with HeaderRows 3 and row 1,
            // the cell is merged over rows 1 and 2.
            if (HeaderRows - row > 1)
                Merge(Table, row, col, 1, HeaderRows - row);
        } else {
            BuildColChildren(child, Depth + 1, Table, HeaderRows);
            // The recursion has just appended the child's columns, so they are the last LeafCount
            // columns: with ColCount 7 and 3 leaves, the head starts at column 4.
            const int left = Table.ColCount() - child.LeafCount();
            WriteHead(Table, row, left, child);
            Merge(Table, row, left, child.LeafCount(), 1);
        }
    }
}

// The children of Element as header rows in column Depth + 1 and to the right.
void BuildRowChildren(TGroupmentElement& Element, int Depth, TQmRichTable& Table, int HeaderCols)
{
    const int col = Depth + 1;
    for (int i = 0; i < Element.ChildCount(); ++i) {
        TGroupmentElement& child = *Element.Child(i);
        if (child.ChildCount() == 0) {
            Table.AppendRows(1);
            const int row = Table.RowCount() - 1;
            child.Data().SetAsInteger(KeyRow, row);
            WriteHead(Table, row, col, child);
            if (HeaderCols - col > 1)
                Merge(Table, row, col, HeaderCols - col, 1);
        } else {
            BuildRowChildren(child, Depth + 1, Table, HeaderCols);
            // Same reasoning for rows: the child's rows are the last LeafCount rows just appended.
            const int top = Table.RowCount() - child.LeafCount();
            WriteHead(Table, top, col, child);
            Merge(Table, top, col, 1, child.LeafCount());
        }
    }
}

} // namespace

// TGroupmentElemList -----------------------------------------------------------------

TGroupmentElemList::TGroupmentElemList(bool OwnsObjects) : m_owns(OwnsObjects) {}

TGroupmentElemList::~TGroupmentElemList()
{
    // Freeing an owned element frees its own children list too, so clearing a list of roots frees
    // whole trees.
    Clear();
}

TGroupmentElement* TGroupmentElemList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EQmError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_items[static_cast<size_t>(Index)];
}

int TGroupmentElemList::IndexOf(const TGroupmentElement* Element) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), Element);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

TGroupmentElement* TGroupmentElemList::Add(std::unique_ptr<TGroupmentElement> Element)
{
    if (!m_owns)
        throw EQmError(QStringLiteral("TGroupmentElemList. Список не владеет элементами"));
    m_items.push_back(Element.release());
    return m_items.back();
}

void TGroupmentElemList::Add(TGroupmentElement* Element)
{
    if (m_owns)
        throw EQmError(QStringLiteral("TGroupmentElemList. Список владеет элементами"));
    m_items.push_back(Element);
}

void TGroupmentElemList::Delete(int Index)
{
    TGroupmentElement* element = Items(Index);
    m_items.erase(m_items.begin() + Index);
    // The element is taken out of the vector before it is freed, and only an owning list frees it;
    // a borrowed element is left alone.
    const std::unique_ptr<TGroupmentElement> owned(m_owns ? element : nullptr);
}

void TGroupmentElemList::Clear()
{
    // Elements are removed from the back, so they are freed in the reverse order of their
    // addition.
    while (!m_items.empty()) {
        TGroupmentElement* element = m_items.back();
        m_items.pop_back();
        const std::unique_ptr<TGroupmentElement> owned(m_owns ? element : nullptr);
    }
}

std::unique_ptr<IIterator> TGroupmentElemList::CreateIterator(int Kind,
                                                              const TGroupmentElemList& List)
{
    switch (Kind) {
    case 0:
        return std::make_unique<TGELIteratorForLeaf>(List);
    case 1:
        return std::make_unique<TGELIteratorForEach>(List);
    default:
        return nullptr;
    }
}

// TGroupmentElement ------------------------------------------------------------------

TGroupmentElement::TGroupmentElement(const TQmObject& Obj, TGroupmentElement* Parent)
    : Parent(Parent), m_data(std::make_unique<TQmObject>())
{
    // Assign is given all of Obj's values, so later writes to Data leave Obj unchanged.
    m_data->Assign(Obj);
}

TGroupmentElement::TGroupmentElement(const QString& Title, TGroupmentElement* Parent)
    : Parent(Parent), m_data(std::make_unique<TQmObject>())
{
    m_data->SetAsString(KeyTitle, Title);
}

TGroupmentElement::~TGroupmentElement() = default;

TGroupmentElement* TGroupmentElement::AddChild(std::unique_ptr<TGroupmentElement> Child)
{
    // Parent is set here whatever the child was built with, so a child made elsewhere still hangs
    // from this element.
    Child->Parent = this;
    return m_children.Add(std::move(Child));
}

TGroupmentElement* TGroupmentElement::AddChild(const TQmObject& Obj)
{
    return AddChild(std::make_unique<TGroupmentElement>(Obj, this));
}

TGroupmentElement* TGroupmentElement::AddChild(const QString& Title)
{
    return AddChild(std::make_unique<TGroupmentElement>(Title, this));
}

int TGroupmentElement::LeafCount()
{
    // The value -1 marks "not yet computed". After the first call the count is kept, so children
    // added later are not counted.
    if (m_leafCount < 0) {
        if (ChildCount() == 0) {
            // A leaf counts as one, so a quality with three criteria spans 3 columns.
            m_leafCount = 1;
        } else {
            m_leafCount = 0;
            for (int i = 0; i < ChildCount(); ++i)
                m_leafCount += Child(i)->LeafCount();
        }
    }
    return m_leafCount;
}

int TGroupmentElement::Depth() const
{
    int deepest = 0;
    for (int i = 0; i < ChildCount(); ++i)
        deepest = std::max(deepest, Child(i)->Depth());
    // A leaf gives 1 and a quality over its criteria gives 2, which is the number of header rows
    // that tree needs.
    return deepest + 1;
}

// Iterators ---------------------------------------------------------------------------

TGroupmentElement* TGELIterator::CurrentItem() const
{
    if (m_isDone || m_isBOF)
        return nullptr;
    return m_current->Items(m_index);
}

void TGELIterator::Start()
{
    m_current = &m_root;
    m_index = 0;
    m_isBOF = false;
    // With no roots the iterator is done at once, and CurrentItem is nullptr.
    m_isDone = m_root.IsEmpty();
}

void TGELIterator::StartFromEnd()
{
    m_current = &m_root;
    // With no roots the index is -1 and the iterator is before the start.
    m_index = m_root.Count() - 1;
    m_isDone = false;
    m_isBOF = m_root.IsEmpty();
}

bool TGELIterator::ClimbPastEnd()
{
    // This is a loop because a last leaf may close several levels at once: after the last
    // criterion of the last quality it climbs out of both lists.
    while (m_index >= m_current->Count()) {
        const TGroupmentElement* parent = CurrentParent();
        if (!parent) {
            m_isDone = true;
            return false;
        }
        m_current = &ListOf(parent);
        // Resumes at the sibling after the parent whose children just ran out.
        m_index = m_current->IndexOf(parent) + 1;
    }
    return true;
}

bool TGELIterator::ClimbBeforeStart()
{
    while (m_index < 0) {
        const TGroupmentElement* parent = CurrentParent();
        if (!parent) {
            m_isBOF = true;
            return false;
        }
        m_current = &ListOf(parent);
        m_index = m_current->IndexOf(parent) - 1;
    }
    return true;
}

void TGELIterator::DescendFirst()
{
    // Precondition: m_index is valid in m_current. Each step enters the current element's children
    // at their first entry, until it reaches an element without children.
    for (TGroupmentElement* element = m_current->Items(m_index); element->ChildCount() > 0;
         element = m_current->Items(m_index)) {
        m_current = &element->Children();
        m_index = 0;
    }
}

void TGELIterator::DescendLast()
{
    for (TGroupmentElement* element = m_current->Items(m_index); element->ChildCount() > 0;
         element = m_current->Items(m_index)) {
        m_current = &element->Children();
        m_index = m_current->Count() - 1;
    }
}

TGroupmentElement* TGELIterator::CurrentParent() const
{
    // All entries of a children list share one Parent, so the first entry's Parent names the
    // list's owner.
    return m_current == &m_root || m_current->IsEmpty() ? nullptr : m_current->Items(0)->Parent;
}

const TGroupmentElemList& TGELIterator::ListOf(const TGroupmentElement* Element) const
{
    return Element->Parent ? Element->Parent->Children() : m_root;
}

void TGELIteratorForLeaf::First()
{
    Start();
    if (!m_isDone)
        DescendFirst();
}

void TGELIteratorForLeaf::Next()
{
    if (m_isDone)
        return;
    // Next from before the start goes to the first leaf.
    if (m_isBOF) {
        First();
        return;
    }
    ++m_index;
    if (ClimbPastEnd())
        DescendFirst();
}

void TGELIteratorForLeaf::Prev()
{
    if (m_isBOF)
        return;
    // Prev from past the end goes to the last leaf of the last root.
    if (m_isDone) {
        StartFromEnd();
    } else {
        --m_index;
        if (!ClimbBeforeStart())
            return;
    }
    if (!m_isBOF)
        DescendLast();
}

void TGELIteratorForEach::First()
{
    Start();
}

void TGELIteratorForEach::Next()
{
    if (m_isDone)
        return;
    if (m_isBOF) {
        First();
        return;
    }
    TGroupmentElement* element = m_current->Items(m_index);
    // In pre-order, an element with children is followed by its first child.
    if (element->ChildCount() > 0) {
        m_current = &element->Children();
        m_index = 0;
        return;
    }
    ++m_index;
    ClimbPastEnd();
}

void TGELIteratorForEach::Prev()
{
    if (m_isBOF)
        return;
    if (m_isDone) {
        StartFromEnd();
        if (!m_isBOF)
            DescendLast();
        return;
    }
    // The pre-order predecessor is the deepest last descendant of the previous sibling. When there
    // is no previous sibling, it is the parent.
    if (m_index > 0) {
        --m_index;
        DescendLast();
        return;
    }
    TGroupmentElement* parent = CurrentParent();
    if (!parent) {
        m_isBOF = true;
        return;
    }
    m_current = &ListOf(parent);
    // The parent itself becomes current, not its predecessor.
    m_index = m_current->IndexOf(parent);
}

// Dynamics ----------------------------------------------------------------------------

double TDynCalcDiff::Calc(double First, double Last) const
{
    return Last - First;
}

double TDynCalcRatio::Calc(double First, double Last) const
{
    // Zero is returned instead of dividing by zero.
    return First == 0 ? 0 : Last / First;
}

TDynamicController::TDynamicController(std::unique_ptr<IDynCalc> Calc, const QString& Format)
    : m_calc(std::move(Calc)), m_format(Format)
{}

bool TDynamicController::Add(const TQmControl& Control, TGroupmentElement* Element)
{
    // Compute runs before this control's own entry goes on List. Otherwise a parent's own entry
    // would sit on top and be paired instead of its children's entries.
    const bool result = Compute(Control);
    if (Control.Parent) {
        if (TGeneratorUtils::IsFirstCheckedSibling(Control))
            List.Add(Element);
        if (TGeneratorUtils::IsLastCheckedSibling(Control))
            List.Add(Element);
    }
    return result;
}

bool TDynamicController::Compute(const TQmControl& Control)
{
    // A level without checked children has no dynamics: Value and Text keep their previous
    // contents.
    if (TGeneratorUtils::CountChecked(Control.Controls) == 0)
        return false;
    const int n = List.Count();
    if (n > 1) {
        // The entry below the top belongs to the first checked child, and the top entry to the
        // last. With SUMVAL 4.0 and 4.5 and the ratio calculation, Value is 1.125.
        const double first = List.Items(n - 2)->Data().GetAsFloat(KeySumVal);
        const double last = List.Items(n - 1)->Data().GetAsFloat(KeySumVal);
        Value = first == NoMark || last == NoMark ? NoMark : m_calc->Calc(first, last);
        List.Delete(n - 1);
        List.Delete(n - 2);
    } else if (n == 1) {
        Value = 0;
        List.Delete(0);
    }
    // With no entries Value is kept, and Text is rebuilt from that earlier Value.
    Text = Value == NoMark ? QString() : FormatFloatArg(m_format, Value);
    return true;
}

QString FormatFloatArg(const QString& Format, double Value)
{
    QString text;
    const int size = static_cast<int>(Format.size());
    for (int i = 0; i < size; ++i) {
        const QChar c = Format.at(i);
        if (c != QLatin1Char('%')) {
            text += c;
            continue;
        }
        // A doubled percent sign writes one percent sign and skips both characters.
        if (i + 1 < size && Format.at(i + 1) == QLatin1Char('%')) {
            text += c;
            ++i;
            continue;
        }
        int j = i + 1;
        int decimals = 2;
        if (j < size && Format.at(j) == QLatin1Char('.')) {
            const int start = ++j;
            // At most two precision digits are read. "%.f" gives an empty string, so toInt yields
            // 0 decimals.
            while (j < size && Format.at(j).isDigit() && j - start < 2)
                ++j;
            decimals = Format.mid(start, j - start).toInt();
        }
        // Without an 'f' the '%' is copied as plain text, and any precision after it is copied as
        // text on the following passes.
        if (j < size && Format.at(j) == QLatin1Char('f')) {
            text += FloatToStrFixed(Value, decimals);
            i = j;
        } else {
            text += c;
        }
    }
    return text;
}

// Header builders of TGeneratorUtils --------------------------------------------------

int TGeneratorUtils::MaxDepth(const TGroupmentElemList& List)
{
    // The result is -1 for an empty list; callers clamp it, as in max(0, MaxDepth).
    int deepest = -1;
    for (int i = 0; i < List.Count(); ++i)
        deepest = std::max(deepest, List.Items(i)->Depth());
    return deepest;
}

void TGeneratorUtils::BuildColHeaders(const TGroupmentElemList& List, TQmRichTable& Table,
                                      int HeaderRows)
{
    for (int i = 0; i < List.Count(); ++i) {
        TGroupmentElement& root = *List.Items(i);
        BuildColChildren(root, 0, Table, HeaderRows);
        // A root with children spans, in row 0, the columns its subtree has just appended.
        if (root.ChildCount() > 0) {
            const int left = Table.ColCount() - root.LeafCount();
            WriteHead(Table, 0, left, root);
            Merge(Table, 0, left, root.LeafCount(), 1);
            continue;
        }
        // A childless root takes COLSPAN columns; a missing or zero COLSPAN gives one column. Its
        // leftmost column becomes its COL.
        const int span = std::max(root.Data().GetAsInteger(KeyColSpan), 1);
        Table.AppendCols(span);
        const int left = Table.ColCount() - span;
        root.Data().SetAsInteger(KeyCol, left);
        WriteHead(Table, 0, left, root);
        Merge(Table, 0, left, span, 1);
        // The root's last column is merged down through all header rows. A merge that crosses the
        // row-0 merge is skipped, as described at Merge.
        if (HeaderRows > 1)
            Merge(Table, 0, Table.ColCount() - 1, 1, HeaderRows);
    }
}

void TGeneratorUtils::BuildRowHeaders(const TGroupmentElemList& List, TQmRichTable& Table,
                                      int HeaderCols)
{
    for (int i = 0; i < List.Count(); ++i) {
        TGroupmentElement& root = *List.Items(i);
        BuildRowChildren(root, 0, Table, HeaderCols);
        const bool leaf = root.ChildCount() == 0;
        // A childless root has no rows from the recursion, so it appends its own row and records
        // it as ROW.
        if (leaf) {
            Table.AppendRows(1);
            root.Data().SetAsInteger(KeyRow, Table.RowCount() - 1);
        }
        // For a root with children, its rows are the last LeafCount rows appended by
        // BuildRowChildren.
        const int top = Table.RowCount() - root.LeafCount();
        WriteHead(Table, top, 0, root);
        Merge(Table, top, 0, 1, root.LeafCount());
        // A childless root reaches across every header column of its row.
        if (leaf && HeaderCols > 1)
            Merge(Table, top, 0, HeaderCols, 1);
    }
}

bool TGeneratorUtils::IsFirstCheckedSibling(const TQmControl& Control)
{
    if (!Control.Parent)
        return false;
    // The scan stops at the first checked sibling, so the result is true only when Control is that
    // sibling. With no checked sibling the result is false.
    for (const TQmControl* sibling : Control.Parent->Controls)
        if (TGeneratorUtils::IsChecked(*sibling))
            return sibling == &Control;
    return false;
}

bool TGeneratorUtils::IsLastCheckedSibling(const TQmControl& Control)
{
    if (!Control.Parent)
        return false;
    const TQmControlList& siblings = Control.Parent->Controls;
    // The scan runs from the end, so the result is true only when Control is the last checked
    // sibling.
    for (int i = siblings.Count() - 1; i >= 0; --i)
        if (TGeneratorUtils::IsChecked(*siblings.Items(i)))
            return siblings.Items(i) == &Control;
    return false;
}
