#include "tests/reports/support/QmGroupCardsFixture.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "platform/QmError.h"
#include "tests/support/QmTestCatalogue.h"


namespace {

constexpr int Green = 0x00C000;
constexpr int Yellow = 0x00C0C0;
constexpr int Red = 0x0000C0;
constexpr int Grey = 0x808080;

// The three gradations of a criterion: высокий from High, средний from
// Middle, низкий from 0.
void CritScales(TQmTestCatalogue& Catalogue, int FirstId, double High, double Middle)
{
    Catalogue.CritScale(FirstId, 0, Middle - 0.001, QStringLiteral("низкий"), Red)
        .CritScale(FirstId + 1, Middle, High - 0.001, QStringLiteral("средний"), Yellow)
        .CritScale(FirstId + 2, High, 4, QStringLiteral("высокий"), Green);
}

void QualityScales(TQmTestCatalogue& Catalogue, int FirstId)
{
    Catalogue.QualityScale(FirstId, 0, 1.499, QStringLiteral("низкий"), Red)
        .QualityScale(FirstId + 1, 1.5, 2.999, QStringLiteral("средний"), Yellow)
        .QualityScale(FirstId + 2, 3, 4, QStringLiteral("высокий"), Green);
}

// A task with answers marked First..Last, answer id = IdBase + mark.
void MarkedTask(TQmTestCatalogue& Catalogue, int Quest, int IdBase, int First, int Last)
{
    Catalogue.Quest(Quest, QStringLiteral("Задание"));
    for (int mark = First; mark <= Last; ++mark)
        Catalogue.Answer(IdBase + mark, QStringLiteral("Ответ ") + QString::number(mark), mark);
}

template <class T> T& Found(T* Object, int Id)
{
    if (!Object)
        throw EQmError(QStringLiteral("No fixture object ") + QString::number(Id));
    return *Object;
}

} // namespace

TQmGroupCardsFixture::TQmGroupCardsFixture()
{
    TQmTestCatalogue catalogue;
    catalogue.Section(1, QStringLiteral("Раздел")).Quality(1, QStringLiteral("Качество 1"));
    QualityScales(catalogue, 1);
    catalogue.Crit(11, QStringLiteral("Критерий 1"));
    CritScales(catalogue, 11, 3, 2);
    MarkedTask(catalogue, 110, 1100, 0, 4);
    catalogue.Crit(12, QStringLiteral("Критерий 2"));
    CritScales(catalogue, 14, 4, 2);
    MarkedTask(catalogue, 120, 1200, 0, 4);

    catalogue.Quality(2, QStringLiteral("Качество 2"));
    QualityScales(catalogue, 21);
    catalogue.Crit(21, QStringLiteral("Критерий 3"))
        .CritScale(24, 0, 0.999, QStringLiteral("не умеет"), Red)
        .CritScale(25, 1, 1, QStringLiteral("умеет"), Green);
    MarkedTask(catalogue, 210, 2100, 0, 1);

    catalogue.Quality(3, QStringLiteral("Качество 3"))
        .QualityScale(31, -2, -0.5, QStringLiteral("ниже нуля"), Grey)
        .Crit(31, QStringLiteral("Критерий 4"))
        .CritScale(32, -2, -1, QStringLiteral("минус"), Grey);
    MarkedTask(catalogue, 310, 3102, -2, 0);

    catalogue.Group(1, QStringLiteral("Солнышко"))
        .Child(101, QStringLiteral("Иванова"), QStringLiteral("Анна"))
        .Child(102, QStringLiteral("Петров"), QStringLiteral("Борис"))
        .Child(103, QStringLiteral("Сидоров"), QStringLiteral("Вадим"))
        .Group(2, QStringLiteral("Радуга"))
        .Child(104, QStringLiteral("Орлова"), QStringLiteral("Галина"))
        .Child(105, QStringLiteral("Зайцев"), QStringLiteral("Денис"))
        .Group(3, QStringLiteral("Ромашка"));

    catalogue.Level(201, QStringLiteral("Год"))
        .Level(202, QStringLiteral("Начало"), 201)
        .Level(203, QStringLiteral("Конец"), 201)
        .Level(204, QStringLiteral("Итог"));

    // Child, level, mark of C1, mark of C2.
    const int marks[][4] = {{101, 202, 4, 3}, {101, 203, 4, 4}, {102, 202, 1, 1}, {102, 203, 3, 4},
                            {104, 202, 0, 2}, {104, 203, 3, 3}, {105, 202, 0, 1}, {105, 203, 2, 1}};
    for (const auto& [child, level, c1, c2] : marks)
        catalogue.Answered(level, child, 1100 + c1).Answered(level, child, 1200 + c2);
    catalogue.Answered(202, 101, 3100);
    Read();
}

void TQmGroupCardsFixture::Read()
{
    Sections.Clear();
    Groups.Clear();
    Controls.Clear();
    if (!TDBSectionsReadCmd::Execute(&Sections, nullptr) ||
        !TDBGroupsReadCmd::Execute(&Groups, true) || !TDBControlsReadCmd::Execute(&Controls, 0))
        throw EQmError(QStringLiteral("The fixture cannot be read"));
    QmCheckAll(Sections, Groups, Controls);
    Check(Quality(3), false);
    Check(Crit(21), false);
    Check(Crit(31), false);
    Check(Group(3), false);
}

TQmGroupCardsFixture& TQmGroupCardsFixtureHolder::Get()
{
    if (m_fixture)
        m_fixture->Read();
    else
        m_fixture = std::make_unique<TQmGroupCardsFixture>();
    return *m_fixture;
}

TQmObject& TQmGroupCardsFixture::Section(int Id)
{
    return Found(Sections.FindByValue(KeyId, QString::number(Id)), Id);
}

TQmQuality& TQmGroupCardsFixture::Quality(int Id)
{
    for (TQmSection* section : Sections)
        for (TQmQuality* quality : section->Qualities)
            if (quality->GetAsInteger(KeyId) == Id)
                return *quality;
    return Found<TQmQuality>(nullptr, Id);
}

TQmCrit& TQmGroupCardsFixture::Crit(int Id)
{
    for (TQmSection* section : Sections)
        for (TQmQuality* quality : section->Qualities)
            for (TQmCrit* crit : quality->Crits)
                if (crit->GetAsInteger(KeyId) == Id)
                    return *crit;
    return Found<TQmCrit>(nullptr, Id);
}

TQmGroup& TQmGroupCardsFixture::Group(int Id)
{
    for (TQmGroup* group : Groups)
        if (group->GetAsInteger(KeyId) == Id)
            return *group;
    return Found<TQmGroup>(nullptr, Id);
}

TQmControl& TQmGroupCardsFixture::Level(int Id)
{
    return Found(QmFindLevel(Controls, Id), Id);
}

void TQmGroupCardsFixture::Check(TQmObject& Object, bool Checked)
{
    Object.SetAsBoolean(KeyChecked, Checked);
}
