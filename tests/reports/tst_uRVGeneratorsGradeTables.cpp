// The grade tables of the group reports: the text of a grade on a scale, the
// null rule of averages, the nine tables of a quality and the section row on
// a small fixture whose every figure is computed by hand below, the two
// gradation warnings, the error box, and failed reads.
//
// The fixture (a database holding the catalogue; the grade rows are given in
// memory unless a test reads them from the database):
//   quality "Качество" (checked), scale H [3, 4], M [2, 2.999], L [1, 1.999]
//     crit C1 "Критерий 1" (checked): tasks {0, 1, 3} and {0, 2}, best mark 3;
//        scale H [4, 6], M [2, 3.999], L [0, 1.999]
//     crit C2 "Критерий 2" (checked): task {0, 3, 4}, best mark 4;
//        scale H [3, 4], M [1, 2.999], L [0, 0.999]
//     crit C3 "Критерий 3" (unchecked): task {1}, 3 gradations
//   children P1, P2, P3 of one group; levels K1, K2 (top-level, checked)
//   grade rows: P1 C1 K1 5, P1 C2 K1 3, P2 C1 K1 2, P2 C2 K1 NoMark;
//   P3 has no row, K2 has no row (no answers at all).

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "reports/generators/uRVGeneratorsGradeTables.h"
#include "reports/uRVGenerators.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

namespace {

constexpr double NM = NoMark;

// The user settings and the terms of the warnings, as the sample has them.
class TGlobals : public TQmSettingsScope
{
public:
    TGlobals()
    {
        const QStringList terms = {"Scaleses=Шкалы",
                                   "Scales6=Шкале",
                                   "Scales6_low=шкале",
                                   "Quality2_low=интегративного показателя",
                                   "Qualities2_low=интегративных показателей",
                                   "Crits2_low=критериев"};
        for (const QString& line : terms)
            Terms.SetAsString(line.section(QLatin1Char('='), 0, 0),
                              line.section(QLatin1Char('='), 1));
    }
    void Set(const char* Name, bool Value) { User.SetAsBoolean(QString::fromLatin1(Name), Value); }
};

// The fixture's catalogue, group and levels in a fresh database. Tests add or
// change rows before Read.
class TFixture
{
public:
    explicit TFixture(double Crit2Best = 4)
    {
        QStringList sql = {
            "INSERT INTO d_section (ids, title, order_position) VALUES (1, 'Раздел', 100)",
            "INSERT INTO d_quality (idq, section_id, title, order_position) "
            "VALUES (1, 1, 'Качество', 100)",
            "INSERT INTO d_crit (idc, quality_id, title, order_position) "
            "VALUES (11, 1, 'Критерий 1', 100)",
            "INSERT INTO d_crit (idc, quality_id, title, order_position) "
            "VALUES (12, 1, 'Критерий 2', 200)",
            "INSERT INTO d_crit (idc, quality_id, title, order_position) "
            "VALUES (13, 1, 'Критерий 3', 300)",
            "INSERT INTO d_quest (idq, crit_id, order_position) VALUES (111, 11, 100)",
            "INSERT INTO d_quest (idq, crit_id, order_position) VALUES (112, 11, 200)",
            "INSERT INTO d_quest (idq, crit_id, order_position) VALUES (121, 12, 100)",
            "INSERT INTO d_quest (idq, crit_id, order_position) VALUES (131, 13, 100)",
            "INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (1111, 111, 0)",
            "INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (1112, 111, 1)",
            "INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (1113, 111, 3)",
            "INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (1121, 112, 0)",
            "INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (1122, 112, 2)",
            "INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (1211, 121, 0)",
            "INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (1311, 131, 1)",
            "INSERT INTO d_group (idg, title) VALUES (1, 'Группа')",
            "INSERT INTO d_control (idc, title, order_position, idc_parent) "
            "VALUES (201, 'K1', 100, 0)",
            "INSERT INTO d_control (idc, title, order_position, idc_parent) "
            "VALUES (202, 'K2', 200, 0)",
        };
        for (int p = 101; p <= 103; ++p) {
            sql.append(QStringLiteral("INSERT INTO d_profile (idp, last_name) VALUES (%1, 'P%2')")
                           .arg(p)
                           .arg(p - 100));
            sql.append(QStringLiteral(
                           "INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, %1)")
                           .arg(p));
        }
        for (const QString& statement : sql)
            Add(statement);
        Add(QStringLiteral("INSERT INTO d_quest_answer (idqa, quest_id, mark) "
                           "VALUES (1212, 121, :m)"),
            {Crit2Best == 4 ? 3.0 : Crit2Best});
        Add(QStringLiteral("INSERT INTO d_quest_answer (idqa, quest_id, mark) "
                           "VALUES (1213, 121, :m)"),
            {Crit2Best});
        Scales(1, 0, {{3, 4}, {2, 2.999}, {1, 1.999}});
        Scales(11, 1, {{4, 6}, {2, 3.999}, {0, 1.999}});
        Scales(12, 1, {{3, 4}, {1, 2.999}, {0, 0.999}});
        Scales(13, 1, {{2, 3}, {1, 1.999}, {0, 0.999}});
    }

