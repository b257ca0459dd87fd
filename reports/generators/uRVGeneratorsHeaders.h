#pragma once

// Header trees of report tables and the dynamics between levels (module
// uRVGenerators).
//
// A report table whose column heads or row heads are trees (a quality above
// its criteria, a parent level above its child levels) describes them as a
// list of root elements. TGeneratorUtils::BuildColHeaders and
// TGeneratorUtils::BuildRowHeaders (uRVGenerators.h) turn such a list into
// header rows or header columns and leave on every leaf the column ("COL") or
// row ("ROW") it received; the generator then walks the leaves with an
// iterator and fills the cells. TDynamicController computes the change of a
// value between the first and the last checked child level of a level.
//
//     TGroupmentElemList cols;                       // owns the tree
//     TGroupmentElement* quality = cols.Add(std::make_unique<TGroupmentElement>(*q, nullptr));
//     quality->AddChild(QStringLiteral("Критерий 1"));
//     const int rows = std::max(0, TGeneratorUtils::MaxDepth(cols));
//     TQmRichTable& table = Editor().CreateTable(rows, 0);
//     TGeneratorUtils::BuildColHeaders(cols, table, rows);
//     const auto leaves = TGroupmentElemList::CreateIterator(0, cols);
//     for (leaves->First(); leaves->CurrentItem(); leaves->Next())
//         ... leaves->CurrentItem()->Data().GetAsInteger("COL") ...

#include "foundation/uObjects.h"

#include <QString>
#include <memory>
#include <vector>

class IIterator;
class TGroupmentElement;

// An ordered list of header elements: owning (the list of roots a generator
// builds, the children of an element) or not owning (the dynamics
// controller's list).
class TGroupmentElemList
{
public:
    explicit TGroupmentElemList(bool OwnsObjects = true);
    ~TGroupmentElemList();
    TGroupmentElemList(const TGroupmentElemList&) = delete;
    TGroupmentElemList& operator=(const TGroupmentElemList&) = delete;

    bool OwnsObjects() const { return m_owns; }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The element at Index; EQmError when there is none.
    TGroupmentElement* Items(int Index) const;
    int IndexOf(const TGroupmentElement* Element) const;

    // Appends an element; an owning list takes it over, a list that does not
    // own its elements refuses it (EQmError).
    TGroupmentElement* Add(std::unique_ptr<TGroupmentElement> Element);
    // Appends a borrowed element to a list that does not own its elements
    // (EQmError for an owning list). The same element may stand twice.
    void Add(TGroupmentElement* Element);
    // Removes (and, when owning, frees) the element at Index.
    void Delete(int Index);
    void Clear();

    // An iterator over the trees of List: Kind 0 the leaves from left to
    // right, Kind 1 every element in pre-order (an element before its
    // children); nothing for any other Kind. List must outlive the iterator
    // and stay unchanged while it is used.
    static std::unique_ptr<IIterator> CreateIterator(int Kind, const TGroupmentElemList& List);

private:
    bool m_owns;
    std::vector<TGroupmentElement*> m_items;
};

// One head of a header tree. Data holds "TITLE" (the text of the head) and
// the keys the builders and the generators write: "COL", "ROW", "COLSPAN",
// "SUMVAL" and copied model values. The element owns its Data and its
// children (and so its whole subtree).
class TGroupmentElement
{
public:
    // Data becomes a copy of all of Obj's values.
    TGroupmentElement(const TQmObject& Obj, TGroupmentElement* Parent);
    // Data holds only "TITLE" = Title.
    TGroupmentElement(const QString& Title, TGroupmentElement* Parent);
    ~TGroupmentElement();
    TGroupmentElement(const TGroupmentElement&) = delete;
    TGroupmentElement& operator=(const TGroupmentElement&) = delete;

    // The element above; nullptr for a root.
    TGroupmentElement* Parent = nullptr;

    TQmObject& Data() { return *m_data; }
    const TQmObject& Data() const { return *m_data; }
    const TGroupmentElemList& Children() const { return m_children; }

    // Appends Child below this element (its Parent becomes this element) and
    // returns it.
    TGroupmentElement* AddChild(std::unique_ptr<TGroupmentElement> Child);
    // A new child holding a copy of Obj's values, or titled Title.
    TGroupmentElement* AddChild(const TQmObject& Obj);
    TGroupmentElement* AddChild(const QString& Title);
    int ChildCount() const { return m_children.Count(); }
    TGroupmentElement* Child(int Index) const { return m_children.Items(Index); }

