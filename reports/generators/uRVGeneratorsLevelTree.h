#pragma once

// The checked diagnostic levels as part of a header tree (module
// uRVGenerators): the summary cards put them across or down their tables,
// the group card with group averages under every criterion and quality.
//
// Each checked level of Controls, in list order, is an element holding a copy
// of the level's record; the elements of its checked child levels stand
// under it, and, with the user setting "AvgShow" on, the elements of the
// level's own figures follow them. The entries come in the order of
// TGeneratorUtils::CollectCheckedControls (a level after its checked
// descendants, only with "AvgShow"), so entry k holds the figures of level
// index k of the report tables.

#include "foundation/uObjects.h"

#include <vector>

class TGroupmentElement;
class TGroupmentElemList;

// One entry of the level list: the level, the element that receives its
// figures and, for a level with checked child levels, its dynamics element
// (nullptr when the tree has none).
struct TLevelEntry
{
    const TQmControl* Level = nullptr;
    TGroupmentElement* Figures = nullptr;
    TGroupmentElement* Dynamics = nullptr;
};

// What a level with checked child levels gets after them with "AvgShow".
enum class TLevelOwnColumns
{
    // "Уровень " + its title (its figures), then "Динамика" (summary cards).
    LevelAndDynamics,
    // A copy of its record titled "Средний балл" (its figures; group card).
    Average
};

// Appends the level tree of Controls as roots of Roots, or below Parent, and
// returns its entries. A level without checked child levels is a leaf and
// receives its own figures.
std::vector<TLevelEntry> BuildLevelTree(const TQmControlList& Controls, TGroupmentElemList& Roots,
                                        TLevelOwnColumns Own);
std::vector<TLevelEntry> BuildLevelTree(const TQmControlList& Controls, TGroupmentElement& Parent,
                                        TLevelOwnColumns Own);
