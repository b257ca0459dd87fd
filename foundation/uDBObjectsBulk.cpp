#include "foundation/uDBObjectsBulk.h"

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsResultsChosen.h"
#include "foundation/uQmKeys.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// How one table is read: the routing columns (parent key, sort column, own
// key, in this order, each when the table has it) come before the columns
// copied into the records.
struct TTable
{
    QString Name;
    QString KeyColumn;
    // Empty when rows are matched by their own key.
    QString ParentColumn;
    // Empty when siblings come in the order the database returns them.
    QString OrderColumn;
    bool Descending = false;
    // A fixed condition of the read ("owner_kind = 1"), or empty.
    QString Condition;

    int RoutingColumns() const
    {
        return 1 + (ParentColumn.isEmpty() ? 0 : 1) + (OrderColumn.isEmpty() ? 0 : 1);
    }
};

const TTable SectionTable{QStringLiteral("d_section"),
                          QStringLiteral("ids"),
                          QString(),
                          QStringLiteral("order_position"),
                          false,
                          QString()};
const TTable QualityTable{QStringLiteral("d_quality"),
                          QStringLiteral("idq"),
                          QStringLiteral("section_id"),
                          QStringLiteral("order_position"),
                          false,
                          QString()};
const TTable CritTable{QStringLiteral("d_crit"),
                       QStringLiteral("idc"),
                       QStringLiteral("quality_id"),
                       QStringLiteral("order_position"),
                       false,
                       QString()};
const TTable CritRowTable{
    QStringLiteral("d_crit"), QStringLiteral("idc"), QString(), QString(), false, QString()};
const TTable QuestTable{QStringLiteral("d_quest"),
                        QStringLiteral("idq"),
                        QStringLiteral("crit_id"),
                        QString(),
                        false,
                        QString()};
const TTable AnswerTable{QStringLiteral("d_quest_answer"),
                         QStringLiteral("idqa"),
                         QStringLiteral("quest_id"),
                         QString(),
                         false,
                         QString()};
const TTable QualityScaleTable{QStringLiteral("d_scale"),
                               QStringLiteral("ids"),
                               QStringLiteral("owner_id"),
                               QStringLiteral("mark_from"),
                               true,
                               QStringLiteral("owner_kind = 0")};
const TTable CritScaleTable{QStringLiteral("d_scale"),
                            QStringLiteral("ids"),
                            QStringLiteral("owner_id"),
                            QStringLiteral("mark_from"),
                            true,
                            QStringLiteral("owner_kind = 1")};

// The routing values of one row.
struct TRoute
{
    int Parent = 0;
    bool OrderNull = true;
    double Order = 0;
    int Key = 0;
};

// The order of the engine's ORDER BY on one column: ascending puts NULLs
// first, descending last; rows of equal values come by ascending key (the
// engine's sort goes on to compare the key the list query selects).
bool EngineOrderLess(const TRoute& A, const TRoute& B, bool Descending)
{
    if (A.OrderNull != B.OrderNull)
        return Descending ? B.OrderNull : A.OrderNull;
    if (!A.OrderNull && A.Order != B.Order)
        return Descending ? A.Order > B.Order : A.Order < B.Order;
    return A.Key < B.Key;
}

// The columns a read copies: all, or the plain column list Fields (anything
// else raises EQmError, as with the per-object reads).
QString CopiedColumns(const QString& Fields)
{
    const QString columns = ExpandFields(QStringLiteral("*"), Fields);
    return columns == QLatin1String("*") ? QStringLiteral("t.*") : columns;
}

QString SelectText(const TTable& Table, const QString& Columns)
{
    QString sql = QStringLiteral("SELECT ");
    if (!Table.ParentColumn.isEmpty())
        sql += QStringLiteral("t.") + Table.ParentColumn + QStringLiteral(" AS QM_PARENT, ");
    if (!Table.OrderColumn.isEmpty())
        sql += QStringLiteral("t.") + Table.OrderColumn + QStringLiteral(" AS QM_ORDER, ");
    sql += QStringLiteral("t.") + Table.KeyColumn + QStringLiteral(" AS QM_KEY, ") + Columns +
           QStringLiteral(" FROM ") + Table.Name + QStringLiteral(" t");
    return sql;
}

// Runs Cmd's statement and calls Each on every row, the query standing on it.
void ForEachRow(TDBCmd& Cmd, const TTable& Table, const std::function<void(const TRoute&)>& Each)
{
    TFbQuery& query = *Cmd.Query;
    const bool parent = !Table.ParentColumn.isEmpty();
    const bool order = !Table.OrderColumn.isEmpty();
    for (bool row = Cmd.Run(); row; row = !query.Eof()) {
        TRoute route;
        int field = 0;
        if (parent)
            route.Parent = query.Fields(field++).AsInteger();
        if (order) {
            TFbField& value = query.Fields(field++);
            route.OrderNull = value.IsNull();
            route.Order = route.OrderNull ? 0 : value.AsDouble();
        }
        route.Key = query.Fields(field).AsInteger();
        Each(route);
        query.Next();
    }
    query.Close();
}

