/*
 * Turns the checked levels of a level list into nested header elements and records, for each level
 * that gets figures, where those figures go. AddLevels walks the list recursively and takes an
 * Append callback, so the same walk can attach top-level elements either to a root list or under a
 * parent element. Nested levels always attach to their own parent's element. Whether a level with
 * checked child levels gets its own figure columns depends on the "AvgShow" setting, read once per
 * build.
 */
#include "reports/generators/uRVGeneratorsLevelTree.h"

#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "reports/generators/uRVGeneratorsHeaders.h"
#include "reports/uRVGenerators.h"

#include <functional>
#include <memory>

namespace {

using TAppend = std::function<TGroupmentElement*(std::unique_ptr<TGroupmentElement>)>;

void AddLevels(const TQmControlList& Controls, const TAppend& Append, TLevelOwnColumns Own,
               bool AvgShow, std::vector<TLevelEntry>& Entries)
{
    for (const TQmControl* level : Controls) {
        if (!TGeneratorUtils::IsChecked(*level))
            continue;
        // The level's element is added before its children are walked, so the child elements nest
        // under it and come before any figure elements added after the recursion.
        TGroupmentElement* element = Append(std::make_unique<TGroupmentElement>(*level, nullptr));
        if (TGeneratorUtils::CountChecked(level->Controls) == 0) {
            // A leaf's own element takes its figures, so its entry is pushed at once, ahead of any
            // later siblings.
            Entries.push_back({level, element, nullptr});
            continue;
        }
        AddLevels(
            level->Controls,
            [element](std::unique_ptr<TGroupmentElement> Child) {
                return element->AddChild(std::move(Child));
            },
            Own, AvgShow, Entries);
        // Without "AvgShow", a level with checked child levels gets no figure element and no entry
        // of its own.
        if (!AvgShow)
            continue;
        const QString title = level->GetAsString(KeyTitle);
        if (Own == TLevelOwnColumns::LevelAndDynamics) {
            TGroupmentElement* figures = element->AddChild(QStringLiteral("Уровень ") + title);
            // The parent's entry is pushed only after the recursion, so it follows the entries of
            // all its descendants.
            Entries.push_back({level, figures, element->AddChild(QStringLiteral("Динамика"))});
        } else {
            TGroupmentElement* figures = element->AddChild(*level);
            // The element is built from the level's record, then retitled so that it heads the
            // average column instead of the level.
            figures->Data().SetAsString(KeyTitle, QStringLiteral("Средний балл"));
            Entries.push_back({level, figures, nullptr});
        }
    }
}

bool AvgShowOn()
{
    return TGeneratorUtils::UserFlag(QStringLiteral("AvgShow"));
}

} // namespace

std::vector<TLevelEntry> BuildLevelTree(const TQmControlList& Controls, TGroupmentElemList& Roots,
                                        TLevelOwnColumns Own)
{
    std::vector<TLevelEntry> entries;
    AddLevels(
        Controls,
        [&Roots](std::unique_ptr<TGroupmentElement> Root) { return Roots.Add(std::move(Root)); },
        Own, AvgShowOn(), entries);
    return entries;
}

std::vector<TLevelEntry> BuildLevelTree(const TQmControlList& Controls, TGroupmentElement& Parent,
                                        TLevelOwnColumns Own)
{
    std::vector<TLevelEntry> entries;
    AddLevels(
        Controls,
        [&Parent](std::unique_ptr<TGroupmentElement> Child) {
            return Parent.AddChild(std::move(Child));
        },
        Own, AvgShowOn(), entries);
    return entries;
}
