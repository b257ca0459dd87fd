/*
 * Stamps the parts of the catalogue with a count of rows and a sum of per-row hashes, computed by
 * the same arithmetic in SQL and in memory, so that a change by another workplace anywhere below a
 * section, quality, criterion or task is noticed before a write. Levels describes the join chain
 * from qualities down to chosen answers, SubtreeSelects turns it into UNION ALL selects of hashes,
 * and StoredSubtree totals them for one object. HeldSubtree totals what memory holds, recursing
 * through loaded children and using stamps saved on the objects for parts not loaded. The Stamp
 * functions run when data is read: they mark objects as stamped and store part stamps as
 * "rows:sum" strings. RequireHeldSubtree later compares the two totals, and only for stamped
 * objects.
 */
#include "foundation/uDBObjectsSubtree.h"

#include "foundation/uDBObjectsStoredRow.h"
#include "foundation/uQmKeys.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <typeinfo>

namespace {

// The hash of a row: its key and the kind of its table, below 2^31. The
// same arithmetic in SQL and here.
constexpr qint64 Modulus = 2147483629;
// Worked example: a criterion (kind 2) with key 10 hashes to (10 * 7919 + 2 * 104729) mod Modulus
// = 79190 + 209458 = 288648. Both sides read these constants, so changing one keeps them in step.
constexpr qint64 KeyFactor = 7919;
constexpr qint64 KindFactor = 104729;

// The values enter every hash, so renumbering a kind changes every stamp of that kind.
enum TRowKind { rkQuality = 1, rkCrit, rkQuest, rkAnswer, rkScale, rkChoice, rkSection };

qint64 KeyHash(int Kind, qint64 Key)
{
    // Key is widened to 64 bits before multiplying, as the SQL does with CAST AS BIGINT.
    return (Key * KeyFactor + Kind * KindFactor) % Modulus;
}

QString KeyHashSql(int Kind, const QString& Column)
{
    // For rkScale on s.ids this gives "MOD(CAST(s.ids AS BIGINT) * 7919 + 523645, 2147483629)",
    // since 5 * 104729 = 523645.
    return QStringLiteral("MOD(CAST(%1 AS BIGINT) * %2 + %3, %4)")
        .arg(Column, QString::number(KeyFactor), QString::number(Kind * KindFactor),
             QString::number(Modulus));
}

// A chosen answer's row has no key of its own: level, child and answer.
QString ChoiceHashSql()
{
    // The three columns are folded one after another, reducing in between; this hash exists only
    // in SQL, so memory knows choices only through an answer's KeyChoicesStamp.
    return QStringLiteral("MOD(MOD(CAST(l.control_id AS BIGINT) * %1 + l.profile_id, %3) * %1 + "
                          "l.answer_id + %2, %3)")
        .arg(QString::number(KeyFactor), QString::number(rkChoice * KindFactor),
             QString::number(Modulus));
}

// The tables of a subtree, from a quality down to the choices, each joined
// to the one above; a quality and a criterion carry a scale.
struct TLevel
{
    const char* Table; // as the first table of a FROM
    const char* Join;  // joined to the level above
    int Kind;
    const char* Key;
    const char* ScaleJoin; // the level's scale gradations, or nullptr
};

// The index of an entry is its level, and its Join refers to the alias of the entry above. The
// choices entry has no Table, so it can never be a Root, and it has no Key, so LevelHash uses
// ChoiceHashSql for it.
const TLevel Levels[] = {
    {"d_quality q", nullptr, rkQuality, "q.idq",
     "JOIN d_scale s ON s.owner_id = q.idq AND s.owner_kind = 0"},
    {"d_crit c", "JOIN d_crit c ON c.quality_id = q.idq", rkCrit, "c.idc",
     "JOIN d_scale s ON s.owner_id = c.idc AND s.owner_kind = 1"},
    {"d_quest t", "JOIN d_quest t ON t.crit_id = c.idc", rkQuest, "t.idq", nullptr},
    {"d_quest_answer a", "JOIN d_quest_answer a ON a.quest_id = t.idq", rkAnswer, "a.idqa", nullptr},
    {nullptr, "JOIN d_ctrl_2_prof_2_answ l ON l.answer_id = a.idqa", rkChoice, nullptr, nullptr},
};
// These indices must match the order of Levels.
constexpr int LevelCount = 5;
constexpr int QualityLevel = 0;
constexpr int CritLevel = 1;
constexpr int QuestLevel = 2;

QString LevelHash(int Level)
{
    return Levels[Level].Kind == rkChoice ? ChoiceHashSql()
                                          : KeyHashSql(Levels[Level].Kind,
                                                       QString::fromLatin1(Levels[Level].Key));
}

// FROM the Root level's table joined down to Level.
QString FromDownTo(int Root, int Level)
{
    // FromDownTo(CritLevel, 3) gives " FROM d_crit c JOIN d_quest t ON t.crit_id = c.idc JOIN
    // d_quest_answer a ON a.quest_id = t.idq".
    QString from = QStringLiteral(" FROM ") + QString::fromLatin1(Levels[Root].Table);
    for (int i = Root + 1; i <= Level; ++i)
        from += QLatin1Char(' ') + QString::fromLatin1(Levels[i].Join);
    return from;
}

// "SELECT <Owner, >h ..." for every row below the Root level's rows that
// Where picks: the rows of the levels from FirstCounted down, and the scale
// gradations of the levels from FirstScale down. With Owner, each row says
// whose it is (a column of a level at or above FirstCounted and FirstScale)
// and whether it is a scale gradation (part 1) or not (0).
QStringList SubtreeSelects(int Root, int FirstCounted, int FirstScale, const QString& Where,
                           const QString& Owner = QString(), int LastCounted = LevelCount - 1)
{
    // Owner is a column expression such as "c.idc"; without it each select yields h alone.
    const QString owner = Owner.isEmpty() ? QString() : Owner + QStringLiteral(" AS owner, ");
    QStringList selects;
    // LastCounted defaults to the choices; StampCrits stops at the answers because it reads
    // choices separately.
    for (int level = FirstCounted; level <= LastCounted; ++level)
        selects << QStringLiteral("SELECT ") + owner +
                       (Owner.isEmpty() ? QString() : QStringLiteral("0 AS part, ")) +
                       LevelHash(level) + QStringLiteral(" AS h") + FromDownTo(Root, level) +
                       Where;
    // Only the quality and criterion levels carry a scale, so this stops at CritLevel. For a
    // criterion (Root 1, FirstScale 1) its own gradations are counted, not those of its quality
    // above.
    for (int level = std::max(Root, FirstScale); level <= CritLevel; ++level)
        if (Levels[level].ScaleJoin)
            selects << QStringLiteral("SELECT ") + owner +
                           (Owner.isEmpty() ? QString() : QStringLiteral("1 AS part, ")) +
                           KeyHashSql(rkScale, QStringLiteral("s.ids")) + QStringLiteral(" AS h") +
                           FromDownTo(Root, level) + QLatin1Char(' ') +
                           QString::fromLatin1(Levels[level].ScaleJoin) + Where;
    return selects;
}

TSubtreeStamp ReadStamp(TDBCmd& Cmd)
{
    TSubtreeStamp stamp;
    // No row leaves the default stamp.
    if (Cmd.Run())
        stamp = {Cmd.Query->Fields(0).AsInt64(), Cmd.Query->Fields(1).AsInt64()};
    Cmd.Query->Close();
    return stamp;
}

// Work in Transaction (nullptr: a read transaction of its own), a failure
// reported as a command's.
class TDBSubtreeStampCmd : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;
    std::function<void(TDBCmd&)> Work;

