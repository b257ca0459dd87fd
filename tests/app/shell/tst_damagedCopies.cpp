// Damaged copies of the sample database opened by the program, each in a
// process of its own as a real start would be: whole pages overwritten with
// random bytes (several seeds), system pages of the engine, a file cut
// short. Once the main window is on the screen the child reads everything
// the database holds through the program's commands, as a teacher looking
// through every tab would. Each copy gives exactly one box, in Russian (the
// start box naming the damage as its cause, or the box of a damaged
// database), the program ends by itself, through its own closing and the
// last step of its process, and no page of the file changes from the moment
// the damage is met to the end of the process.

#include "app/shell/uQmProgram.h"
#include "app/shell/ufMain.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uDBObjectsResults.h"
#include "foundation/uQmKeys.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kRunVariable = "QM_TEST_RUN_DAMAGED";
constexpr int kPageSize = 8192;
constexpr int kDataPage = 5;
const QString kStartBox = QStringLiteral("Отсутствует подключение к БД!\r\n");
const QString kDamageCause =
    QStringLiteral("Причина: файл базы данных поврежден или не является базой данных.");

QByteArray FileHash(const QString& Name, qsizetype From = 0)
{
    QFile file(Name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll().mid(From), QCryptographicHash::Sha1).toHex();
}

// The pages whose checksums differ between Before and After (a page only
// one of them has counts too).
QList<int> ChangedPages(const QStringList& Before, const QStringList& After)
{
    QList<int> changed;
    for (qsizetype i = 0; i < std::max(Before.size(), After.size()); ++i)
        if (Before.value(i) != After.value(i))
            changed << static_cast<int>(i);
    return changed;
}

// Reads everything through the program's commands, each read one Step: the
// catalogue with every criterion's tasks and answers and the children's
// choices, the groups with their children, the levels, the remembered
// selection and the grades of all.
void ReadEverything(const std::function<void(const std::function<void()>&)>& Step)
{
    TQmSectionList sections;
    Step([&] { TDBSectionsReadCmd::Execute(&sections, nullptr); });
    TQmGroupList groups;
    Step([&] { TDBGroupsReadCmd::Execute(&groups, true); });
    TQmControlList levels;
    Step([&] { TDBControlsReadCmd::Execute(&levels, 0); });
    TQmObject state;
    Step([&] { TDBResultStateReadCmd::Execute(&state); });
    TQmObjectList crits(false);
    TQmObjectList children(false);
    TQmObjectList allLevels(false);
    for (TQmSection* section : sections)
        for (TQmQuality* quality : section->Qualities)
            for (TQmCrit* crit : quality->Crits) {
                crit->SetAsBoolean(KeyReadQuests, true);
                crit->SetAsBoolean(KeyReadScales, true);
                Step([&] { TDBCritReadCmd::Execute(crit); });
                crits.Add(crit);
            }
    for (TQmGroup* group : groups)
        for (TQmProfile* child : group->Profiles)
            children.Add(child);
    std::function<void(TQmControlList&)> addLevels = [&](TQmControlList& List) {
        for (TQmControl* level : List) {
            allLevels.Add(level);
            addLevels(level->Controls);
        }
    };
    addLevels(levels);
    TQmObjectList grades;
    Step([&] { TDBReportData::Execute(&crits, &children, &allLevels, 0, &grades); });
}

// The child: the program on the copy in its folder, to the end of its
// process as the program's own main function goes. Prints the boxes,
// whether the main window came, whether the program ended by itself, the
// hashes of the file when the first box showed and the checksums of its
// pages when the damage was met (before the read that met it), as JSON.
void RunChild()
{
    const QString folder = qEnvironmentVariable(kRunVariable);
    const QString file = folder + QStringLiteral("/diagnostika.fdb");
    QJsonObject result;
    int exitCode = 0;
    {
        TQmRecordingPresenter boxes;
        QByteArray atBox;
        QByteArray pagesAtBox;
        boxes.OnShow = [&](QMessageBox&) {
            if (atBox.isEmpty()) {
                atBox = FileHash(file);
                pagesAtBox = FileHash(file, kPageSize);
            }
        };
        QStringList pagesAtDamage;
        const auto step = [&](const std::function<void()>& Read) {
            if (DatabaseEnded())
                return;
            const QStringList before = TQmTestDatabase::PageSums(file);
            Read();
            if (DatabaseEnded())
                pagesAtDamage = before;
        };
        bool mainShown = false;
        bool endedBeforeReading = false;
        bool closedByTest = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* main = qobject_cast<TfMain*>(widget);
                if (!main || !main->isVisible())
                    continue;
                mainShown = true;
                watch.stop();
                endedBeforeReading = DatabaseEnded();
                ReadEverything(step);
                // A copy whose damage the program did not meet: the window
                // is closed after a while.
                QTimer::singleShot(3000, main, [main, &closedByTest] {
                    closedByTest = true;
                    main->close();
                });
                return;
            }
        });
        watch.start();
        exitCode = RunProgram(folder + QStringLiteral("/diagnostika"));
        result[QStringLiteral("exitCode")] = exitCode;
        result[QStringLiteral("mainShown")] = mainShown;
        result[QStringLiteral("endedBeforeReading")] = endedBeforeReading;
        result[QStringLiteral("closedByTest")] = closedByTest;
        result[QStringLiteral("boxes")] = QJsonArray::fromStringList(boxes.Texts());
        result[QStringLiteral("atBox")] = QString::fromLatin1(atBox);
        result[QStringLiteral("pagesAtBox")] = QString::fromLatin1(pagesAtBox);
        result[QStringLiteral("pagesAtDamage")] = QJsonArray::fromStringList(pagesAtDamage);
    }
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fflush(stdout);
    // The last step of the program's process: after a database abandoned in
    // the work, the process ends here; else it ends as a program's does,
    // its exit handlers (the engine's own end among them) run.
    EndProgram(exitCode);
    QmTestDone();
    std::exit(0);
}