    // Gradations of an owner, stored lowest first (reads order them).
    void Scales(int Owner, int Kind, const QList<QPair<double, double>>& Bounds)
    {
        for (int i = static_cast<int>(Bounds.size()) - 1; i >= 0; --i)
            Add(QStringLiteral("INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, "
                               "mark_to, description) VALUES (:id, :o, :k, :f, :t, :d)"),
                {m_scaleId++, Owner, Kind, Bounds[i].first, Bounds[i].second,
                 QStringLiteral("градация %1").arg(i)});
    }

    // A statement run by Read, in one transaction with all the others.
    void Add(const QString& Sql, const QVariantList& Params = {})
    {
        m_statements.append({Sql, Params});
    }

    // Reads everything as a report action does and checks what the fixture
    // checks: the section, every quality, C1 and C2, the top-level levels.
    bool Read()
    {
        TFbTransaction transaction(Db.Database());
        TFbQuery query(&transaction);
        for (const auto& [sql, params] : m_statements) {
            query.SetSQL(sql);
            for (int i = 0; i < params.size(); ++i)
                query.Params(i).SetAsVariant(params.at(i));
            query.ExecSQL();
        }
        transaction.Commit();
        Group.SetAsInteger(KeyId, 1);
        Group.SetAsBoolean(KeyReadProfiles, true);
        if (!TDBSectionsReadCmd::Execute(&Sections, nullptr) ||
            !TDBControlsReadCmd::Execute(&Controls, 0) || !TDBGroupReadCmd::Execute(&Group))
            return false;
        for (TQmSection* section : Sections) {
            section->SetAsBoolean(KeyChecked, true);
            for (TQmQuality* quality : section->Qualities) {
                quality->SetAsBoolean(KeyChecked, true);
                for (TQmCrit* crit : quality->Crits)
                    crit->SetAsBoolean(KeyChecked, crit->GetAsInteger(KeyId) != 13);
            }
        }
        for (TQmControl* control : Controls)
            control->SetAsBoolean(KeyChecked, true);
        // The children in the order the grade rows assume.
        return Group.Profiles.Count() == 3 && Group.Profiles.Items(2)->GetAsInteger(KeyId) == 103;
    }

    TQmQuality& Quality() { return *Sections.First()->Qualities.First(); }
    TQualityReportData& Data() { return Quality().ReportData; }
    TQmObject* Find(const QString& Title)
    {
        for (TQmSection* section : Sections)
            for (TQmQuality* quality : section->Qualities) {
                if (quality->GetAsString(KeyTitle) == Title)
                    return quality;
                for (TQmCrit* crit : quality->Crits)
                    if (crit->GetAsString(KeyTitle) == Title)
                        return crit;
            }
        return nullptr;
    }

    TQmTestDatabase Db;
    TQmSectionList Sections;
    TQmGroup Group;
    TQmControlList Controls;

private:
    int m_scaleId = 1;
    QList<QPair<QString, QVariantList>> m_statements;
};

// The preparation with its grade rows given in memory; what it asked the
// grade query for is kept.
class TMemoryTables : public TGradeTables
{
public:
    TMemoryTables(TFixture& Fixture, QList<QVariantList> Rows)
        : TGradeTables(Fixture.Sections, Fixture.Group, Fixture.Controls), m_rows(std::move(Rows))
    {}
    QString Asked;

protected:
    bool ReadGrades(const TQmObjectList& Crits, const TQmObjectList& Profiles,
                    const TQmObjectList& Controls, int CalcType, TQmObjectList& Rows) override
    {
        Asked = GetIdListText(&Crits) + GetIdListText(&Profiles) + GetIdListText(&Controls) +
                QString::number(CalcType);
        for (const QVariantList& values : m_rows) {
            TQmObject* row = Rows.Add(std::make_unique<TQmObject>());
            row->SetAsString(KeyProfile, values[0].toString());
            row->SetAsString(KeyCrit, values[1].toString());
            row->SetAsString(KeyCtrl, values[2].toString());
            row->SetAsFloat(KeyGrade, values[3].toDouble());
        }
        return true;
    }

private:
    QList<QVariantList> m_rows;
};

const QList<QVariantList> FixtureRows = {
    {101, 11, 201, 5.0},
    {101, 12, 201, 3.0},
    {102, 11, 201, 2.0},
    {102, 12, 201, NM},
};

// Compares arrays of doubles to a few decimals (the expected values are
// fractions such as 700 / 9).
bool Near(double A, double B)
{
    return A == B || std::abs(A - B) < 1e-9;
}

QString Text(const std::vector<double>& Values)
{
    QStringList parts;
    for (const double v : Values)
        parts.append(v == NM ? QStringLiteral("NM") : QString::number(v, 'g', 12));
    return parts.join(QLatin1Char(' '));
}

// Empty when Actual equals Expected (to rounding), else what differs.
QString Differs(const std::vector<double>& Actual, const std::vector<double>& Expected,
                const char* What)
{
    bool same = Actual.size() == Expected.size();
    for (size_t i = 0; same && i < Actual.size(); ++i)
        same = Near(Actual[i], Expected[i]);
    return same ? QString()
                : QStringLiteral("%1: %2, expected %3")
                      .arg(QString::fromLatin1(What), Text(Actual), Text(Expected));
}

// QVERIFY of Differs (variadic: the expected rows are braced lists).
#define COMPARE_ROW(...)                                                                           \
    do {                                                                                           \
        const QString differs = Differs(__VA_ARGS__);                                              \
        QVERIFY2(differs.isEmpty(), qPrintable(differs));                                          \
    } while (false)

bool IsFinite(const TQualityReportData& Data)
{
    const auto finite3 = [](const T3DArrDouble& A) {
        for (const auto& plane : A)
            for (const auto& row : plane)
                for (const double v : row)
                    if (!std::isfinite(v))
                        return false;
        return true;
    };
    const auto finite2 = [](const T2DArrDouble& A) {
        for (const auto& row : A)
            for (const double v : row)
                if (!std::isfinite(v))
                    return false;
        return true;
    };
    return finite3(Data.Grades) && finite3(Data.CritLevel) && finite3(Data.ChildLevel) &&
           finite2(Data.Level) && finite3(Data.CritGradationStats) && finite2(Data.GradationStats);
}

} // namespace

class TestRVGeneratorsGradeTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QmFormInfo().Hide(); }

    void ScaleCellText_data()
    {
        QTest::addColumn<bool>("showMarks");
        QTest::addColumn<bool>("withScales");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("color");
        // Gradations: "высокий" [3, 4] colour 0xFF, "средний" [2, 2.999]
        // colour 0xFF00, and "нет оценки" holding only NoMark, colour 0x808080.
        QTest::newRow("description") << false << true << 2.5 << "средний" << 0xFF00;
        QTest::newRow("marks 2,5") << true << true << 2.5 << "2,5" << 0xFF00;
        QTest::newRow("marks 3") << true << true << 3.0 << "3" << 0xFF;
        QTest::newRow("none") << false << true << 5.0 << "" << 0;
        QTest::newRow("marks none") << true << true << 5.0 << "5" << 0;
        QTest::newRow("NoMark") << false << true << NM << "нет оценки" << 0x808080;
        QTest::newRow("marks NoMark") << true << true << NM << "нет оценки" << 0x808080;
        QTest::newRow("no scales") << false << false << 2.5 << "2,5" << 0;
        QTest::newRow("no scales 2,125") << false << false << 2.125 << "2,13" << 0;
        QTest::newRow("no scales NoMark") << true << false << NM << "" << 0;
    }
    void ScaleCellText()
    {
        QFETCH(bool, showMarks);
        QFETCH(bool, withScales);
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(int, color);

        TGlobals globals;
        globals.Set("ShowMarks", showMarks);
        TQmScaleList scales;
        const auto add = [&scales](double From, double To, const char* Text, int Color) {
            TQmScale* scale = scales.Add(std::make_unique<TQmScale>());
            scale->SetAsFloat(KeyMarkFrom, From);
            scale->SetAsFloat(QStringLiteral("MARK_TO"), To);
            scale->SetAsString(KeyDescription, QString::fromUtf8(Text));
            scale->SetAsInteger(KeyColor, Color);
        };
        add(3, 4, "высокий", 0xFF);
        add(2, 2.999, "средний", 0xFF00);
        add(NM, NM, "нет оценки", 0x808080);

        QString shown = QStringLiteral("old");
        int shownColor = -1;
        const TQmScale* gradation =
            ::ScaleCellText(withScales ? &scales : nullptr, shown, shownColor, value);
        QCOMPARE(shown, text);
        QCOMPARE(shownColor, color);
        QCOMPARE(gradation != nullptr, color != 0);
    }

    void CountAvgValue_data()
    {
        QTest::addColumn<bool>("considerNull");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("after");
        QTest::addColumn<int>("count");
        QTest::newRow("value") << false << 2.5 << 2.5 << 1;
        QTest::newRow("zero") << false << 0.0 << 0.0 << 1;
        QTest::newRow("NoMark left out") << false << NM << 0.0 << 0;
        QTest::newRow("NoMark as 0") << true << NM << 0.0 << 1;
    }
    void CountAvgValue()
    {
        QFETCH(bool, considerNull);
        QFETCH(double, value);
        QFETCH(double, after);
        QFETCH(int, count);
        TGlobals globals;
        globals.Set("ConsiderNullAvgValues", considerNull);
        int n = 0;
        ::CountAvgValue(value, n);
        QCOMPARE(value, after);
        QCOMPARE(n, count);
    }

    void AllTables_data()
    {
        QTest::addColumn<bool>("considerNull");
        QTest::addColumn<bool>("avgMarks");
        QTest::newRow("null left out, sums") << false << false;
        QTest::newRow("null left out, averages") << false << true;
        QTest::newRow("null as 0, sums") << true << false;
        QTest::newRow("null as 0, averages") << true << true;
    }
    void AllTables()
    {
        QFETCH(bool, considerNull);
        QFETCH(bool, avgMarks);
        TGlobals globals;
        globals.Set("ConsiderNullAvgValues", considerNull);
        globals.Set("AvgMarks", avgMarks);
        TFixture fixture;
        QVERIFY(fixture.Read());
        // The quality's scale given out of order: the preparation sorts it.
        fixture.Quality().Scales.Exchange(0, 2);
        TMemoryTables tables(fixture, FixtureRows);
        T2DArrDouble row;
        TQmRecordingPresenter presenter;
        QVERIFY(tables.PrepareSectionReport(row));
        QVERIFY(presenter.Shown.isEmpty());

        // Asked for C1 and C2, all three children, K1 and K2.
        QCOMPARE(tables.Asked, QStringLiteral(";11;12;;101;102;103;;201;202;") +
                                   QString::number(avgMarks ? 1 : 0));
        const TQualityReportData& d = fixture.Data();
        QVERIFY(IsFinite(d));

        // 0: child x crit x level; P3 and K2 have no rows and give 0.
        COMPARE_ROW(d.Grades[0][0], {5, 0}, "P1 C1");
        COMPARE_ROW(d.Grades[0][1], {3, 0}, "P1 C2");
        COMPARE_ROW(d.Grades[1][0], {2, 0}, "P2 C1");
        COMPARE_ROW(d.Grades[1][1], {NM, 0}, "P2 C2");
        COMPARE_ROW(d.Grades[2][0], {0, 0}, "P3 C1");
        COMPARE_ROW(d.Grades[2][1], {0, 0}, "P3 C2");

        // 1: crit x level x [sum, average, % of best mark, change].
        // C1 K1: 5 + 2 + 0 = 7 over 3 children, 7/3 of 3 is 700/9 %; K2: 0,
        // change 0 - 700/9.
        COMPARE_ROW(d.CritLevel[0][0], {7, 7.0 / 3, 700.0 / 9, NM}, "1 C1 K1");
        COMPARE_ROW(d.CritLevel[0][1], {0, 0, 0, -700.0 / 9}, "1 C1 K2");
        if (!considerNull) {
            // C2 K1: 3 + 0 over 2 (P2's NoMark left out) = 1.5, of 4 = 37.5 %.
            COMPARE_ROW(d.CritLevel[1][0], {3, 1.5, 37.5, NM}, "1 C2 K1");
            COMPARE_ROW(d.CritLevel[1][1], {0, 0, 0, -37.5}, "1 C2 K2");
        } else {
            // C2 K1: 3 + 0 + 0 over 3 = 1, of 4 = 25 %.
            COMPARE_ROW(d.CritLevel[1][0], {3, 1, 25, NM}, "1 C2 K1");
            COMPARE_ROW(d.CritLevel[1][1], {0, 0, 0, -25}, "1 C2 K2");
        }

        // 2: child x level x [sum, average over the crits, NoMark, NoMark].
        COMPARE_ROW(d.ChildLevel[0][0], {8, 4, NM, NM}, "2 P1 K1");
        COMPARE_ROW(d.ChildLevel[0][1], {0, 0, NM, NM}, "2 P1 K2");
        // P2 K1: 2 and NoMark: 2 / 1, or 2 / 2 with NoMark as 0.
        COMPARE_ROW(d.ChildLevel[1][0], {2, considerNull ? 1.0 : 2.0, NM, NM}, "2 P2 K1");
        COMPARE_ROW(d.ChildLevel[2][0], {0, 0, NM, NM}, "2 P3 K1");

        // 3: level x [0, average of the averages, of the percentages, change].
        if (!considerNull) {
            // (7/3 + 1.5) / 2 = 23/12; (700/9 + 37.5) / 2 = 2075/36.
            COMPARE_ROW(d.Level[0], {0, 23.0 / 12, 2075.0 / 36, NM}, "3 K1");
            COMPARE_ROW(d.Level[1], {0, 0, 0, -2075.0 / 36}, "3 K2");
        } else {
            // (7/3 + 1) / 2 = 5/3; (700/9 + 25) / 2 = 925/18.
            COMPARE_ROW(d.Level[0], {0, 5.0 / 3, 925.0 / 18, NM}, "3 K1");
            COMPARE_ROW(d.Level[1], {0, 0, 0, -925.0 / 18}, "3 K2");
        }

        // 4: crit x gradation x level (gradations H, M, L).
        // C1 K1: 5 in H, 2 in M, 0 in L; K2: three 0 in L.
        QCOMPARE(d.CritGradations[0], T2DArrInteger({{1, 0}, {1, 0}, {1, 3}}));
        // C2 K1: 3 in H, NoMark nowhere, 0 in L; K2: three 0 in L.
        QCOMPARE(d.CritGradations[1], T2DArrInteger({{1, 0}, {0, 0}, {1, 3}}));

        // 5: crit x level x [n, n/g, % of the largest count, change, share of
        // H and M, change].
        // C1 K1: 3 children, 1 per gradation, largest 1: 100 %; H + M 2 of 3.
        COMPARE_ROW(d.CritGradationStats[0][0], {3, 1, 100, NM, 200.0 / 3, NM}, "5 C1 K1");
        // C1 K2: 3, 1, largest 3: 100/3 %, change 100/3 - 100; H + M 0.
        COMPARE_ROW(d.CritGradationStats[0][1], {3, 1, 100.0 / 3, -200.0 / 3, 0, -200.0 / 3},
                    "5 C1 K2");
        // C2 K1: 2 children, 2/3 per gradation, largest 1: 200/3 %; H 1 of 2.
        COMPARE_ROW(d.CritGradationStats[1][0], {2, 2.0 / 3, 200.0 / 3, NM, 50, NM}, "5 C2 K1");
        COMPARE_ROW(d.CritGradationStats[1][1], {3, 1, 100.0 / 3, -100.0 / 3, 0, -50}, "5 C2 K2");
        // 6: sized like 5, zero.
        QCOMPARE(d.CritGradationSpare, T3DArrDouble(2, T2DArrDouble(2, std::vector<double>(6))));

        // 7: gradation x level of the quality's scale by the children's
        // averages; P3's 0 and every average at K2 (0) lie in no gradation.
        // K1: P1 4 in H; P2 2 in M, or 1 in L with NoMark as 0.
        if (!considerNull)
            QCOMPARE(d.Gradations, T2DArrInteger({{1, 0}, {1, 0}, {0, 0}}));
        else
            QCOMPARE(d.Gradations, T2DArrInteger({{1, 0}, {0, 0}, {1, 0}}));

        // 8: level x 6. K1: 2 children, 2/3 per gradation, largest 1; H + M
        // 2 of 2, or 1 of 2. K2: nobody in a gradation.
        COMPARE_ROW(d.GradationStats[0],
                    {2, 2.0 / 3, 200.0 / 3, NM, considerNull ? 50.0 : 100.0, NM}, "8 K1");
        COMPARE_ROW(d.GradationStats[1], {0, 0, NM, NM, NM, NM}, "8 K2");

        // The section row over the one quality: K1 its [4], K2 NoMark (left
        // out: no value, no change), or 0 with NoMark as 0 (change 0 - 50).
        QCOMPARE(row.size(), size_t(2));
        if (!considerNull) {
            COMPARE_ROW(row[0], {0, 0, 0, 0, 100, 0}, "row K1");
            COMPARE_ROW(row[1], {0, 0, 0, 0, NM, NM}, "row K2");
        } else {
            COMPARE_ROW(row[0], {0, 0, 0, 0, 50, 0}, "row K1");
            COMPARE_ROW(row[1], {0, 0, 0, 0, 0, -50}, "row K2");
        }

        // The scale lists stay sorted, highest gradation first.
        QCOMPARE(fixture.Quality().Scales.First()->GetAsFloat(KeyMarkFrom), 3.0);
        QCOMPARE(fixture.Quality().Scales.Last()->GetAsFloat(KeyMarkFrom), 1.0);
        const TQmCrit* c1 = fixture.Quality().Crits.First();
        QCOMPARE(c1->Scales.Count(), 3);
        QCOMPARE(c1->Scales.First()->GetAsFloat(KeyMarkFrom), 4.0);
    }

    void OneCheckedLevel()
    {
        TGlobals globals;
        TFixture fixture;
        QVERIFY(fixture.Read());
        fixture.Controls.Last()->SetAsBoolean(KeyChecked, false);
        TMemoryTables tables(fixture, FixtureRows);
        T2DArrDouble row;
        QVERIFY(tables.PrepareSectionReport(row));
        const TQualityReportData& d = fixture.Data();
        // K1 is first and last: every change that has a value is 0.
        COMPARE_ROW(d.CritLevel[0][0], {7, 7.0 / 3, 700.0 / 9, 0}, "1 C1");
        COMPARE_ROW(d.CritLevel[1][0], {3, 1.5, 37.5, 0}, "1 C2");
        COMPARE_ROW(d.Level[0], {0, 23.0 / 12, 2075.0 / 36, 0}, "3");
        COMPARE_ROW(d.CritGradationStats[0][0], {3, 1, 100, 0, 200.0 / 3, 0}, "5 C1");
        COMPARE_ROW(d.GradationStats[0], {2, 2.0 / 3, 200.0 / 3, 0, 100, 0}, "8");
        QCOMPARE(row.size(), size_t(1));
        COMPARE_ROW(row[0], {0, 0, 0, 0, 100, 0}, "row");
    }

    void NoCheckedLevel()
    {
        TGlobals globals;
        TFixture fixture;
        QVERIFY(fixture.Read());
        for (TQmControl* control : fixture.Controls)
            control->SetAsBoolean(KeyChecked, false);
        TMemoryTables tables(fixture, FixtureRows);
        T2DArrDouble row = {{1, 2, 3, 4, 5, 6}};
        QVERIFY(tables.PrepareSectionReport(row));
        QCOMPARE(tables.Asked, QStringLiteral(";11;12;;101;102;103;;0"));
        const TQualityReportData& d = fixture.Data();
        QCOMPARE(d.Grades, T3DArrDouble(3, T2DArrDouble(2)));
        QCOMPARE(d.CritLevel, T3DArrDouble(2));
        QCOMPARE(d.ChildLevel, T3DArrDouble(3));
        QVERIFY(d.Level.empty());
        QCOMPARE(d.CritGradations, T3DArrInteger(2, T2DArrInteger(3)));
        QCOMPARE(d.CritGradationStats, T3DArrDouble(2));
        QCOMPARE(d.Gradations, T2DArrInteger(3));
        QVERIFY(d.GradationStats.empty());
        QVERIFY(row.empty());
    }

    // K1 over K1a and K1b, then K2. The children's averages over C1 and C2
    // (both crits get the same grade) lie in the quality's gradations:
    //   K1a: P1 4 (H), P2 4 (H), P3 0 (none)   H + M 2 of 2: 100
    //   K1b: P1 2 (M), P2 1 (L)                 1 of 2: 50
    //   K1:  P1 1 (L), P2 1.5 (L)               0 of 2: 0
    //   K2:  P1 3 (H), P2 1 (L), P3 2 (M)       2 of 3: 200/3
    // The section rows are K1 and K2.
    void SectionRowOfNestedLevels_data()
    {
        QTest::addColumn<bool>("avgShow");
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<double>("k1");
        QTest::addColumn<double>("k2");
        QTest::addColumn<double>("change");
        // Level list K1a, K1b, K1, K2: K1 reads position 2, K2 position 3.
        QTest::newRow("AvgShow") << true << QStringList({"K1a", "K1b", "K1", "K2"}) << 0.0
                                 << 200.0 / 3 << 200.0 / 3;
        // Level list K1a, K1b, K2: K1 has no figures, K2 reads position 2.
        QTest::newRow("without AvgShow")
            << false << QStringList({"K1a", "K1b", "K2"}) << NM << 200.0 / 3 << NM;
    }
    void SectionRowOfNestedLevels()
    {
        QFETCH(bool, avgShow);
        QFETCH(QStringList, levels);
        QFETCH(double, k1);
        QFETCH(double, k2);
        QFETCH(double, change);
        TGlobals globals;
        globals.Set("AvgShow", avgShow);
        TFixture fixture;
        fixture.Add(QStringLiteral("INSERT INTO d_control (idc, title, order_position, "
                                   "idc_parent) VALUES (203, 'K1a', 100, 201)"));
        fixture.Add(QStringLiteral("INSERT INTO d_control (idc, title, order_position, "
                                   "idc_parent) VALUES (204, 'K1b', 200, 201)"));
        QVERIFY(fixture.Read());
        for (TQmControl* control : fixture.Controls.First()->Controls)
            control->SetAsBoolean(KeyChecked, true);
        QList<QVariantList> rows;
        const QList<QList<QPair<int, double>>> grades = {
            {{203, 4}, {204, 2}, {201, 1}, {202, 3}},
            {{203, 4}, {204, 1}, {201, 1.5}, {202, 1}},
            {{202, 2}},
        };
        for (int p = 0; p < 3; ++p)
            for (int crit : {11, 12})
                for (const auto& [level, grade] : grades[p])
                    rows.append({101 + p, crit, level, grade});
        TMemoryTables tables(fixture, rows);
        T2DArrDouble row;
        QVERIFY(tables.PrepareSectionReport(row));

        TQmObjectList list(false);
        TGeneratorUtils::CollectCheckedControls(fixture.Controls, list);
        QStringList titles;
        for (const TQmObject* level : list)
            titles.append(level->GetAsString(KeyTitle));
        QCOMPARE(titles, levels);
        QCOMPARE(row.size(), size_t(2));
        COMPARE_ROW(row[0], {0, 0, 0, 0, k1, 0}, "K1");
        COMPARE_ROW(row[1], {0, 0, 0, 0, k2, change}, "K2");
    }

    void BestMarkZero()
    {
        TGlobals globals;
        TQmObject project;
        project.SetAsString(QStringLiteral("SupportEmail"), QStringLiteral("help@example.org"));
        TQmObject* previous = ProjectSettings;
        ProjectSettings = &project;
        TFixture fixture(0); // C2's answers are all 0
        QVERIFY(fixture.Read());
        TQmRecordingPresenter presenter;
        QmFormInfo().Show(QStringLiteral("Информация"), QStringLiteral("Пожалуйста, подождите..."),
                          true);
        TMemoryTables tables(fixture, FixtureRows);
        const bool result = tables.PrepareGradationReport();
        ProjectSettings = previous;
        QVERIFY(!result);
        QVERIFY(!QmFormInfo().Window());
        QCOMPARE(presenter.Shown.size(), 1);
        QCOMPARE(presenter.Shown[0].Text,
                 QStringLiteral("Произошла ошибка при вычислении данных для отчета "
                                "PrepareGroupReport.\r\nНапишите разработчикам на адрес "
                                "help@example.org"));
        QCOMPARE(presenter.Shown[0].Icon, QMessageBox::Critical);
        QVERIFY(IsFinite(fixture.Data()));
        QVERIFY(fixture.Data().Gradations.empty());
    }

    // A crit with a best mark of 0 but no average (no child at all) is no
    // error: its percentages are NoMark.
    void BestMarkZeroWithoutAverage()
    {
        TGlobals globals;
        TFixture fixture(0);
        QVERIFY(fixture.Read());
        fixture.Group.Profiles.Clear();
        TQmRecordingPresenter presenter;
        TMemoryTables tables(fixture, {});
        QVERIFY(tables.PrepareGroupReport());
        QVERIFY(presenter.Shown.isEmpty());
        COMPARE_ROW(fixture.Data().CritLevel[1][0], {0, NM, NM, NM}, "C2 K1");
        COMPARE_ROW(fixture.Data().CritLevel[1][1], {0, NM, NM, NM}, "C2 K2");
    }

    void Warnings_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QStringList>("toggle"); // titles whose KeyChecked is flipped
        QTest::addColumn<bool>("section");       // PrepareSectionReport, else Gradation
        QTest::addColumn<QString>("text");

        QTest::newRow("a criterion with 4 gradations")
            << QStringList({"INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to) "
                            "VALUES (100, 13, 1, 5, 6)"})
            << QStringList({"Критерий 3"}) << false
            << "Шкалы интегративного показателя и критериев должны содержать одинаковое "
               "количество градаций.\r\n"
               "Градаций на шкале: 3 - Качество\r\n"
               "Градаций на шкале: 3 - Критерий 1\r\n"
               "Градаций на шкале: 3 - Критерий 2\r\n"
               "Градаций на шкале: 4 - Критерий 3\r\n";
        QTest::newRow("no gradations") << QStringList({"DELETE FROM d_scale"}) << QStringList()
                                       << false << "Шкалы критериев должны содержать градации.";
        QTest::newRow("qualities with 3 and 2 gradations")
            << QStringList({"INSERT INTO d_quality (idq, section_id, title, order_position) "
                            "VALUES (2, 1, 'Качество 2', 200)",
                            "INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to) "
                            "VALUES (100, 2, 0, 0, 1)",
                            "INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to) "
                            "VALUES (101, 2, 0, 2, 3)"})
            << QStringList() << true
            << "Шкалы интегративных показателей должны содержать одинаковое количество "
               "градаций.\r\n"
               "Градаций на Шкале: 3 - Качество\r\n"
               "Градаций на Шкале: 2 - Качество 2\r\n";
        QTest::newRow("no quality") << QStringList() << QStringList({"Качество"}) << true
                                    << "Шкалы интегративных показателей должны содержать "
                                       "градации.";
    }
    void Warnings()
    {
        QFETCH(QStringList, sql);
        QFETCH(QStringList, toggle);
        QFETCH(bool, section);
        QFETCH(QString, text);
        TGlobals globals;
        TFixture fixture;
        for (const QString& statement : sql)
            fixture.Add(statement);
        QVERIFY(fixture.Read());
        for (const QString& title : toggle) {
            TQmObject* object = fixture.Find(title);
            QVERIFY(object);
            object->SetAsBoolean(KeyChecked, !object->GetAsBoolean(KeyChecked));
        }
        TQmRecordingPresenter presenter;
        QmFormInfo().Show(QStringLiteral("Информация"), QStringLiteral("Пожалуйста, подождите..."),
                          false);
        TMemoryTables tables(fixture, FixtureRows);
        T2DArrDouble row = {{42, 0, 0, 0, 0, 0}};
        QVERIFY(section ? !tables.PrepareSectionReport(row) : !tables.PrepareGradationReport());
        QVERIFY(!QmFormInfo().Window());
        QCOMPARE(presenter.Shown.size(), 1);
        QCOMPARE(presenter.Shown[0].Text, text);
        QCOMPARE(presenter.Shown[0].Icon, QMessageBox::Warning);
        // Nothing was computed after the warning.
        QCOMPARE(row, T2DArrDouble({{42, 0, 0, 0, 0, 0}}));
        if (!section) {
            QVERIFY(fixture.Data().CritGradations.empty());
            QVERIFY(fixture.Data().GradationStats.empty());
        }
    }

    void FailedReadsStopTheReport()
    {
        TGlobals globals;
        TFixture fixture;
        QVERIFY(fixture.Read());
        fixture.Db.Close();
        TQmRecordingPresenter presenter;

        // The grade query fails: its own message, no second box.
        QmFormInfo().Show(QStringLiteral("Информация"), QStringLiteral("Пожалуйста, подождите..."),
                          false);
        QVERIFY(!PrepareGradationReport(fixture.Sections, fixture.Group, fixture.Controls));
        QVERIFY(!QmFormInfo().Window());
        QCOMPARE(presenter.Shown.size(), 1);
        QVERIFY(
            presenter.Shown[0].Text.startsWith(QStringLiteral("Ошибка в классе TDBReportData")));

        // The rows are there, the scale of a criterion cannot be read.
        presenter.Reset();
        TMemoryTables tables(fixture, FixtureRows);
        QVERIFY(!tables.PrepareGroupReport());
        QCOMPARE(presenter.Shown.size(), 1);
        QVERIFY(
            presenter.Shown[0].Text.startsWith(QStringLiteral("Ошибка в классе TDBCritReadCmd")));

        // The helpers report a failed read and do not read what is there.
        presenter.Reset();
        TQmCrit crit;
        crit.SetAsInteger(KeyId, 11);
        QVERIFY(!TGeneratorUtils::EnsureCritQuests(crit));
        QVERIFY(!TGeneratorUtils::EnsureCritScales(crit));
        TQmQuality quality;
        quality.SetAsInteger(KeyId, 1);
        QVERIFY(!TGeneratorUtils::EnsureQualityScales(quality));
        QCOMPARE(presenter.Shown.size(), 3);
        presenter.Reset();
        crit.Quests.Add(std::make_unique<TQmQuest>());
        crit.Scales.Add(std::make_unique<TQmScale>());
        quality.Scales.Add(std::make_unique<TQmScale>());
        QVERIFY(TGeneratorUtils::EnsureCritQuests(crit));
        QVERIFY(TGeneratorUtils::EnsureCritScales(crit));
        QVERIFY(TGeneratorUtils::EnsureQualityScales(quality));
        QVERIFY(presenter.Shown.isEmpty());
    }

    // The grade query of the database: chosen answers on K1 (P1: 3 and 2 on
    // C1, 3 on C2; P2: 0 and 2 on C1, nothing on C2). Sums: P1 C1 5, C2 3;
    // P2 C1 2, and no row for P2 C2, which counts 0. Averages (the sum over
    // the crit's task count): C1 has 2 tasks, C2 one.
    void GradesFromTheDatabase_data()
    {
        QTest::addColumn<bool>("avgMarks");
        QTest::addColumn<std::vector<double>>("k1"); // P1 C1, P1 C2, P2 C1, P2 C2
        QTest::addColumn<std::vector<double>>("c2"); // array 1 of C2 at K1
        QTest::newRow("sums") << false << std::vector<double>({5, 3, 2, 0})
                              << std::vector<double>({3, 1, 25, NM});
        QTest::newRow("averages") << true << std::vector<double>({2.5, 3, 1, 0})
                                  << std::vector<double>({3, 1, 25, NM});
    }
    void GradesFromTheDatabase()
    {
        QFETCH(bool, avgMarks);
        QFETCH(std::vector<double>, k1);
        QFETCH(std::vector<double>, c2);
        TGlobals globals;
        globals.Set("AvgMarks", avgMarks);
        TFixture fixture;
        for (const auto& [profile, answer] : QList<QPair<int, int>>(
                 {{101, 1113}, {101, 1122}, {101, 1212}, {102, 1111}, {102, 1122}}))
            fixture.Add(QStringLiteral("INSERT INTO d_ctrl_2_prof_2_answ (control_id, "
                                       "profile_id, answer_id) VALUES (201, :p, :a)"),
                        {profile, answer});
        QVERIFY(fixture.Read());
        QVERIFY(PrepareGradationReport(fixture.Sections, fixture.Group, fixture.Controls));
        const TQualityReportData& d = fixture.Data();
        COMPARE_ROW({d.Grades[0][0][0], d.Grades[0][1][0], d.Grades[1][0][0], d.Grades[1][1][0]},
                    k1, "K1");
        COMPARE_ROW(d.CritLevel[1][0], c2, "C2 K1");
        COMPARE_ROW(d.Grades[2][0], {0, 0}, "P3");
    }
};

QM_TEST_MAIN(TestRVGeneratorsGradeTables)
#include "tst_uRVGeneratorsGradeTables.moc"