    static bool Execute(TFbTransaction* Transaction, const std::function<void(TDBCmd&)>& Work)
    {
        return ExecuteCmd<TDBSubtreeStampCmd>(Transaction,
                                              [&](TDBSubtreeStampCmd& Cmd) { Cmd.Work = Work; });
    }

protected:
    bool DoExecute() override
    {
        // Work runs under RunProtected, so an exception it raises is reported as this command's
        // failure.
        return RunProtected([this] { Work(*this); });
    }
};

void SetStamp(TQmObject* Obj, const QString& Key, const TSubtreeStamp& Stamp)
{
    Obj->SetAsString(Key, Stamp.ToString());
}

TSubtreeStamp StampOf(const TQmObject* Obj, const QString& Key)
{
    return TSubtreeStamp::FromString(Obj->GetAsString(Key));
}

// Reads, for the criteria Where picks below Root (every criterion when
// Where is empty), the stamps of their tasks with the answers and choices
// below (part 0) and of their scales (part 1), and gives them to the
// criteria of Crits (every criterion not met has none: stamps 0).
void StampCrits(TDBCmd& Cmd, const QList<TQmCrit*>& Crits, int Root, const QString& Where,
                int Id)
{
    // Keyed by criterion id: first holds tasks with their answers and choices, second the scales.
    QHash<int, QPair<TSubtreeStamp, TSubtreeStamp>> found;
    const auto read = [&](const QString& Sql) {
        Cmd.SetSQL(Sql);
        // With Where empty the SQL has no :id, so the parameter is set only when present.
        if (Cmd.Query->FindParam(QStringLiteral("id")))
            Cmd.ParamByName(QStringLiteral("id")).SetAsInteger(Id);
        for (bool row = Cmd.Run(); row; row = !Cmd.Query->Eof()) {
            auto& parts = found[Cmd.Query->Fields(0).AsInteger()];
            // Part 1 is a scale row; the choice queries always give 0, so they add to the tasks
            // part.
            TSubtreeStamp& part = Cmd.Query->Fields(1).AsInteger() == 0 ? parts.first : parts.second;
            part += {Cmd.Query->Fields(2).AsInt64(), Cmd.Query->Fields(3).AsInt64()};
            Cmd.Query->Next();
        }
        Cmd.Query->Close();
    };
    // The catalogue's own rows.
    read(QStringLiteral("SELECT owner, part, COUNT(*), SUM(h) FROM (") +
         SubtreeSelects(Root, QuestLevel, CritLevel, Where, QStringLiteral("c.idc"), QuestLevel + 1)
             .join(QStringLiteral(" UNION ALL ")) +
         QStringLiteral(") x GROUP BY owner, part"));
    // The choices: of a part of the catalogue along its answers; of the
    // whole one gathered by answer first (one pass over the table, where a
    // join per row would look each answer up again).
    if (Where.isEmpty())
        read(QStringLiteral("SELECT t.crit_id, 0, SUM(x.n), SUM(x.s) FROM (SELECT l.answer_id, "
                            "COUNT(*) AS n, SUM(") +
             ChoiceHashSql() +
             QStringLiteral(") AS s FROM d_ctrl_2_prof_2_answ l GROUP BY l.answer_id) x JOIN "
                            "d_quest_answer a ON a.idqa = x.answer_id JOIN d_quest t ON t.idq = "
                            "a.quest_id GROUP BY t.crit_id"));
    else
        read(QStringLiteral("SELECT c.idc, 0, COUNT(*), SUM(") + ChoiceHashSql() +
             QStringLiteral(")") + FromDownTo(Root, LevelCount - 1) + Where +
             QStringLiteral(" GROUP BY c.idc"));
    // A criterion the queries did not meet gets default stamps through value(); both keys are set
    // either way, so HeldSubtree counts by stamp rather than by loaded children.
    for (TQmCrit* crit : Crits) {
        const auto parts = found.value(crit->GetAsInteger(KeyId));
        MarkStamped(crit);
        SetStamp(crit, KeyQuestsStamp, parts.first);
        SetStamp(crit, KeyScalesStamp, parts.second);
    }
}

