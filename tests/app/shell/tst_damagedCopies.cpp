// Damaged copies of the sample database opened by the program, each in a
// process of its own as a real start would be: whole pages overwritten with
// random bytes (several seeds), system pages of the engine, a file cut
// short. Once the main window is on the screen the child reads everything
// the database holds through the program's commands, as a teacher looking
// through every tab would. Each copy gives exactly one box, in Russian (the
// start box naming the damage as its cause, or the box of a damaged
// database), the program ends by itself, and nothing is written to the file
// after that box.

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

// Reads everything through the program's commands: the catalogue with every
// criterion's tasks and answers and the children's choices, the groups with
// their children, the levels, the remembered selection and the grades of
// all.
void ReadEverything()
{
    TQmSectionList sections;
    TDBSectionsReadCmd::Execute(&sections, nullptr);
    TQmGroupList groups;
    TDBGroupsReadCmd::Execute(&groups, true);
    TQmControlList levels;
    TDBControlsReadCmd::Execute(&levels, 0);
    TQmObject state;
    TDBResultStateReadCmd::Execute(&state);
    TQmObjectList crits(false);
    TQmObjectList children(false);
    TQmObjectList allLevels(false);
    for (TQmSection* section : sections)
        for (TQmQuality* quality : section->Qualities)
            for (TQmCrit* crit : quality->Crits) {
                crit->SetAsBoolean(KeyReadQuests, true);
                crit->SetAsBoolean(KeyReadScales, true);
                TDBCritReadCmd::Execute(crit);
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
    TDBReportData::Execute(&crits, &children, &allLevels, 0, &grades);
}

// The child: the program on the copy in its folder. Prints the boxes, whether
// the main window came, whether the program ended by itself and the hashes
// of the file when the first box showed and at the end, as JSON.
void RunChild()
{
    const QString folder = qEnvironmentVariable(kRunVariable);
    const QString file = folder + QStringLiteral("/diagnostika.fdb");
    QJsonObject result;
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
        bool mainShown = false;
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
                ReadEverything();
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
        result[QStringLiteral("exitCode")] = RunProgram(folder + QStringLiteral("/diagnostika"));
        result[QStringLiteral("mainShown")] = mainShown;
        result[QStringLiteral("closedByTest")] = closedByTest;
        result[QStringLiteral("boxes")] = QJsonArray::fromStringList(boxes.Texts());
        result[QStringLiteral("atBox")] = QString::fromLatin1(atBox);
        result[QStringLiteral("pagesAtBox")] = QString::fromLatin1(pagesAtBox);
    }
    result[QStringLiteral("atEnd")] = QString::fromLatin1(FileHash(file));
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fflush(stdout);
    QmTestDone();
    std::_Exit(0);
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
    bool ClosedByTest = false;
    QStringList Boxes;
    QByteArray AtBox;
    QByteArray PagesAtBox; // without the header page
    QByteArray AtEnd;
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
            run.ClosedByTest = result.value(QStringLiteral("closedByTest")).toBool();
            for (const QJsonValue& box : result.value(QStringLiteral("boxes")).toArray())
                run.Boxes << box.toString();
            run.AtBox = result.value(QStringLiteral("atBox")).toString().toLatin1();
            run.PagesAtBox = result.value(QStringLiteral("pagesAtBox")).toString().toLatin1();
            run.AtEnd = result.value(QStringLiteral("atEnd")).toString().toLatin1();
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
            // Met in work: the program ended by itself.
            ++inWork;
            QVERIFY2(run.MainShown && !run.ClosedByTest, name.constData());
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