// Reads the rows of Table, their copied columns narrowed to Columns: the
// whole table when Keys is nullptr or long, else the rows whose parent key
// (own key when the table has no parent column) is one of Keys, batch by
// batch. Each decides what becomes of a row (a whole table brings rows no
// parent asked for).
void ReadRows(TDBCmd& Cmd, const TTable& Table, const QString& Columns, const QList<int>* Keys,
              const std::function<void(const TRoute&)>& Each)
{
    const QString select = SelectText(Table, Columns);
    if (!Keys || Keys->size() > BulkWholeTableKeys) {
        Cmd.SetSQL(Table.Condition.isEmpty()
                       ? select
                       : select + QStringLiteral(" WHERE ") + Table.Condition);
        ForEachRow(Cmd, Table, Each);
        return;
    }
    const QString keyColumn = QStringLiteral("t.") +
                              (Table.ParentColumn.isEmpty() ? Table.KeyColumn : Table.ParentColumn);
    const QString where = Table.Condition.isEmpty() ? select + QStringLiteral(" WHERE ")
                                                    : select + QStringLiteral(" WHERE ") +
                                                          Table.Condition + QStringLiteral(" AND ");
    ForEachBulkBatch(*Keys, [&](int First, int Count, int Size) {
        Cmd.SetSQL(where + BulkInList(keyColumn, QStringLiteral("k"), Size));
        BindBulkBatch(*Cmd.Query, QStringLiteral("k"), *Keys, First, Count, Size);
        ForEachRow(Cmd, Table, Each);
    });
}

// The objects whose children a read looks for, by the key their children
// name. An object standing twice in a list is read twice, as the per-object
// commands would: each standing is one occurrence, and a parent's children are
// appended occurrence by occurrence.
template <class TParent> class TParents
{
public:
    struct TRef
    {
        TParent* Object;
        int Occurrence;
    };

    void Add(int Key, TParent* Object)
    {
        std::vector<TRef>& refs = m_byKey[Key];
        for (const TRef& ref : refs)
            if (ref.Object == Object)
                m_repeated = true;
        refs.push_back({Object, m_count++});
    }
    // Whether an object stands more than once.
    bool Repeated() const { return m_repeated; }
    const std::vector<TRef>* Find(int Key) const
    {
        const auto it = m_byKey.constFind(Key);
        return it == m_byKey.constEnd() ? nullptr : &it.value();
    }
    bool IsEmpty() const { return m_count == 0; }
    QList<int> Keys() const { return m_byKey.keys(); }

private:
    QHash<int, std::vector<TRef>> m_byKey;
    int m_count = 0;
    bool m_repeated = false;
};

// Reads the children of Parents from Table (columns Columns): for every row
// and every parent of its parent key a new TChild; Prepare(Parent, Child, Key)
// gives it its control properties, then the row is copied in and Finish(Child)
// runs. Children are appended to ListOf(Parent) sorted the way the database
// sorts them (by the table's order column, else in the order it returns them),
// also those read before a failure. Where nothing is to be sorted, they are
// appended as they come.
template <class TChild, class TParent, class TPrepare, class TFinish, class TListOf>
void ReadChildren(TDBCmd& Cmd, const TTable& Table, const QString& Columns,
                  const TParents<TParent>& Parents, bool WholeTable, TPrepare Prepare,
                  TFinish Finish, TListOf ListOf)
{
    if (Parents.IsEmpty())
        return;
    struct TPending
    {
        TRoute Route;
        typename TParents<TParent>::TRef Parent;
        std::unique_ptr<TChild> Child;
    };
    std::vector<TPending> pending;
    const auto appendPending = [&] {
        const bool sorted = !Table.OrderColumn.isEmpty();
        std::stable_sort(pending.begin(), pending.end(), [&](const TPending& A, const TPending& B) {
            if (A.Parent.Occurrence != B.Parent.Occurrence)
                return A.Parent.Occurrence < B.Parent.Occurrence;
            return sorted && EngineOrderLess(A.Route, B.Route, Table.Descending);
        });
        for (TPending& p : pending)
            ListOf(p.Parent.Object).Add(std::move(p.Child));
        pending.clear();
    };
    const bool asTheyCome = Table.OrderColumn.isEmpty() && !Parents.Repeated();
    const QList<int> keys = WholeTable ? QList<int>() : Parents.Keys();
    const int routing = Table.RoutingColumns();
    try {
        ReadRows(Cmd, Table, Columns, WholeTable ? nullptr : &keys, [&](const TRoute& Route) {
            const auto* parents = Parents.Find(Route.Parent);
            if (!parents)
                return;
            for (const auto& parent : *parents) {
                auto child = std::make_unique<TChild>();
                Prepare(parent.Object, child.get(), Route.Key);
                RecordToObject(child.get(), Cmd.Query.get(), routing);
                Finish(child.get());
                if (asTheyCome)
                    ListOf(parent.Object).Add(std::move(child));
                else
                    pending.push_back({Route, parent, std::move(child)});
            }
        });
    } catch (...) {
        appendPending();
        throw;
    }
    appendPending();
}