void MarkQuality(TQmQuality* Quality, QList<TQmCrit*>& Crits)
{
    MarkStamped(Quality);
    for (TQmCrit* crit : Quality->Crits)
        Crits << crit;
}

} // namespace

QString TSubtreeStamp::ToString() const
{
    // Rows 3 and Sum 288648 give "3:288648".
    return QString::number(Rows) + QLatin1Char(':') + QString::number(Sum);
}

TSubtreeStamp TSubtreeStamp::FromString(const QString& Text)
{
    const qsizetype colon = Text.indexOf(QLatin1Char(':'));
    // Text without a colon gives the default stamp; a number that does not parse reads as 0.
    if (colon < 0)
        return {};
    return {Text.left(colon).toLongLong(), Text.mid(colon + 1).toLongLong()};
}

TSubtreeStamp RowStamp(const TQmObject* Obj)
{
    if (!Obj)
        return {};
    // typeid matches the exact class only, so any class not listed gets no stamp.
    const std::type_info& cls = typeid(*Obj);
    int kind = 0;
    if (cls == typeid(TQmSection))
        kind = rkSection;
    else if (cls == typeid(TQmQuality))
        kind = rkQuality;
    else if (cls == typeid(TQmCrit))
        kind = rkCrit;
    else if (cls == typeid(TQmQuest))
        kind = rkQuest;
    else if (cls == typeid(TQmQuestAnswer))
        kind = rkAnswer;
    else if (cls == typeid(TQmScale))
        kind = rkScale;
    else
        return {};
    // One row, hashed like its SQL counterpart.
    return {1, KeyHash(kind, Obj->GetAsInteger(KeyId))};
}