    // The number of leaves below (a leaf counts itself), computed on the first
    // call and kept: the tree must be complete before it is first asked.
    int LeafCount();
    // 1 for an element without children, else 1 + the largest depth of its
    // children.
    int Depth() const;

private:
    int m_leafCount = -1;
    std::unique_ptr<TQmObject> m_data;
    TGroupmentElemList m_children;
};

// A walk over the trees of a list of roots. The reports walk as
//     for (it->First(); it->CurrentItem(); it->Next()) ...
// CurrentItem is nullptr past the end (IsDone) and before the start (IsBOF,
// after Prev from the first element). On an empty list First leaves the
// iterator done.
class IIterator
{
public:
    virtual ~IIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prev() = 0;
    virtual bool IsDone() const = 0;
    virtual bool IsBOF() const = 0;
    virtual TGroupmentElement* CurrentItem() const = 0;
};

// The common state of the two iterators: the list of roots (borrowed), the
// list holding the current element and its position there.
class TGELIterator : public IIterator
{
public:
    explicit TGELIterator(const TGroupmentElemList& Root) : m_root(Root) {}
    bool IsDone() const override { return m_isDone; }
    bool IsBOF() const override { return m_isBOF; }
    TGroupmentElement* CurrentItem() const override;

protected:
    // On the first root (done when there is none), or on the last one
    // (before the start when there is none).
    void Start();
    void StartFromEnd();
    // While the position lies past the end of the current list, moves on to
    // the element after the parent of that list; false, with IsDone set, when
    // the roots end.
    bool ClimbPastEnd();
    // While the position lies before the start of the current list, moves
    // back to the element before the parent of that list; false, with IsBOF
    // set, when the roots begin.
    bool ClimbBeforeStart();
    // From the current element down to its first or its last leaf.
    void DescendFirst();
    void DescendLast();
    // The element whose children are the current list; nullptr for the roots.
    TGroupmentElement* CurrentParent() const;
    // The list that holds Element: its parent's children, or the roots.
    const TGroupmentElemList& ListOf(const TGroupmentElement* Element) const;

    const TGroupmentElemList& m_root;
    const TGroupmentElemList* m_current = nullptr;
    int m_index = 0;
    bool m_isDone = true;
    bool m_isBOF = false;
};

// The leaves of the trees from left to right.
class TGELIteratorForLeaf : public TGELIterator
{
public:
    using TGELIterator::TGELIterator;
    void First() override;
    void Next() override;
    void Prev() override;
};

// Every element in pre-order: an element before its children, the children
// in order.
class TGELIteratorForEach : public TGELIterator
{
public:
    using TGELIterator::TGELIterator;
    void First() override;
    void Next() override;
    void Prev() override;
};

// How the change between a first and a last value is computed.
class IDynCalc
{
public:
    virtual ~IDynCalc() = default;
    virtual double Calc(double First, double Last) const = 0;
};

// Last - First.
class TDynCalcDiff : public IDynCalc
{
public:
    double Calc(double First, double Last) const override;
};

// Last / First; 0 when First is 0.
class TDynCalcRatio : public IDynCalc
{
public:
    double Calc(double First, double Last) const override;
};

// The dynamics of a table row or column: the generator passes every entry of
// its level list (TGeneratorUtils::CollectCheckedControls, a parent after its
// checked descendants) with the element holding that level's "SUMVAL". The
// first and the last checked child level of a parent go on List (a child that
// is both, twice); when the parent itself comes, the two entries on top of
// List give its dynamics.
class TDynamicController
{
public:
    // Format has one floating-point conversion ("%.0f", "%.2f"), written
    // with the program's decimal comma.
    TDynamicController(std::unique_ptr<IDynCalc> Calc, const QString& Format);

    // For a level with at least one checked child level: Value becomes the
    // Calc of the "SUMVAL" of the two top entries of List (which are taken
    // off; with one entry Value is 0 and it is taken off; with none Value
    // stays), Text the formatted Value, and the result is true. When either
    // "SUMVAL" is NoMark, Value is NoMark and Text empty. For any other level
    // the result is false and Value and Text stay. Afterwards, when Control
    // is the first or the last checked child of its parent level, Element is
    // put on List (twice when it is both).
    bool Add(const TQmControl& Control, TGroupmentElement* Element);

    // Element entries waiting for their parent level; borrowed.
    TGroupmentElemList List{false};
    double Value = 0;
    QString Text;

private:
    bool Compute(const TQmControl& Control);

    std::unique_ptr<IDynCalc> m_calc;
    QString m_format;
};

// Format with its one floating-point conversion ("%f", "%.Nf"; "%%" is a
// percent sign) replaced by Value with the program's decimal comma, N digits
// after it (2 without a precision), rounded half away from zero.
QString FormatFloatArg(const QString& Format, double Value);