quint16 U16(const QByteArray& Data, qsizetype At)
{
    return static_cast<quint16>(static_cast<uchar>(Data[At]) |
                                (static_cast<uchar>(Data[At + 1]) << 8));
}

// The data pages of the relations Relations that hold rows.
QList<int> DataPages(const QByteArray& Data, const QList<int>& Relations)
{
    QList<int> pages;
    for (qsizetype at = 0; at + kPageSize <= Data.size(); at += kPageSize)
        if (Data[at] == kDataPage && Relations.contains(U16(Data, at + 20)) &&
            U16(Data, at + 22) > 0)
            pages << static_cast<int>(at / kPageSize);
    return pages;
}

void Overwrite(QByteArray& Data, int Page, QRandomGenerator& Random)
{
    for (qsizetype i = 0; i < kPageSize; ++i)
        Data[Page * kPageSize + i] = static_cast<char>(Random.bounded(256));
}

// One damaged copy.
struct TCopy
{
    QString Name;
    QByteArray Data;
};

struct TRun
{
    QString Name;
    bool Finished = false;
    bool MainShown = false;
    bool EndedBeforeReading = false;
    bool ClosedByTest = false;
    QStringList Boxes;
    QByteArray AtBox;
    QByteArray PagesAtBox; // without the header page
    QStringList PagesAtDamage;
    QByteArray AtEnd;
    QStringList PagesAtEnd;
    QByteArray MadePages; // the file as damaged, before the program, without the header
    QString LogText;
};

} // namespace

class TestDamagedCopies : public QObject
{
    Q_OBJECT

public:
    TestDamagedCopies()
    {
        if (qEnvironmentVariableIsSet(kRunVariable))
            RunChild();
    }

private Q_SLOTS:
    void eachCopyGivesOneRussianBoxAndEnds();

private:
    QList<TCopy> MakeCopies();
};

QList<TCopy> TestDamagedCopies::MakeCopies()
{
    QList<TCopy> copies;
    QList<int> user;
    QMap<QString, int> system;
    QByteArray sample;
    {
        std::unique_ptr<TQmTestDatabase> db = TQmTestDatabase::Sample();
        for (const char* table :
             {"D_SECTION", "D_QUALITY", "D_CRIT", "D_QUEST", "D_QUEST_ANSWER", "D_SCALE",
              "D_GROUP", "D_PROFILE", "D_GROUP_2_PROFILE", "D_CONTROL", "D_CTRL_2_PROF_2_ANSW"})
            user << db->RelationId(QString::fromLatin1(table));
        for (const char* table : {"RDB$RELATIONS", "RDB$CHARACTER_SETS", "RDB$INDICES"})
            system.insert(QString::fromLatin1(table), db->RelationId(QString::fromLatin1(table)));
        db->Close();
        QFile file(db->FileName());
        if (file.open(QIODevice::ReadOnly))
            sample = file.readAll();
    }
    if (sample.size() < 16 * kPageSize)
        return copies;

    // Whole pages of the program's tables overwritten, three at a time.
    const QList<int> pages = DataPages(sample, user);
    for (quint32 seed = 1; seed <= 10; ++seed) {
        QRandomGenerator random(seed);
        QByteArray data = sample;
        for (int i = 0; i < 3; ++i)
            Overwrite(data, pages.at(random.bounded(static_cast<int>(pages.size()))), random);
        copies.append({QStringLiteral("seed %1").arg(seed), data});
    }
    // The engine's own pages: the header, and a page of each of its tables
    // the open reads.
    QRandomGenerator random(99);
    QByteArray header = sample;
    Overwrite(header, 0, random);
    copies.append({QStringLiteral("header page"), header});
    for (auto it = system.begin(); it != system.end(); ++it) {
        const QList<int> own = DataPages(sample, {it.value()});
        if (own.isEmpty())
            continue;
        QByteArray data = sample;
        Overwrite(data, own.first(), random);
        copies.append({it.key() + QStringLiteral(" page"), data});
    }
    // Cut short: within the engine's first pages, and within the program's
    // rows.
    copies.append({QStringLiteral("cut to a tenth"), sample.left(sample.size() / 10 / kPageSize *
                                                                 kPageSize)});
    copies.append({QStringLiteral("cut by a third"),
                   sample.left(sample.size() * 2 / 3 / kPageSize * kPageSize)});
    return copies;
}