const auto NoFinish = [](TQmObject*) {};

// Objects grouped by the column list of a read, in order of first use.
template <class TParent> struct TColumnGroups
{
    struct TGroup
    {
        QString Fields;
        QString Columns;
        TParents<TParent> Parents;
    };
    std::vector<TGroup> Groups;

    // Validates Fields when it is new (EQmError when it is no plain column
    // list).
    void Add(const QString& Fields, int Key, TParent* Object)
    {
        auto it = std::find_if(Groups.begin(), Groups.end(),
                               [&](const TGroup& G) { return G.Fields == Fields; });
        if (it == Groups.end()) {
            Groups.push_back({Fields, CopiedColumns(Fields), TParents<TParent>()});
            it = Groups.end() - 1;
        }
        it->Parents.Add(Key, Object);
    }
};

// The criteria's own rows into the criteria, group by group.
void ReadCritRows(TDBCmd& Cmd, const TColumnGroups<TQmCrit>& Rows)
{
    for (const auto& group : Rows.Groups) {
        const QList<int> keys = group.Parents.Keys();
        ReadRows(Cmd, CritRowTable, group.Columns, &keys, [&](const TRoute& Route) {
            if (const auto* found = group.Parents.Find(Route.Key))
                for (const auto& crit : *found)
                    RecordToObject(crit.Object, Cmd.Query.get(), CritRowTable.RoutingColumns());
        });
    }
}

// The level and child a criterion hands down to its answers, when it has both.
bool LevelAndChild(const TQmObject* Obj, int& ControlId, int& ProfileId)
{
    if (Obj->GetAsString(KeyControlId).isEmpty() || Obj->GetAsString(KeyProfileId).isEmpty())
        return false;
    ControlId = Obj->GetAsInteger(KeyControlId);
    ProfileId = Obj->GetAsInteger(KeyProfileId);
    return true;
}

// The answers read with a level and a child: whether the child chose them
// on the level is asked once for all of them, and CHECKED then follows their
// columns, as with the per-object read.
class TChosenMarks
{
public:
    void Add(TQmQuestAnswer* Answer)
    {
        int control = 0;
        int profile = 0;
        if (!LevelAndChild(Answer, control, profile))
            return;
        const int key = Answer->GetAsInteger(KeyId);
        m_answers.push_back({Answer, control, profile, key});
        m_controls.insert(control);
        m_profiles.insert(profile);
        m_keys.insert(key);
    }

    void Mark(TDBCmd& Cmd)
    {
        if (m_answers.empty())
            return;
        TQmChosenAnswers chosen;
        const QList<int> keys = m_keys.values();
        ReadChosenAnswers(Cmd, m_controls.values(), m_profiles.values(), chosen, &keys);
        for (const TAnswer& a : m_answers)
            if (chosen.IsChosen(a.Control, a.Profile, a.Key))
                a.Answer->SetAsBoolean(KeyChecked, true);
    }

private:
    struct TAnswer
    {
        TQmQuestAnswer* Answer;
        int Control;
        int Profile;
        int Key;
    };
    std::vector<TAnswer> m_answers;
    QSet<int> m_controls;
    QSet<int> m_profiles;
    QSet<int> m_keys;
};

