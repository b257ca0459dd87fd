/*
 * Re-reads parts of the catalogue model from the database, and through ReadStamped stamps what was
 * read within the same read transaction. Each Read*Again first empties the object's child lists
 * and sets its read flags, which tell the read command what to load. ReadQualityScaleAgain passes
 * no transaction and takes no stamp. ScaleRangeText and CompareScaleMarks give the text and the
 * order of scale gradations.
 */
#include "app/catalogue/uQualityCatalogue.h"

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsSubtree.h"
#include "foundation/uObjects.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmKeys.h"

#include <functional>

namespace {

// Read, then the stamps of what it read (uDBObjectsSubtree.h), in one read
// transaction: the stamps are of what was read.
bool ReadStamped(const std::function<bool(TFbTransaction*)>& Read,
                 const std::function<bool(TFbTransaction*)>& Stamp)
{
    TFbTransaction transaction(DefaultDatabase);
    transaction.Params = ReadTransactionParams();
    // && short-circuits, so a failed read skips the stamp; the result is false in either case.
    const bool read = Read(&transaction) && Stamp(&transaction);
    // Commits only if the transaction is still open. A failed commit is swallowed and does not
    // change the result, because only reads were done.
    if (transaction.InTransaction()) {
        try {
            transaction.Commit();
        } catch (const EQmError&) {
            // Nothing was written: what was read stays read.
        }
    }
    return read;
}

} // namespace

bool ReadCatalogue(TQmSectionList* Sections)
{
    return ReadStamped(
        [Sections](TFbTransaction* T) { return TDBSectionsReadCmd::Execute(Sections, T); },
        [Sections](TFbTransaction* T) { return StampCatalogue(*Sections, T); });
}

bool ReadCritAgain(TQmCrit* Crit, TQmQuality* Quality, bool Scales)
{
    if (!Crit)
        return false;
    // Emptied before Crit->Quests because this list borrows the criterion's tasks and must not
    // keep pointers to tasks that are freed.
    if (Quality)
        Quality->AllQuests.Clear();
    Crit->Quests.Clear();
    Crit->Scales.Clear();
    // These flags tell the read command what to load: tasks always, and the scale only when Scales
    // is true.
    Crit->SetAsBoolean(KeyReadQuests, true);
    Crit->SetAsBoolean(KeyReadScales, Scales);
    return ReadStamped([Crit](TFbTransaction* T) { return TDBCritReadCmd::Execute(Crit, T); },
                       [Crit, Scales](TFbTransaction* T) {
                           return StampCritTasks(Crit, Scales, T);
                       });
}

bool ReadCritsAgain(TQmQuality* Quality, bool Scales)
{
    if (!Quality)
        return false;
    bool read = true;
    // read is on the right of &&, so every criterion is still read after a failure; for example,
    // the results true, false, true give false.
    for (TQmCrit* crit : Quality->Crits)
        read = ReadCritAgain(crit, Quality, Scales) && read;
    return read;
}

bool ReadQualityAgain(TQmQuality* Quality)
{
    if (!Quality)
        return false;
    Quality->AllQuests.Clear();
    Quality->Crits.Clear();
    Quality->Scales.Clear();
    Quality->SetAsBoolean(KeyReadCrits, true);
    Quality->SetAsBoolean(KeyReadScales, true);
    return ReadStamped(
        [Quality](TFbTransaction* T) { return TDBQualityReadCmd::Execute(Quality, T); },
        [Quality](TFbTransaction* T) { return StampQuality(Quality, T); });
}

bool ReadQualityScaleAgain(TQmQuality* Quality)
{
    if (!Quality)
        return false;
    Quality->Scales.Clear();
    Quality->SetAsBoolean(KeyReadCrits, false);
    Quality->SetAsBoolean(KeyReadScales, true);
    // Unlike the other re-reads, this one passes no transaction and takes no stamp.
    return TDBQualityReadCmd::Execute(Quality, nullptr);
}

bool ReadSectionAgain(TQmSection* Section)
{
    if (!Section)
        return false;
    Section->Qualities.Clear();
    return ReadStamped(
        [Section](TFbTransaction* T) { return TDBSectionReadCmd::Execute(Section, T); },
        [Section](TFbTransaction* T) { return StampSection(Section, T); });
}

QString ScaleRangeText(const TQmScale* Scale)
{
    if (!Scale)
        return QString();
    // The marks are inserted as their stored strings; a null Scale gives an empty string.
    return QStringLiteral("от ") + Scale->GetAsString(KeyMarkFrom) + QStringLiteral(" до ") +
           Scale->GetAsString(KeyMarkTo);
}

int CompareScaleMarks(const TQmScale* Scale1, const TQmScale* Scale2)
{
    // Neither pointer may be null. Only MARK_FROM is compared, so gradations with the same start
    // and different ends compare as 0.
    const double mark1 = Scale1->GetAsFloat(KeyMarkFrom);
    const double mark2 = Scale2->GetAsFloat(KeyMarkFrom);
    if (mark1 > mark2)
        return 1;
    return mark1 < mark2 ? -1 : 0;
}