bool HasSubtreeStamp(const TQmObject* Obj)
{
    return Obj && Obj->GetAsBoolean(KeySubtreeStamped);
}

void MarkStamped(TQmObject* Obj)
{
    if (Obj)
        Obj->SetAsBoolean(KeySubtreeStamped, true);
}

TSubtreeStamp HeldSubtree(const TQmObject* Obj)
{
    TSubtreeStamp held;
    // Each child counts its own row plus everything below it; the object's own row is never
    // included.
    const auto add = [&held](const auto& List) {
        for (const TQmObject* child : List) {
            held += RowStamp(child);
            held += HeldSubtree(child);
        }
    };
    if (const auto* section = dynamic_cast<const TQmSection*>(Obj)) {
        add(section->Qualities);
    } else if (const auto* quality = dynamic_cast<const TQmQuality*>(Obj)) {
        // A quality holds its criteria and its own scale gradations, matching StoredSubtree's
        // selects for a quality.
        add(quality->Crits);
        add(quality->Scales);
    } else if (const auto* crit = dynamic_cast<const TQmCrit*>(Obj)) {
        // What was not brought into memory counts by its stamp.
        if (crit->GetAsString(KeyQuestsStamp).isEmpty())
            add(crit->Quests);
        else
            held += StampOf(crit, KeyQuestsStamp);
        // StampCritTasks removes these stamps once the tasks or scales are loaded, after which the
        // loaded objects count instead.
        if (crit->GetAsString(KeyScalesStamp).isEmpty())
            add(crit->Scales);
        else
            held += StampOf(crit, KeyScalesStamp);
    } else if (const auto* quest = dynamic_cast<const TQmQuest*>(Obj)) {
        add(quest->Answers);
    } else if (const auto* answer = dynamic_cast<const TQmQuestAnswer*>(Obj)) {
        // An answer's choices are never loaded; only their stamp counts.
        held += StampOf(answer, KeyChoicesStamp);
    }
    return held;
}

TSubtreeStamp StoredSubtree(TDBCmd& Cmd, const TQmObject* Obj)
{
    // Each branch must select what HeldSubtree counts for that class. A section: its qualities and
    // everything below, with the qualities' scales. A quality: its criteria and below, plus its
    // own scales. A criterion: its tasks and below, plus its scales. A task: its answers and their
    // choices, with no scales since the scale loop ends at CritLevel.
    int root = 0;
    int first = 0;
    QString where;
    if (dynamic_cast<const TQmSection*>(Obj)) {
        root = QualityLevel;
        first = QualityLevel;
        where = QStringLiteral(" WHERE q.section_id = :id");
    } else if (dynamic_cast<const TQmQuality*>(Obj)) {
        root = QualityLevel;
        first = CritLevel;
        where = QStringLiteral(" WHERE q.idq = :id");
    } else if (dynamic_cast<const TQmCrit*>(Obj)) {
        root = CritLevel;
        first = QuestLevel;
        where = QStringLiteral(" WHERE c.idc = :id");
    } else if (dynamic_cast<const TQmQuest*>(Obj)) {
        root = QuestLevel;
        first = QuestLevel + 1;
        where = QStringLiteral(" WHERE t.idq = :id");
    } else {
        return {};
    }
    // COALESCE makes an empty subtree read as 0 rows and sum 0, not a NULL sum.
    Cmd.SetSQL(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(h), 0) FROM (") +
               SubtreeSelects(root, first, root, where).join(QStringLiteral(" UNION ALL ")) +
               QStringLiteral(") x"));
    Cmd.ParamByName(QStringLiteral("id")).SetAsInteger(Obj->GetAsInteger(KeyId));
    return ReadStamp(Cmd);
}

