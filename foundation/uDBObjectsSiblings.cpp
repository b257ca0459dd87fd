/*
 * Maps an object's class to the table of its ordered siblings and its parent table, locks and
 * reads that set, computes a new order, and writes the positions 100, 200, … back. The pieces fit
 * in the order SiblingSetOf, LockSiblings, ReadSiblings, one of the OrderWith functions, then
 * StorePositions, all on one command. The set description TSiblingSet and the list of stored (key,
 * position) pairs are what passes between them. Locking first keeps the members from changing
 * between the read and the write.
 */
#include "foundation/uDBObjectsSiblings.h"

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"

#include <QHash>
#include <algorithm>
#include <typeinfo>

namespace {

// ParentId is read from the child's own parent key, so the set is the child's siblings with the
// child itself included.
TSiblingSet Set(const TStoredTable& Rows, const char* ParentColumn, const TStoredTable& ParentRows,
                const TQmObject* Child, const QString& ParentKey)
{
    return {&Rows, QString::fromLatin1(ParentColumn), &ParentRows,
            Child->GetAsInteger(ParentKey)};
}

// Levels are the only set whose parent table is their own.
bool IsLevels(const TSiblingSet& Set)
{
    return Set.Rows == &ControlRows;
}

// The condition that picks the members of Set, its parameter named
// "parent".
QString MemberCondition(const TSiblingSet& Set)
{
    // Sections have no parent table: with no condition, every row of the table is a member.
    if (!Set.ParentRows)
        return QString();
    // A top level is stored with 0 or NULL as its parent.
    if (IsLevels(Set))
        return QStringLiteral(" WHERE COALESCE(") + Set.ParentColumn +
               QStringLiteral(", 0) = :parent");
    return QStringLiteral(" WHERE ") + Set.ParentColumn + QStringLiteral(" = :parent");
}

void BindParent(TDBCmd& Cmd, const TSiblingSet& Set)
{
    if (Set.ParentRows)
        Cmd.ParamByName(QStringLiteral("parent")).SetAsInteger(Set.ParentId);
}

// The keys of Siblings (in the order read: position, then key) by position;
// on a tie the members not in NewKeys keep their order and come first,
// NewKeys follow in their own order.
QList<int> KeysByPosition(QList<TStoredSibling> Siblings, const QList<int>& NewKeys)
{
    std::stable_sort(Siblings.begin(), Siblings.end(),
                     [&NewKeys](const TStoredSibling& A, const TStoredSibling& B) {
                         if (A.Position != B.Position)
                             return A.Position < B.Position;
                         // indexOf gives -1 for a key outside NewKeys, so on equal positions the
                         // old members come before the new ones; stable_sort keeps old members in
                         // read order. Stored 4 (200) and 9 (200) with NewKeys [9] give 4, 9.
                         return NewKeys.indexOf(A.Key) < NewKeys.indexOf(B.Key);
                     });
    QList<int> keys;
    keys.reserve(Siblings.size());
    for (const TStoredSibling& sibling : Siblings)
        keys.append(sibling.Key);
    return keys;
}

} // namespace

TSiblingSet SiblingSetOf(const TQmObject* Child)
{
    if (!Child)
        return {};
    // typeid compares exact classes, so a subclass, like any other class or null, gets the default
    // set.
    const std::type_info& cls = typeid(*Child);
    if (cls == typeid(TQmSection))
        return {&SectionRows, QString(), nullptr, 0};
    if (cls == typeid(TQmQuality))
        return Set(QualityRows, "section_id", SectionRows, Child, KeySectionId);
    if (cls == typeid(TQmCrit))
        return Set(CritRows, "quality_id", QualityRows, Child, KeyQualityId);
    if (cls == typeid(TQmQuest))
        return Set(QuestRows, "crit_id", CritRows, Child, KeyCritId);
    if (cls == typeid(TQmQuestAnswer))
        return Set(AnswerRows, "quest_id", QuestRows, Child, KeyQuestId);
    if (cls == typeid(TQmControl))
        return Set(ControlRows, "idc_parent", ControlRows, Child, KeyIdcParent);
    return {};
}

