#pragma once

// The fixture of the tests of the group cards and summary cards: a small
// catalogue, three groups and four levels with recorded answers in a fresh
// database, read as a report action reads them. Every figure the tests
// expect is worked out by hand from the rows below.
//
// Catalogue (section 1 "Раздел"); colours are Windows colour values:
//   Q1 "Качество 1" (1): высокий [3, 4] 0x00C000, средний [1.5, 2.999]
//      0x00C0C0, низкий [0, 1.499] 0x0000C0
//     C1 "Критерий 1" (11): one task, answers marked 0..4 (ids 1100..1104,
//        id = 1100 + mark); высокий [3, 4], средний [2, 2.999], низкий [0, 1.999]
//     C2 "Критерий 2" (12): one task, answers 0..4 (1200 + mark); высокий
//        [4, 4], средний [2, 3.999], низкий [0, 1.999]
//   Q2 "Качество 2" (2): the same three gradations as Q1
//     C3 "Критерий 3" (21): one task, answers 0..1; a scale of two
//        gradations only (its quality has three)
//   Q3 "Качество 3" (3): "ниже нуля" [-2, -0.5] 0x808080
//     C4 "Критерий 4" (31): one task, answers marked -2, -1, 0 (3100..3102):
//        best mark 0; "минус" [-2, -1] 0x808080
// Groups: G1 "Солнышко" (1): P1 Иванова Анна (101), P2 Петров Борис (102),
//         P3 Сидоров Вадим (103, no answers at all);
//         G2 "Радуга" (2): P4 Орлова Галина (104), P5 Зайцев Денис (105);
//         G3 "Ромашка" (3): no children.
// Levels: K1 "Год" (201) over K1a "Начало" (202) and K1b "Конец" (203);
//         K2 "Итог" (204), top-level, no answers at all.
// Chosen marks (one task per criterion, so a criterion's grade at an
// elementary level is the mark; at K1 the grade query averages K1a and K1b
// over the levels the child has answers on):
//          K1a      K1b      K1 (grade query)
//   P1   C1 4 C2 3  C1 4 C2 4  C1 4   C2 3.5   (and C4 -2 at K1a)
//   P2   C1 1 C2 1  C1 3 C2 4  C1 2   C2 2.5
//   P4   C1 0 C2 2  C1 3 C2 3  C1 1.5 C2 2.5
//   P5   C1 0 C2 1  C1 2 C2 1  C1 1   C2 1
//
// Read checks, as a report's options would: the section, Q1 with C1 and C2,
// Q2 (C3 not: Q2 has no checked criterion), not Q3 nor C4; G1 and G2 with
// all their children, not G3; every level.

#include "foundation/uObjects.h"
#include "tests/support/QmTestDatabase.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <memory>

class TQmGroupCardsFixture
{
public:
    // Writes the rows into a fresh database and reads the lists.
    TQmGroupCardsFixture();

    // Empties the lists and reads them afresh with the checks above (the
    // cards change the lists).
    void Read();

    // The object of the lists with this "ID" (levels at any depth).
    TQmObject& Section(int Id);
    TQmQuality& Quality(int Id);
    TQmCrit& Crit(int Id);
    TQmGroup& Group(int Id);
    TQmControl& Level(int Id);
    void Check(TQmObject& Object, bool Checked);

    TQmTestDatabase Db;
    TQmSectionList Sections;
    TQmGroupList Groups;
    TQmControlList Controls;
};

// Builds the fixture on first use and reads it afresh on every later use, so
// a test program builds its database once.
class TQmGroupCardsFixtureHolder
{
public:
    TQmGroupCardsFixture& Get();
    void Reset() { m_fixture.reset(); }

private:
    std::unique_ptr<TQmGroupCardsFixture> m_fixture;
};

// Checks every section, quality, criterion, group, child and level, as the
// options of a report would.
void QmCheckAll(TQmSectionList& Sections, TQmGroupList& Groups, TQmControlList& Controls);

// What a saved document holds: its paragraphs outside tables (empty ones
// left out) with "<table n>" where table n stands, and each table's cells
// row by row, "|" between cells; a cell is its text, followed by
// "[columns x rows]" when merged, and "^" when covered by a merge.
struct TQmDocContent
{
    QStringList Flow;
    QList<QStringList> Tables;
};

// Loads Stream into a fresh document and reads it.
TQmDocContent QmDocContent(const QByteArray& Stream);

// The font colour of the text and the background (invalid: none) of cell
// (Row, Col) of table n of a saved document.
QColor QmCellFontColor(const QByteArray& Stream, int Table, int Row, int Col);
QColor QmCellBackground(const QByteArray& Stream, int Table, int Row, int Col);

// Renders the saved document into a PDF file; true when a PDF came out.
bool QmRendersToPdf(const QByteArray& Stream, const QString& FileName);