void RequireHeldSubtree(TDBCmd& Cmd, const TQmObject* Obj)
{
    // An object never stamped is not checked.
    if (HasSubtreeStamp(Obj) && !(StoredSubtree(Cmd, Obj) == HeldSubtree(Obj)))
        throw EQmError(ChangedElsewhereText);
}

bool StampCatalogue(const TQmSectionList& Sections, TFbTransaction* Transaction)
{
    // Marks every section and quality and collects every criterion before the single StampCrits
    // call.
    return TDBSubtreeStampCmd::Execute(Transaction, [&Sections](TDBCmd& Cmd) {
        QList<TQmCrit*> crits;
        for (TQmSection* section : Sections) {
            MarkStamped(section);
            for (TQmQuality* quality : section->Qualities)
                MarkQuality(quality, crits);
        }
        // With Where empty the whole catalogue is read in one grouped pass; criteria found there
        // but missing from crits are ignored.
        StampCrits(Cmd, crits, CritLevel, QString(), 0);
    });
}

bool StampSection(TQmSection* Section, TFbTransaction* Transaction)
{
    return TDBSubtreeStampCmd::Execute(Transaction, [Section](TDBCmd& Cmd) {
        QList<TQmCrit*> crits;
        MarkStamped(Section);
        for (TQmQuality* quality : Section->Qualities)
            MarkQuality(quality, crits);
        // Root is the quality level so the section filter on q can apply.
        StampCrits(Cmd, crits, QualityLevel, QStringLiteral(" WHERE q.section_id = :id"),
                   Section->GetAsInteger(KeyId));
    });
}

bool StampQuality(TQmQuality* Quality, TFbTransaction* Transaction)
{
    return TDBSubtreeStampCmd::Execute(Transaction, [Quality](TDBCmd& Cmd) {
        QList<TQmCrit*> crits;
        MarkQuality(Quality, crits);
        StampCrits(Cmd, crits, CritLevel, QStringLiteral(" WHERE c.quality_id = :id"),
                   Quality->GetAsInteger(KeyId));
    });
}

bool StampCritTasks(TQmCrit* Crit, bool ScalesRead, TFbTransaction* Transaction)
{
    return TDBSubtreeStampCmd::Execute(Transaction, [Crit, ScalesRead](TDBCmd& Cmd) {
        QHash<int, TSubtreeStamp> choices;
        // One query gives the choice stamp of every answer under the criterion, grouped by answer.
        Cmd.SetSQL(QStringLiteral("SELECT a.idqa, COUNT(*), SUM(") + ChoiceHashSql() +
                   QStringLiteral(")") + FromDownTo(QuestLevel, LevelCount - 1) +
                   QStringLiteral(" WHERE t.crit_id = :id GROUP BY a.idqa"));
        Cmd.ParamByName(QStringLiteral("id")).SetAsInteger(Crit->GetAsInteger(KeyId));
        for (bool row = Cmd.Run(); row; row = !Cmd.Query->Eof()) {
            choices.insert(Cmd.Query->Fields(0).AsInteger(),
                           {Cmd.Query->Fields(1).AsInt64(), Cmd.Query->Fields(2).AsInt64()});
            Cmd.Query->Next();
        }
        Cmd.Query->Close();
        MarkStamped(Crit);
        // With the tasks now loaded, removing the tasks stamp makes HeldSubtree count them
        // instead.
        Crit->Delete(KeyQuestsStamp);
        for (TQmQuest* quest : Crit->Quests) {
            MarkStamped(quest);
            for (TQmQuestAnswer* answer : quest->Answers)
                SetStamp(answer, KeyChoicesStamp, choices.value(answer->GetAsInteger(KeyId)));
        }
        // Scales already loaded need no stamp; HeldSubtree then counts them directly.
        if (ScalesRead) {
            Crit->Delete(KeyScalesStamp);
            return;
        }
        // Only the criterion's own gradations (owner_kind 1) belong to its scales part.
        Cmd.SetSQL(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(") +
                   KeyHashSql(rkScale, QStringLiteral("s.ids")) +
                   QStringLiteral("), 0) FROM d_scale s WHERE s.owner_kind = 1 AND s.owner_id = "
                                  ":id"));
        Cmd.ParamByName(QStringLiteral("id")).SetAsInteger(Crit->GetAsInteger(KeyId));
        SetStamp(Crit, KeyScalesStamp, ReadStamp(Cmd));
    });
}