void LockSiblings(TDBCmd& Cmd, const TSiblingSet& Set)
{
    // A parent row that exists is locked alone; LockKey false means it is gone. Sections and top
    // levels (ParentId 0) have no parent row, so every member row is locked instead.
    if (Set.ParentRows && Set.ParentId > 0) {
        if (!LockKey(Cmd, *Set.ParentRows, Set.ParentId))
            throw EQmError(MissingReferenceText);
        return;
    }
    // No parent row: every member's row, fetched to be locked.
    Cmd.SetSQL(QStringLiteral("SELECT ") + Set.Rows->Key + QStringLiteral(" FROM ") +
               Set.Rows->Table + MemberCondition(Set) + QStringLiteral(" WITH LOCK"));
    BindParent(Cmd, Set);
    // The rows are only fetched, because WITH LOCK locks each row as it is fetched.
    for (bool row = Cmd.Run(); row; row = !Cmd.Query->Eof())
        Cmd.Query->Next();
    Cmd.Query->Close();
}

QList<TStoredSibling> ReadSiblings(TDBCmd& Cmd, const TSiblingSet& Set)
{
    // Ordered by position, then key; a NULL position counts as 0, so unnumbered rows come first.
    Cmd.SetSQL(QStringLiteral("SELECT ") + Set.Rows->Key +
               QStringLiteral(", COALESCE(order_position, 0) FROM ") + Set.Rows->Table +
               MemberCondition(Set) + QStringLiteral(" ORDER BY 2, 1"));
    BindParent(Cmd, Set);
    QList<TStoredSibling> stored;
    for (bool row = Cmd.Run(); row; row = !Cmd.Query->Eof()) {
        stored.append({Cmd.Query->Fields(0).AsInteger(), Cmd.Query->Fields(1).AsInteger()});
        Cmd.Query->Next();
    }
    Cmd.Query->Close();
    return stored;
}

QList<int> OrderWithNewLast(const QList<TStoredSibling>& Stored, const QList<int>& NewKeys)
{
    QList<int> order;
    QList<TStoredSibling> added;
    for (const TStoredSibling& sibling : Stored) {
        if (NewKeys.contains(sibling.Key))
            added.append(sibling);
        else
            order.append(sibling.Key);
    }
    // Stored 1 (100), 5 (100) and 2 (200) with NewKeys [5] give 1, 2 and then 5.
    return order + KeysByPosition(added, NewKeys);
}

QList<int> OrderWithNewInPlace(const QList<TStoredSibling>& Stored, const QList<int>& NewKeys)
{
    return KeysByPosition(Stored, NewKeys);
}

QList<int> OrderWithMove(const QList<TStoredSibling>& Stored, int Key, int Direction)
{
    QList<int> order;
    for (const TStoredSibling& sibling : Stored)
        order.append(sibling.Key);
    const qsizetype at = order.indexOf(Key);
    if (at < 0)
        throw EQmError(DeletedElsewhereText);
    // A Direction below 1 moves up one place; at either end the swap is skipped and the order
    // stays as it is.
    const qsizetype to = Direction < 1 ? at - 1 : at + 1;
    if (to >= 0 && to < order.size())
        order.swapItemsAt(at, to);
    return order;
}

int StorePositions(TDBCmd& Cmd, const TSiblingSet& Set, const QList<int>& Order,
                   const QList<TStoredSibling>& Stored)
{
    QHash<int, int> positions;
    for (const TStoredSibling& sibling : Stored)
        positions.insert(sibling.Key, sibling.Position);
    int written = 0;
    for (qsizetype i = 0; i < Order.size(); ++i) {
        // Positions run 100, 200, …; a row already at its position is skipped, so renumbering an
        // already numbered set writes nothing. A key missing from Stored reads -1 and is always
        // written.
        const int position = static_cast<int>(i + 1) * 100;
        if (positions.value(Order.at(i), -1) == position)
            continue;
        Cmd.SetSQL(QStringLiteral("UPDATE ") + Set.Rows->Table +
                   QStringLiteral(" SET order_position = :position WHERE ") + Set.Rows->Key +
                   QStringLiteral(" = :id"));
        Cmd.ParamByName(QStringLiteral("position")).SetAsInteger(position);
        Cmd.ParamByName(QStringLiteral("id")).SetAsInteger(Order.at(i));
        Cmd.Run();
        ++written;
    }
    return written;
}