void TestDamagedCopies::eachCopyGivesOneRussianBoxAndEnds()
{
    const QList<TCopy> copies = MakeCopies();
    QVERIFY(copies.size() >= 16);

    QList<std::shared_ptr<TQmTestAppFolder>> folders;
    QList<TRun> runs;
    for (const TCopy& copy : copies) {
        auto folder = std::make_shared<TQmTestAppFolder>();
        const QString file = folder->File(QStringLiteral("diagnostika.fdb"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(copy.Data);
        out.close();
        folder->WriteFile(QStringLiteral("diagnostika.ini"),
                          QStringLiteral("[Database]\nDBName=") + file +
                              QStringLiteral("\nDBLogin=SYSDBA\nDBCharSet=UTF8\n"));
        folders << folder;
        TRun run;
        run.Name = copy.Name;
        run.MadePages = FileHash(file, kPageSize);
        runs << run;
    }

    // A few programs at a time, each in a process of its own.
    constexpr int Parallel = 6;
    for (qsizetype first = 0; first < runs.size(); first += Parallel) {
        QList<QProcess*> children;
        QObject owner;
        for (qsizetype i = first; i < std::min(first + Parallel, runs.size()); ++i) {
            auto* child = new QProcess(&owner);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kRunVariable), folders[i]->Path());
            // The child is the program to the end of its process; what it
            // leaves in memory at its end is not looked at here.
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                   QStringLiteral(":detect_leaks=0"));
            child->setProcessEnvironment(environment);
            child->start(QCoreApplication::applicationFilePath(), {});
            children << child;
        }
        for (qsizetype k = 0; k < children.size(); ++k) {
            TRun& run = runs[first + k];
            QProcess* child = children[k];
            run.Finished = child->waitForFinished(120000) &&
                           child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0;
            const QJsonObject result =
                QJsonDocument::fromJson(child->readAllStandardOutput()).object();
            run.MainShown = result.value(QStringLiteral("mainShown")).toBool();
            run.EndedBeforeReading = result.value(QStringLiteral("endedBeforeReading")).toBool();
            run.ClosedByTest = result.value(QStringLiteral("closedByTest")).toBool();
            for (const QJsonValue& box : result.value(QStringLiteral("boxes")).toArray())
                run.Boxes << box.toString();
            run.AtBox = result.value(QStringLiteral("atBox")).toString().toLatin1();
            run.PagesAtBox = result.value(QStringLiteral("pagesAtBox")).toString().toLatin1();
            for (const QJsonValue& sum : result.value(QStringLiteral("pagesAtDamage")).toArray())
                run.PagesAtDamage << sum.toString();
            // The file once the child's process has ended.
            const QString file = folders[first + k]->File(QStringLiteral("diagnostika.fdb"));
            run.AtEnd = FileHash(file);
            run.PagesAtEnd = TQmTestDatabase::PageSums(file);
        }
    }

    int atStart = 0;
    int inWork = 0;
    for (const TRun& run : runs) {
        const QByteArray name = run.Name.toUtf8();
        QVERIFY2(run.Finished, name.constData());
        QVERIFY2(run.Boxes.size() == 1,
                 qPrintable(run.Name + QStringLiteral(": ") + run.Boxes.join(QStringLiteral(" | "))));
        const QString& box = run.Boxes.first();
        if (box == DamagedDatabaseText) {
            // Met in work: the program ended by itself, and no page of the
            // file changed from the read that met the damage to the end of
            // the process (its closing, the engine's end).
            ++inWork;
            QVERIFY2(run.MainShown && !run.ClosedByTest, name.constData());
            QVERIFY2(!run.EndedBeforeReading && !run.PagesAtDamage.isEmpty(), name.constData());
            QStringList changed;
            for (const int page : ChangedPages(run.PagesAtDamage, run.PagesAtEnd))
                changed << QString::number(page);
            QVERIFY2(changed.isEmpty(), qPrintable(run.Name + QStringLiteral(": pages written ") +
                                                   changed.join(QLatin1Char(' '))));
        } else {
            // Met at the open: the start box names the damage, in Russian.
            ++atStart;
            QVERIFY2(box.startsWith(kStartBox) && box.endsWith(kDamageCause),
                     qPrintable(run.Name + QStringLiteral(": ") + box));
            QVERIFY2(!run.MainShown, name.constData());
            // The program wrote nothing: only the engine's count of
            // attachments in the header page moved when it tried to open.
            QVERIFY2(run.PagesAtBox == run.MadePages, name.constData());
        }
        // Nothing was written to the file after the box.
        QVERIFY2(!run.AtBox.isEmpty() && run.AtEnd == run.AtBox, name.constData());
    }
    qInfo("%d copies: %d refused at the open, %d met in work", static_cast<int>(runs.size()),
          atStart, inWork);
}

QM_TEST_MAIN(TestDamagedCopies)
#include "tst_damagedCopies.moc"