void ReadCritsInBulk(TDBCmd& Cmd, const TQmObjectList& List)
{
    // Every column list is checked before the first statement.
    TColumnGroups<TQmCrit> rows;
    TColumnGroups<TQmCrit> quests;
    TParents<TQmCrit> scaled;
    for (TQmObject* item : List) {
        auto* crit = dynamic_cast<TQmCrit*>(item);
        if (!crit)
            continue;
        const int key = crit->GetAsInteger(KeyId);
        rows.Add(crit->GetAsString(KeyDbSelFields), key, crit);
        if (crit->GetAsBoolean(KeyReadQuests)) {
            quests.Add(crit->GetAsString(KeyQuestDbSelFields), key, crit);
            CopiedColumns(crit->GetAsString(KeyQuestAnswerDbSelFields));
        }
        if (crit->GetAsBoolean(KeyReadScales))
            scaled.Add(key, crit);
    }

    ReadCritRows(Cmd, rows);

    TColumnGroups<TQmQuest> answers;
    for (const auto& group : quests.Groups) {
        ReadChildren<TQmQuest>(
            Cmd, QuestTable, group.Columns, group.Parents, false,
            [&](TQmCrit* Crit, TQmQuest* Quest, int Key) {
                SetUpNewQuest(Quest, Crit, Key);
                answers.Add(Quest->GetAsString(KeyQuestAnswerDbSelFields), Key, Quest);
            },
            NoFinish, [](TQmCrit* Crit) -> TQmQuestList& { return Crit->Quests; });
    }

    TChosenMarks marks;
    for (const auto& group : answers.Groups) {
        ReadChildren<TQmQuestAnswer>(
            Cmd, AnswerTable, group.Columns, group.Parents, false,
            [](TQmQuest* Quest, TQmQuestAnswer* Answer, int Key) {
                SetUpNewAnswer(Answer, Quest, Key);
            },
            [&](TQmQuestAnswer* Answer) { marks.Add(Answer); },
            [](TQmQuest* Quest) -> TQmQuestAnswerList& { return Quest->Answers; });
    }
    marks.Mark(Cmd);

    ReadChildren<TQmScale>(
        Cmd, CritScaleTable, CopiedColumns(QString()), scaled, false,
        [](TQmCrit*, TQmScale* Scale, int Key) { Scale->SetAsInteger(KeyId, Key); }, NoFinish,
        [](TQmCrit* Crit) -> TQmScaleList& { return Crit->Scales; });
}

} // namespace

// Batches ------------------------------------------------------------------------------

int BulkWholeTableKeys = 1024;

QString BulkInList(const QString& Column, const QString& Prefix, int Size)
{
    QString text = Column + QStringLiteral(" IN (");
    for (int i = 0; i < Size; ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += QLatin1Char(':') + Prefix + QString::number(i);
    }
    return text + QLatin1Char(')');
}

void ForEachBulkBatch(const QList<int>& Keys,
                      const std::function<void(int First, int Count, int Size)>& Each)
{
    constexpr int largest = std::end(BulkBatchSizes)[-1];
    for (int first = 0; first < Keys.size();) {
        const int count = std::min<int>(largest, static_cast<int>(Keys.size()) - first);
        const int size = *std::find_if(std::begin(BulkBatchSizes), std::end(BulkBatchSizes),
                                       [&](int S) { return S >= count; });
        Each(first, count, size);
        first += count;
    }
}

void BindBulkBatch(TFbQuery& Query, const QString& Prefix, const QList<int>& Keys, int First,
                   int Count, int Size)
{
    for (int i = 0; i < Size; ++i)
        Query.ParamByName(Prefix + QString::number(i))
            .SetAsInteger(Keys.at(First + std::min(i, Count - 1)));
}

// Reads ------------------------------------------------------------------------------

bool TDBCritsReadCmd::Execute(const TQmObjectList* Crits, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBCritsReadCmd>(Transaction,
                                       [&](TDBCritsReadCmd& Cmd) { Cmd.Crits = Crits; });
}

bool TDBCritsReadCmd::DoExecute()
{
    return RunProtected([this] {
        if (Crits)
            ReadCritsInBulk(*this, *Crits);
    });
}

void ReadCatalogueInBulk(TDBCmd& Cmd, TQmSectionList& Sections)
{
    const QString allColumns = CopiedColumns(QString());

    TParents<TQmSectionList> list;
    list.Add(0, &Sections);
    TParents<TQmSection> sections;
    ReadChildren<TQmSection>(
        Cmd, SectionTable, allColumns, list, true,
        [&](TQmSectionList*, TQmSection* Section, int Key) {
            Section->SetAsInteger(KeyId, Key);
            sections.Add(Key, Section);
        },
        NoFinish, [](TQmSectionList* List) -> TQmSectionList& { return *List; });

    TParents<TQmQuality> qualities;
    ReadChildren<TQmQuality>(
        Cmd, QualityTable, allColumns, sections, true,
        [&](TQmSection*, TQmQuality* Quality, int Key) {
            SetUpNewQuality(Quality, Key);
            qualities.Add(Key, Quality);
        },
        NoFinish, [](TQmSection* Section) -> TQmQualityList& { return Section->Qualities; });

    ReadChildren<TQmCrit>(
        Cmd, CritTable, allColumns, qualities, true,
        [](TQmQuality* Quality, TQmCrit* Crit, int Key) { SetUpNewCrit(Crit, Quality, Key); },
        NoFinish, [](TQmQuality* Quality) -> TQmCritList& { return Quality->Crits; });

    ReadChildren<TQmScale>(
        Cmd, QualityScaleTable, allColumns, qualities, true,
        [](TQmQuality*, TQmScale* Scale, int Key) { Scale->SetAsInteger(KeyId, Key); }, NoFinish,
        [](TQmQuality* Quality) -> TQmScaleList& { return Quality->Scales; });
}
