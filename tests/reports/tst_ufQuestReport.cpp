// The task print options through Execute, with the sample vocabulary and
// shortcut table: captions from the terms, the enabling rules against a
// table of box states, the INI round trip (a disabled box stored "0" while
// its tick still reaches the target), separate title, comment and scale
// options for criteria and qualities, the information box that keeps the
// window open, the tree's order and its "№" column, keys and placement.
//
// The fixture (in memory): criterion "Критерий" with tasks T1..T3 at
// positions 300, 100, 200 and numbers in the quality 5, 9, 7; T2 has two
// answers. Its quality "Качество" holds it and a second criterion with task
// T4 (number 1).

#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsShortCuts.h"
#include "foundation/uQmIniFile.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "platform/tree/QmTreeView.h"
#include "reports/dialogs/ufQuestReport.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {

const QStringList BoxNames = {
    "chkPrintCritTitle",         "chkPrintCritComment",  "chkPrintCritScales", "chkPrintQuestTitle",
    "chkPrintQuestProfileTitle", "chkPrintQuestComment", "chkQuestSinglePage", "chkPrintQuestNo",
    "chkPrintAnswers",           "chkPrintAnswersMarks", "chkPrintAnswerNo"};

struct TFixture
{
    TQmQuality Quality;
    TQmCrit* Crit = nullptr;

    TFixture()
    {
        Quality.SetAsString(KeyTitle, QStringLiteral("Качество"));
        Crit = Quality.Crits.Add(std::make_unique<TQmCrit>());
        Crit->SetAsString(KeyTitle, QStringLiteral("Критерий"));
        const int positions[] = {300, 100, 200};
        const int numbers[] = {5, 9, 7};
        for (int i = 0; i < 3; ++i) {
            TQmQuest* quest = Crit->Quests.Add(std::make_unique<TQmQuest>());
            quest->SetAsString(KeyTitle, QStringLiteral("T") + QString::number(i + 1));
            quest->SetAsInteger(KeyOrderPosition, positions[i]);
            quest->SetAsInteger(KeyOrderInQuality, numbers[i]);
        }
        for (const char* title : {"да", "нет"})
            Crit->Quests.Items(1)
                ->Answers.Add(std::make_unique<TQmQuestAnswer>())
                ->SetAsString(KeyTitle, QString::fromUtf8(title));
        TQmCrit* second = Quality.Crits.Add(std::make_unique<TQmCrit>());
        TQmQuest* quest = second->Quests.Add(std::make_unique<TQmQuest>());
        quest->SetAsString(KeyTitle, QStringLiteral("T4"));
        quest->SetAsInteger(KeyOrderInQuality, 1);
    }
};

QCheckBox* Box(QWidget* Form, const QString& Name)
{
    return QmChild<QCheckBox>(Form, Name);
}

// Shows the options for Target; Act runs once they are on the screen. A
// window still open after Act is closed (Cancel).
int Open(TQmObject* Target, const std::function<void(TfQuestReport&)>& Act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QPointer<TfQuestReport> form =
            dynamic_cast<TfQuestReport*>(QApplication::activeModalWidget());
        if (!form)
            return;
        acted = true;
        Act(*form);
        QCoreApplication::processEvents();
        if (form && form->isVisible())
            form->close();
    });
    const int result = TfQuestReport::Execute(Target);
    if (!acted)
        qWarning("the window was not on the screen");
    return result;
}

// The option boxes' ticks and enabled states, in BoxNames order.
QString States(QWidget* Form)
{
    QString states;
    for (const QString& name : BoxNames) {
        const QCheckBox* box = Box(Form, name);
        states += box->isChecked() ? (box->isEnabled() ? QLatin1Char('X') : QLatin1Char('x'))
                                   : (box->isEnabled() ? QLatin1Char('-') : QLatin1Char('.'));
    }
    return states;
}

QString IniValue(const QString& Key)
{
    return TQmIniFile(SettingsFileName).ReadString(QStringLiteral("TfQuestReport"), Key);
}

QStringList TreeTexts(TQmTreeView* Tree, int Column)
{
    QStringList texts;
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node))
        texts.append(QString(node->Parent() ? QStringLiteral("  ") : QString()) +
                     Tree->Text(node, Column));
    return texts;
}

} // namespace

class TestQuestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        InitQmTerms();
        ShortCuts().LoadFromFile(QmSourceDir() +
                                 QStringLiteral("/sample/diagnostika.ShortCuts.ini"));
    }
    // Each test starts from the sample program INI, without the section of
    // the options.
    void init()
    {
        QFile::remove(SettingsFileName);
        QVERIFY(QFile::copy(QmSourceDir() + QStringLiteral("/sample/diagnostika.ini"),
                            SettingsFileName));
        QFile::setPermissions(SettingsFileName, QFile::ReadOwner | QFile::WriteOwner);
        InitQmTerms();
    }
    void cleanupTestCase() { FinalizeQmTerms(); }

    void captionsFromTerms()
    {
        TFixture f;
        QStringList texts;
        QString cap;
        QString params;
        QString title;
        QString column;
        Open(f.Crit, [&](TfQuestReport& D) {
            for (const QString& name : BoxNames)
                texts.append(Box(&D, name)->text());
            cap = QmChild<QLabel>(&D, "lblCritCap")->text();
            params = QmChild<QLabel>(&D, "lblCritParams")->text();
            title = QmChild<QLabel>(&D, "lblCrit")->text();
            column = QmChild<TQmTreeView>(&D, "vst")->ColumnTitle(0);
            QCOMPARE(D.windowTitle(), QStringLiteral("Генератор документов"));
            QCOMPARE(D.minimumSize(), QSize(700, 500));
            QCOMPARE(QmChild<QLabel>(&D, "lblQuestParams")->text(),
                     QStringLiteral("Настройки вывода заданий"));
            QCOMPARE(QmChild<QLabel>(&D, "lblQuestAnswerParams")->text(),
                     QStringLiteral("Настройки вывода ответов"));
            QCOMPARE(QmChild<QLabel>(&D, "lblCrit")->textFormat(), Qt::PlainText);
        });
        QCOMPARE(texts, (QStringList{"Выводить название", "Выводить комментарий", "Выводить шкалу",
                                     "Выводить текст задания", "Выводить текст задания для ребенка",
                                     "Выводить комментарий", "Задания на отдельных листах",
                                     "Пронумеровать задания", "Выводить ответы",
                                     "Выводить баллы за ответ", "Пронумеровать ответы"}));
        QCOMPARE(cap, QStringLiteral("Критерий:"));
        QCOMPARE(params, QStringLiteral("Настройки вывода критерия"));
        QCOMPARE(title, QStringLiteral("Критерий"));
        QCOMPARE(column, QStringLiteral("Выберите задания для вывода на печать"));

        Open(&f.Quality, [&](TfQuestReport& D) {
            cap = QmChild<QLabel>(&D, "lblCritCap")->text();
            params = QmChild<QLabel>(&D, "lblCritParams")->text();
            title = QmChild<QLabel>(&D, "lblCrit")->text();
        });
        QCOMPARE(cap, QStringLiteral("Интегративный показатель:"));
        QCOMPARE(params, QStringLiteral("Настройки вывода интегративного показателя"));
        QCOMPARE(title, QStringLiteral("Качество"));
    }

    // The three task texts open the answers' box; it opens the marks' box,
    // which opens the answer numbers; task numbers and a page per task follow
    // the answers' box being open. Ticks stay on disabled boxes.
    // States: X ticked, - not ticked, x ticked but disabled, . neither.
    void enablingRules_data()
    {
        QTest::addColumn<QString>("ticks"); // the eleven boxes, 1 ticked
        QTest::addColumn<QString>("states");
        QTest::newRow("all") << "11111111111"
                             << "XXXXXXXXXXX";
        QTest::newRow("no task text") << "11100011111"
                                      << "XXX---xxxxx";
        QTest::newRow("comment only") << "00000111111"
                                      << "-----XXXXXX";
        QTest::newRow("child's text, no answers") << "00001011011"
                                                  << "----X-XX-xx";
        QTest::newRow("answers, no marks") << "00010000101"
                                           << "---X----X-X";
        QTest::newRow("nothing") << "00000000000"
                                 << "------.....";
    }
    void enablingRules()
    {
        QFETCH(QString, ticks);
        QFETCH(QString, states);
        TFixture f;
        QString seen;
        Open(f.Crit, [&](TfQuestReport& D) {
            for (int i = 0; i < BoxNames.size(); ++i)
                Box(&D, BoxNames[i])->setChecked(ticks[i] == QLatin1Char('1'));
            // A click on a box runs the rules (here twice: the tick is as before).
            QCheckBox* title = Box(&D, "chkPrintCritTitle");
            QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(5, title->height() / 2));
            QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(5, title->height() / 2));
            seen = States(&D);
        });
        QCOMPARE(seen, states);
    }

    // No section yet: every box starts unticked. What reaches the target is
    // every tick, enabled or not; the INI keeps ticked-and-enabled.
    void iniRoundTrip()
    {
        TFixture f;
        QString first;
        const int result = Open(f.Crit, [&](TfQuestReport& D) {
            first = States(&D);
            for (const char* name : {"chkPrintCritTitle", "chkPrintAnswers", "chkPrintAnswersMarks",
                                     "chkQuestSinglePage"})
                Box(&D, name)->setChecked(true);
            // The three task texts stay off: answers, marks, pages disabled.
            QTest::mouseClick(QmChild<QPushButton>(&D, "btnExecute"), Qt::LeftButton);
        });
        QCOMPARE(first, QStringLiteral("------....."));
        QCOMPARE(result, mrOk);
        QVERIFY(f.Crit->GetAsBoolean(KeyPrintCritTitle));
        QVERIFY(f.Crit->GetAsBoolean(KeyPrintAnswers));
        QVERIFY(f.Crit->GetAsBoolean(KeyPrintAnswersMarks));
        QVERIFY(f.Crit->GetAsBoolean(KeyQuestSinglePage));
        QVERIFY(!f.Crit->GetAsBoolean(KeyPrintQuestTitle));
        QCOMPARE(f.Crit->GetAsString(KeyPrintCritComment), QStringLiteral("0"));
        QVERIFY(!f.Crit->HasName(KeyPrintQualityTitle));
        QCOMPARE(IniValue("PrintCritTitle"), QStringLiteral("1"));
        QCOMPARE(IniValue("PrintAnswers"), QStringLiteral("0"));
        QCOMPARE(IniValue("PrintAnswersMarks"), QStringLiteral("0"));
        QCOMPARE(IniValue("QuestSinglePage"), QStringLiteral("0"));
        QCOMPARE(IniValue("PrintCritComment"), QStringLiteral("0"));

        // The next run starts from the INI.
        QString second;
        Open(f.Crit, [&](TfQuestReport& D) {
            second = States(&D);
            for (const char* name : {"chkPrintQuestComment", "chkPrintAnswers"}) {
                QCheckBox* box = Box(&D, name);
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            }
            QTest::keyClick(&D, Qt::Key_W, Qt::ControlModifier); // closes; Cancel
        });
        QCOMPARE(second, QStringLiteral("X-----....."));
        // Closing without OK stores the boxes too.
        QCOMPARE(IniValue("PrintQuestComment"), QStringLiteral("1"));
        QCOMPARE(IniValue("PrintAnswers"), QStringLiteral("1"));
    }

    // A criterion and a quality keep their own title, comment and scale
    // options; the task and answer options are shared.
    void critAndQualityKeepTheirOwn()
    {
        TFixture f;
        Open(f.Crit, [&](TfQuestReport& D) {
            Box(&D, "chkPrintCritTitle")->setChecked(true);
            Box(&D, "chkPrintQuestTitle")->setChecked(true);
            QTest::mouseClick(QmChild<QPushButton>(&D, "btnExecute"), Qt::LeftButton);
        });
        QString quality;
        Open(&f.Quality, [&](TfQuestReport& D) {
            quality = States(&D);
            Box(&D, "chkPrintCritComment")->setChecked(true);
            Box(&D, "chkPrintCritScales")->setChecked(true);
            QTest::mouseClick(QmChild<QPushButton>(&D, "btnExecute"), Qt::LeftButton);
        });
        QCOMPARE(quality, QStringLiteral("---X-----..")); // shared task text only
        QVERIFY(!f.Quality.GetAsBoolean(KeyPrintQualityTitle));
        QVERIFY(f.Quality.GetAsBoolean(KeyPrintQualityComment));
        QVERIFY(f.Quality.GetAsBoolean(KeyPrintQualityScales));
        QVERIFY(!f.Quality.HasName(KeyPrintCritTitle));
        QString crit;
        Open(f.Crit, [&](TfQuestReport& D) { crit = States(&D); });
        QCOMPARE(crit, QStringLiteral("X--X-----.."));
        QCOMPARE(IniValue("PrintCritTitle"), QStringLiteral("1"));
        QCOMPARE(IniValue("PrintQualityTitle"), QStringLiteral("0"));
        QCOMPARE(IniValue("PrintQualityComment"), QStringLiteral("1"));
        QCOMPARE(IniValue("PrintCritComment"), QStringLiteral("0"));
    }

    // Without a ticked task: the information box, the window stays, nothing
    // is written; a criterion without tasks likewise.
    void nothingTicked()
    {
        TFixture f;
        TQmRecordingPresenter boxes;
        bool open = false;
        const int result = Open(f.Crit, [&](TfQuestReport& D) {
            Box(&D, "chkPrintQuestTitle")->setChecked(true);
            QmChild<QAction>(&D, "actCritUncheckAll")->trigger();
            QTest::mouseClick(QmChild<QPushButton>(&D, "btnExecute"), Qt::LeftButton);
            QCoreApplication::processEvents();
            open = D.isVisible();
        });
        QVERIFY(open);
        QCOMPARE(result, mrCancel);
        QCOMPARE(boxes.Texts(), QStringList{"Выберите задания для вывода на печать."});
        QCOMPARE(boxes.Shown[0].Icon, QMessageBox::Information);
        QVERIFY(!f.Crit->HasName(KeyPrintQuestTitle));
        for (const TQmQuest* quest : f.Crit->Quests)
            QCOMPARE(quest->GetAsString(KeyChecked), QStringLiteral("0"));

        TQmCrit empty;
        boxes.Reset();
        QCOMPARE(Open(&empty,
                      [&](TfQuestReport& D) {
                          QTest::mouseClick(QmChild<QPushButton>(&D, "btnExecute"), Qt::LeftButton);
                      }),
                 mrCancel);
        QCOMPARE(boxes.Texts().size(), 1);
    }

    // A criterion's tasks by position, "№" hidden; a quality's by number,
    // "№" shown; answers below their task without boxes; every task ticked
    // and "CHECKED" at first, an unticked one "0".
    void treeOrderAndNumbers()
    {
        TFixture f;
        QStringList titles;
        bool numberShown = true;
        int boxesOfAnswers = -1;
        Open(f.Crit, [&](TfQuestReport& D) {
            auto* vst = QmChild<TQmTreeView>(&D, "vst");
            vst->FullExpand();
            titles = TreeTexts(vst, 0);
            numberShown = vst->ColumnVisible(1);
            boxesOfAnswers = 0;
            for (TQmTreeNode* node = vst->GetFirst(); node; node = vst->GetNext(node))
                if (node->Parent() && node->CheckType() != TQmCheckType::None)
                    ++boxesOfAnswers;
            vst->SetCheckState(vst->GetFirst(), Qt::Unchecked); // T2
        });
        QCOMPARE(titles, (QStringList{"T2", "  да", "  нет", "T3", "T1"}));
        QVERIFY(!numberShown);
        QCOMPARE(boxesOfAnswers, 0);
        QCOMPARE(f.Crit->Quests.Items(1)->GetAsString(KeyChecked), QStringLiteral("0"));
        QCOMPARE(f.Crit->Quests.Items(0)->GetAsString(KeyChecked), QStringLiteral("1"));
        QVERIFY(!f.Crit->Quests.Items(1)->Answers.First()->HasName(KeyChecked));

        QStringList numbers;
        Open(&f.Quality, [&](TfQuestReport& D) {
            auto* vst = QmChild<TQmTreeView>(&D, "vst");
            titles = TreeTexts(vst, 0);
            numbers = TreeTexts(vst, 1);
            numberShown = vst->ColumnVisible(1);
        });
        QCOMPARE(titles, (QStringList{"T4", "T1", "T3", "T2", "  да", "  нет"}));
        QCOMPARE(numbers, (QStringList{"1", "5", "7", "9", "  ", "  "}));
        QVERIFY(numberShown);
        QCOMPARE(f.Quality.AllQuests.Count(), 4);
    }

    // The keys of the shortcut table run the actions and show in the hints;
    // once on the screen the window is maximised.
    void keysHintsAndPlacement()
    {
        TFixture f;
        QString hint;
        QStringList checked;
        bool maximised = false;
        Open(f.Crit, [&](TfQuestReport& D) {
            hint = QmChild<QAction>(&D, "actCritUncheckAll")->toolTip();
            auto* vst = QmChild<TQmTreeView>(&D, "vst");
            vst->setFocus();
            QTest::keyClick(vst, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
            for (const TQmQuest* quest : f.Crit->Quests)
                checked.append(quest->GetAsString(KeyChecked));
            maximised = QTest::qWaitFor([&D] { return D.isMaximized(); }, 3000);
        });
        QCOMPARE(hint, QStringLiteral("Убрать отметки со всех элементов\r\n(Shift+Ctrl+A)"));
        QCOMPARE(checked, (QStringList{"0", "0", "0"}));
        QVERIFY(maximised);
    }
};

QM_TEST_MAIN(TestQuestReport)
#include "tst_ufQuestReport.moc"
