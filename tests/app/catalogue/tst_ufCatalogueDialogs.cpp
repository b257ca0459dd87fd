// The catalogue's edit dialogs on objects in memory: when OK may be pressed,
// what each dialog writes into its object (titles on one line, marks as
// decimals, the task's tabs, the bound and direction), the mark keys of the
// answer dialog, and the close question of the dialogs with an editor.

#include "app/catalogue/ufCritParams.h"
#include "app/catalogue/ufQualityParams.h"
#include "app/catalogue/ufQuestAnswerParams.h"
#include "app/catalogue/ufQuestParams.h"
#include "app/catalogue/ufScaleParams.h"
#include "app/catalogue/ufSectionParams.h"
#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/dialogs/frRcmBound.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/editor/ufrmRVEOps.h"
#include "reports/uQmRVUtils.h"
#include "tests/app/support/QmProfilesFixture.h"
#include "tests/reports/support/QmEditorTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>

namespace {

// The terms the dialogs show, as in a kindergarten's dictionary.
void SetTerms(TQmObject& Terms)
{
    // The captions and labels checked below are built from these values, so changing one here
    // changes what the tests compare. The criterion term keeps its "|" as it stands, and the bound
    // caption's %s is filled by the criterion dialog's bound frame (the word "ниже" in
    // critClosedByTheWindowButtonAsks).
    const QList<QPair<const char*, const char*>> terms = {
        {"Quest", "Задание"},
        {"QuestTitle", "Текст задания"},
        {"QuestProfileTitle", "Текст для ребёнка"},
        {"Comments", "Комментарии"},
        {"Quest2_low", "задания"},
        {"Quality6Label_low", "показателе"},
        {"Scales3_low", "шкале"},
        {"QuestAnswer", "Ответ"},
        {"QuestAnswer4_low", "ответ"},
        {"Quality", "Интегративный показатель"},
        {"Section", "Раздел"},
        {"Crit", "Критерий|оценки"},
        {"BoundCaption", "Рекомендация при балле %s границы"},
    };
    // Keys and values are UTF-8 literals and go through fromUtf8, so the Cyrillic text reaches the
    // terms object as written.
    for (const auto& [key, value] : terms)
        Terms.SetAsString(QString::fromUtf8(key), QString::fromUtf8(value));
}

// The text of the document held in the stream Key of Obj ("" when none).
QString StreamText(const TQmObject& Obj, const QString& Key)
{
    // With no stream under Key the result is an empty QString, which lets a test check that a
    // dialog wrote nothing there, as in yesWithOkDisabledKeepsTheDialogOpen.
    TQmMemoryStream* stream = Obj.GetStream(Key);
    if (!stream)
        return QString();
    TQmRichDocument doc;
    // The stored stream is loaded into a fresh document, and its lines are flattened into one line
    // so the result can be compared directly with a plain one-line title.
    LoadRVFStream(doc, stream, false);
    return OneLineText(DocumentLines(doc.Document()));
}

// A stream holding one paragraph of Text.
std::unique_ptr<TQmMemoryStream> TextStream(const QString& Text)
{
    // Gives an object a rich-text title or comment as if it had been stored by an earlier edit.
    return std::make_unique<TQmMemoryStream>(QmParagraphsStream({Text}));
}

// The OK button is found by its object name and dereferenced at once, so every dialog used here
// must have a child named btnOK.
bool OkEnabled(const TfQmDialog& Dialog)
{
    return Dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled();
}

void PressOK(TfQmDialog& Dialog)
{
    // click() on a disabled QPushButton does nothing, so a dialog whose OK is disabled stays open.
    // The scale test relies on this to get DialogLeftOpen.
    Dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
}

TQmRichEdit* EditorOf(TfCatalogueDialog& Dialog)
{
    // Each catalogue dialog embeds an frmRVE frame. Its editor is where tests type rich text and
    // read back plain text.
    return Dialog.frmRVE->Editor();
}

} // namespace

// Every case runs a dialog through RunModal with two callbacks: the first calls the dialog's
// Execute, and the second acts on the open dialog. The code returned by Execute is compared
// afterwards, together with what the dialog wrote into the object.
class TestCatalogueDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void scaleNeedsAnOrderedRange_data();
    void scaleNeedsAnOrderedRange();
    void titleDialogsNeedATitle_data();
    void titleDialogsNeedATitle();
    void titleIsStoredOnOneLine_data();
    void titleIsStoredOnOneLine();
    void questOnItsCommentsTabKeepsTheTitle();
    void questTabsKeepTheirTexts();
    void questOkFollowsTheTaskText();
    void titleWithoutItsDocumentIsShown();
    void ctrlAltDigitSetsTheMark_data();
    void ctrlAltDigitSetsTheMark();
    void answerKeepsItsHiddenDescription();
    void critClosedByTheWindowButtonAsks();
    void yesWithOkDisabledKeepsTheDialogOpen();
    void questChangedOnAnotherTabAsks();
    void critWithAnUnknownDirection();

private:
    // Holds the settings with the terms that SetTerms fills. It is recreated for each test
    // function.
    std::unique_ptr<TQmSettingsScope> m_scope;
    std::unique_ptr<TQmTestRvActions> m_actions;
    // Records the texts of the message boxes shown and answers them from Answers, in order (see
    // the Yes-then-No case).
    std::unique_ptr<TQmRecordingPresenter> m_boxes;
};

// Built before each test function, so queued answers and recorded box texts never carry over from
// one case to the next.
void TestCatalogueDialogs::init()
{
    m_scope = std::make_unique<TQmSettingsScope>();
    SetTerms(m_scope->Terms);
    m_actions = std::make_unique<TQmTestRvActions>();
    m_boxes = std::make_unique<TQmRecordingPresenter>();
}

// Released in the reverse order of creation.
void TestCatalogueDialogs::cleanup()
{
    m_boxes.reset();
    m_actions.reset();
    m_scope.reset();
}

void TestCatalogueDialogs::scaleNeedsAnOrderedRange_data()
{
    // Marks are typed with a decimal comma. storedFrom is what KeyMarkFrom holds afterwards: empty
    // when OK never took effect, otherwise the lower mark as typed.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("storedFrom");
    // Equal marks are rejected as well as a reversed range, so OK needs the lower mark strictly
    // below the upper one. Both marks must be filled in.
    QTest::newRow("equal marks") << "2"
                                 << "2" << false << "";
    QTest::newRow("lower below upper") << "1,5"
                                       << "2" << true << "1,5";
    QTest::newRow("lower above upper") << "3"
                                       << "1" << false << "";
    QTest::newRow("empty lower mark") << ""
                                      << "2" << false << "";
    QTest::newRow("empty upper mark") << "1"
                                      << "" << false << "";
    // -3 is below -0,5, so the range is accepted and the sign is kept in the stored value.
    QTest::newRow("negative marks") << "-3"
                                    << "-0,5" << true << "-3";
}

void TestCatalogueDialogs::scaleNeedsAnOrderedRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, enabled);
    QFETCH(QString, storedFrom);
    TQmScale scale;
    scale.SetAsString(KeyDescription, QStringLiteral("Высокий"));
    scale.SetAsInteger(KeyColor, 0x0000FF); // red in the stored form
    QString caption;
    // Starts as the opposite of the expected value, so a callback that never runs fails the
    // comparison instead of passing by default.
    bool okEnabled = !enabled;
    const int result =
        RunModal<TfScaleParams>([&] { return TfScaleParams::Execute(&scale); },
                                [&](TfScaleParams& D) {
                                    caption = D.windowTitle();
                                    // The mark fields are composite widgets. The text is set on
                                    // their inner QLineEdit, which is what the check reads.
                                    D.eMarkFrom->findChild<QLineEdit*>()->setText(from);
                                    D.eMarkTo->findChild<QLineEdit*>()->setText(to);
                                    okEnabled = OkEnabled(D);
                                    PressOK(D);
                                });
    QCOMPARE(caption, QStringLiteral("Результат на шкале"));
    QCOMPARE(okEnabled, enabled);
    // When OK was disabled the click did nothing, so RunModal reports the dialog as still open
    // rather than giving a dialog code.
    QCOMPARE(result, enabled ? mrOk : DialogLeftOpen);
    // A rejected range writes nothing, so the mark the scale never had reads as empty. An accepted
    // one is stored in its comma form, e.g. "1,5".
    QCOMPARE(scale.GetAsString(KeyMarkFrom), storedFrom);
    // Description and colour go back as they came.
    QCOMPARE(scale.GetAsString(KeyDescription), QStringLiteral("Высокий"));
    // The colour value is compared as set. The check shows the dialog round-trips it without
    // conversion.
    QCOMPARE(scale.GetAsInteger(KeyColor), 0x0000FF);
}

void TestCatalogueDialogs::titleDialogsNeedATitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    for (const char* kind : {"quality", "section", "crit"}) {
        QTest::addRow("%s empty", kind) << kind << "" << false;
        QTest::addRow("%s blanks", kind) << kind << "   " << false;
        QTest::addRow("%s title", kind) << kind << " Речь " << true;
    }
}

void TestCatalogueDialogs::titleDialogsNeedATitle()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    // Both flags start opposite to what the row expects, so an unrun callback fails.
    bool okEnabled = !enabled;
    bool openAfterOk = enabled;
    QString caption;
    int result = -1;
    TQmObject* stored = nullptr;
    TQmQuality quality;
    TQmSection section;
    TQmCrit crit;
    // One generic lambda serves all three dialogs. The criterion's title box takes setText and the
    // other two take setPlainText, chosen at compile time by if constexpr on the dialog type.
    const auto act = [&](auto& D) {
        caption = D.windowTitle();
        if constexpr (std::is_same_v<std::decay_t<decltype(D)>, TfCritParams>)
            D.eTitle->setText(typed);
        else
            D.eTitle->setPlainText(typed);
        okEnabled = OkEnabled(D);
        PressOK(D);
        // Lets a close started by OK finish before visibility is read.
        QCoreApplication::processEvents();
        openAfterOk = D.isVisible();
    };
    QString expectedCaption;
    if (kind == "quality") {
        stored = &quality;
        expectedCaption = QStringLiteral("Интегративный показатель");
        result = RunModal<TfQualityParams>([&] { return TfQualityParams::Execute(&quality); }, act);
    } else if (kind == "section") {
        stored = &section;
        expectedCaption = QStringLiteral("Раздел");
        result = RunModal<TfSectionParams>([&] { return TfSectionParams::Execute(&section); }, act);
    } else {
        stored = &crit;
        // The criterion's caption is the dictionary value as it stands.
        expectedCaption = QStringLiteral("Критерий|оценки");
        result = RunModal<TfCritParams>([&] { return TfCritParams::Execute(&crit); }, act);
    }
    QCOMPARE(caption, expectedCaption);
    QCOMPARE(okEnabled, enabled);
    // A disabled OK leaves the dialog visible, and an enabled one closes it.
    QCOMPARE(openAfterOk, !enabled);
    // Closed with the editor's document unchanged: through Cancel.
    QCOMPARE(result, enabled ? mrOk : mrCancel);
    // Rejected rows leave KeyTitle unset, which reads as an empty string.
    QCOMPARE(stored->GetAsString(KeyTitle), enabled ? typed : QString());
}

void TestCatalogueDialogs::titleIsStoredOnOneLine_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Each kind of break (LF, CR LF, CR) becomes one space. "two breaks" shows that consecutive
    // breaks are not merged: "А\n\nБ" gives two spaces.
    QTest::newRow("line feed") << "Речевое\nразвитие"
                               << "Речевое развитие";
    QTest::newRow("CR LF") << "Речевое\r\nразвитие"
                           << "Речевое развитие";
    QTest::newRow("CR") << "Речевое\rразвитие"
                        << "Речевое развитие";
    QTest::newRow("two breaks") << "А\n\nБ"
                                << "А  Б";
}

void TestCatalogueDialogs::titleIsStoredOnOneLine()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Checks the conversion on its own first, before the dialog path below.
    QCOMPARE(OneLineTitle(typed), stored);

    // Typed into the quality dialog: Enter in the title box makes a line
    // break there, not OK.
    TQmQuality quality;
    const int result = RunModal<TfQualityParams>(
        [&] { return TfQualityParams::Execute(&quality); },
        [&](TfQualityParams& D) {
            D.eTitle->setFocus();
            D.eTitle->insertPlainText(QStringLiteral("Речевое"));
            // Plain Return inserts a line break into the title box. Ctrl+Return then accepts the
            // dialog, and the stored title has the break turned into one space.
            QTest::keyClick(D.eTitle, Qt::Key_Return);
            D.eTitle->insertPlainText(QStringLiteral("развитие"));
            QTest::keyClick(D.eTitle, Qt::Key_Return, Qt::ControlModifier);
        });
    QCOMPARE(result, mrOk);
    QCOMPARE(quality.GetAsString(KeyTitle), QStringLiteral("Речевое развитие"));
}

void TestCatalogueDialogs::questOnItsCommentsTabKeepsTheTitle()
{
    TQmQuest quest;
    quest.SetAsString(KeyTitle, QStringLiteral("Назови цвета"));
    // Both the plain title and its rich-text stream are set, as a stored task has them.
    quest.SetObject(KeyRvTitle, TextStream(QStringLiteral("Назови цвета")));
    quest.SetAsInteger(KeyOrderInQuality, 4);
    QString shownTab;
    QString lblNo;
    // Opens straight on the comments tab, so the editor edits the comment and the task text stays
    // untouched.
    const int result = RunModal<TfQuestParams>(
        [&] { return TfQuestParams::Execute(&quest, TfQuestParams::tiComment); },
        [&](TfQuestParams& D) {
            shownTab = D.ts->tabText(D.ts->currentIndex());
            lblNo = D.lblNo->text();
            // The order spin box starts from KeyOrderInQuality. The change to 7 is written back on
            // OK.
            QCOMPARE(D.eNo->value(), 4);
            EditorOf(D)->TypeText(QStringLiteral("Показать карточки"));
            D.eNo->setValue(7);
            PressOK(D);
        });
    QCOMPARE(result, mrOk);
    QCOMPARE(shownTab, QStringLiteral("Комментарии"));
    QCOMPARE(lblNo, QStringLiteral("№ задания в показателе:"));
    // The title and its stream keep their old text because typing went only to the comment.
    QCOMPARE(quest.GetAsString(KeyTitle), QStringLiteral("Назови цвета"));
    QCOMPARE(StreamText(quest, KeyRvComment), QStringLiteral("Показать карточки"));
    QCOMPARE(StreamText(quest, KeyRvTitle), QStringLiteral("Назови цвета"));
    QCOMPARE(quest.GetAsInteger(KeyOrderInQuality), 7);
}

void TestCatalogueDialogs::questTabsKeepTheirTexts()
{
    TQmQuest quest;
    QString shownAgain;
    QString titleWhileAway;
    const int result = RunModal<TfQuestParams>(
        [&] { return TfQuestParams::Execute(&quest, TfQuestParams::tiMain); },
        [&](TfQuestParams& D) {
            // Typed on the main tab. Switching to the profile tab writes this text into the object
            // at once and loads the profile text into the same editor.
            EditorOf(D)->TypeText(QStringLiteral("Собери пирамидку"));
            D.ts->setCurrentIndex(TfQuestParams::tiProfile);
            // Read from the object while the dialog is still open. The value shows the tab switch
            // has already stored the main text.
            titleWhileAway = quest.GetAsString(KeyTitle);
            EditorOf(D)->TypeText(QStringLiteral("Собери"));
            D.ts->setCurrentIndex(TfQuestParams::tiMain);
            // Back on the main tab, the editor shows the task text again, not the profile text
            // typed meanwhile.
            shownAgain = EditorOf(D)->toPlainText();
            PressOK(D);
        });
    QCOMPARE(result, mrOk);
    QCOMPARE(titleWhileAway, QStringLiteral("Собери пирамидку"));
    QCOMPARE(shownAgain, QStringLiteral("Собери пирамидку"));
    QCOMPARE(quest.GetAsString(KeyTitle), QStringLiteral("Собери пирамидку"));
    // The profile text is saved in its own stream and does not replace the task title.
    QCOMPARE(StreamText(quest, KeyRvProfileTitle), QStringLiteral("Собери"));
}

void TestCatalogueDialogs::questOkFollowsTheTaskText()
{
    TQmQuest quest;
    QList<bool> enabled;
    m_boxes->Answers = {mrNo}; // the close question at the end
    RunModal<TfQuestParams>([&] { return TfQuestParams::Execute(&quest, TfQuestParams::tiMain); },
                            [&](TfQuestParams& D) {
                                enabled << OkEnabled(D); // a new task: no text
                                EditorOf(D)->TypeText(QStringLiteral("   "));
                                enabled << OkEnabled(D); // blanks only
                                EditorOf(D)->TypeText(QStringLiteral("Прыжки"));
                                enabled << OkEnabled(D);
                                // Another tab: the task text as last written.
                                D.ts->setCurrentIndex(TfQuestParams::tiComment);
                                enabled << OkEnabled(D);
                                D.ts->setCurrentIndex(TfQuestParams::tiMain);
                                // Clearing the text through the editor's cursor disables OK again.
                                // Moving to the profile tab does not re-enable it, so OK follows
                                // the stored task text rather than the visible tab.
                                EditorOf(D)->selectAll();
                                EditorOf(D)->textCursor().removeSelectedText();
                                enabled << OkEnabled(D);
                                D.ts->setCurrentIndex(TfQuestParams::tiProfile);
                                enabled << OkEnabled(D);
                            });
    // In order: new task, blanks, text, comments tab, cleared, profile tab.
    QCOMPARE(enabled, QList<bool>({false, false, true, true, false, false}));
}

void TestCatalogueDialogs::titleWithoutItsDocumentIsShown()
{
    // Rows stored with a plain title only (no rich text) open with it.
    TQmQuest quest;
    quest.SetAsString(KeyTitle, QStringLiteral("Прыгни на месте"));
    QString shown;
    bool okEnabled = false;
    const int result = RunModal<TfQuestParams>(
        [&] { return TfQuestParams::Execute(&quest, TfQuestParams::tiMain); },
        [&](TfQuestParams& D) {
            shown = EditorOf(D)->toPlainText();
            okEnabled = OkEnabled(D);
            PressOK(D);
        });
    QCOMPARE(shown, QStringLiteral("Прыгни на месте"));
    QVERIFY(okEnabled);
    QCOMPARE(result, mrOk);
    // OK builds the rich title stream from the plain title shown in the editor.
    QCOMPARE(StreamText(quest, KeyRvTitle), QStringLiteral("Прыгни на месте"));

    TQmQuestAnswer answer;
    answer.SetAsString(KeyTitle, QStringLiteral("Прыгает"));
    RunModal<TfQuestAnswerParams>([&] { return TfQuestAnswerParams::Execute(&answer); },
                                  [&](TfQuestAnswerParams& D) {
                                      shown = EditorOf(D)->toPlainText();
                                      // The dialog is closed untouched, so no question is asked
                                      // and the presenter records nothing.
                                      D.close(); // unchanged: no question
                                  });
    QCOMPARE(shown, QStringLiteral("Прыгает"));
    QVERIFY(m_boxes->Texts().isEmpty());
}

void TestCatalogueDialogs::ctrlAltDigitSetsTheMark_data()
{
    // focused names the widget holding focus when the keys are pressed: "editor" means the rich
    // editor, and any other value is an object name looked up in the dialog.
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("digit");
    QTest::newRow("from the editor") << "editor" << 7;
    QTest::newRow("from the mark") << "eMark" << 7;
    // Even with focus on the OK button, Ctrl+Alt+0 sets the mark to 0, so the shortcut works from
    // any widget in the dialog.
    QTest::newRow("from OK") << "btnOK" << 0;
    QTest::newRow("nine") << "editor" << 9;
}

void TestCatalogueDialogs::ctrlAltDigitSetsTheMark()
{
    QFETCH(QString, focused);
    QFETCH(int, digit);
    TQmQuestAnswer answer;
    // Starts at 2.5 so every digit row shows a change.
    answer.SetAsFloat(KeyMark, 2.5);
    double mark = -1;
    bool markFocused = false;
    QString lblMark;
    bool stillOpenAfterKeys = false;
    const int result = RunModal<TfQuestAnswerParams>(
        [&] { return TfQuestAnswerParams::Execute(&answer); },
        [&](TfQuestAnswerParams& D) {
            lblMark = D.lblMark->text();
            // The static_cast gives both branches of the conditional the same type.
            QWidget* target = focused == "editor" ? static_cast<QWidget*>(EditorOf(D))
                                                  : D.findChild<QWidget*>(focused);
            // The window is activated so that setFocus and the key shortcut reach it.
            D.activateWindow();
            target->setFocus();
            // Qt's codes for Key_0 to Key_9 are consecutive, so adding the digit picks its key,
            // e.g. 7 gives Key_7.
            QTest::keyClick(target, Qt::Key(Qt::Key_0 + digit),
                            Qt::ControlModifier | Qt::AltModifier);
            mark = D.eMark->value();
            // Besides setting the value, the shortcut moves focus to the mark box.
            markFocused = D.focusWidget() == D.eMark;
            // Enter and Esc press no button here.
            QTest::keyClick(D.eMark, Qt::Key_Escape);
            QTest::keyClick(D.eMark, Qt::Key_Return);
            QCoreApplication::processEvents();
            // Neither Esc nor Return closed the dialog.
            stillOpenAfterKeys = D.isVisible();
            D.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
    QCOMPARE(lblMark, QStringLiteral("Баллов за ответ"));
    QCOMPARE(mark, double(digit));
    QVERIFY(markFocused);
    QVERIFY(stillOpenAfterKeys);
    QCOMPARE(result, mrOk);
    // Stored as a float equal to the digit, e.g. 7.0 for the key 7.
    QCOMPARE(answer.GetAsFloat(KeyMark), double(digit));
}

void TestCatalogueDialogs::answerKeepsItsHiddenDescription()
{
    TQmQuestAnswer answer;
    answer.SetAsString(KeyDescription, QStringLiteral("Называет все цвета"));
    // The title is given only as rich text. KeyTitle is filled from it on OK.
    answer.SetObject(KeyRvTitle, TextStream(QStringLiteral("Да")));
    bool descShown = true;
    const int result = RunModal<TfQuestAnswerParams>(
        [&] { return TfQuestAnswerParams::Execute(&answer); },
        [&](TfQuestAnswerParams& D) {
            // The description box exists but is hidden, and it still holds the stored description.
            descShown = D.eDesc->isVisible();
            QCOMPARE(D.eDesc->toPlainText(), QStringLiteral("Называет все цвета"));
            EditorOf(D)->TypeText(QStringLiteral(", верно"));
            PressOK(D);
        });
    QCOMPARE(result, mrOk);
    QVERIFY(!descShown);
    QCOMPARE(answer.GetAsString(KeyDescription), QStringLiteral("Называет все цвета"));
    // After OK the plain title matches the rich title flattened to one line, typed addition
    // included.
    QCOMPARE(answer.GetAsString(KeyTitle), StreamText(answer, KeyRvTitle));
    QVERIFY(answer.GetAsString(KeyTitle).contains(QStringLiteral("верно")));
}

void TestCatalogueDialogs::critClosedByTheWindowButtonAsks()
{
    TQmCrit crit;
    crit.SetAsString(KeyTitle, QStringLiteral("Ходьба"));
    // Direction 0 with bound 1: the dialog opens with "below" checked and the bound label filled
    // with the word for below.
    crit.SetAsInteger(KeyRecomDirect, 0);
    crit.SetAsFloat(KeyRecomBound, 1);
    // A single Yes answers the close question and saves every change.
    m_boxes->Answers = {mrYes};
    QString label;
    const int result =
        RunModal<TfCritParams>([&] { return TfCritParams::Execute(&crit); },
                               [&](TfCritParams& D) {
                                   QVERIFY(D.FrmBound->rbBoundBelow->isChecked());
                                   label = D.FrmBound->lblBound->text();
                                   EditorOf(D)->TypeText(QStringLiteral("Следить за осанкой"));
                                   D.eTitle->setText(QStringLiteral("Ходьба и бег"));
                                   // Comment, title, bound and direction are all changed before
                                   // the window is closed without pressing OK.
                                   D.FrmBound->SetBound(1.5);
                                   D.FrmBound->rbBoundAbove->click();
                                   D.close();
                               });
    QCOMPARE(label, QStringLiteral("Рекомендация при балле ниже границы"));
    QCOMPARE(m_boxes->Texts(), QStringList({"Сохранить изменения?"}));
    QCOMPARE(result, mrOk);
    QCOMPARE(crit.GetAsString(KeyTitle), QStringLiteral("Ходьба и бег"));
    QCOMPARE(StreamText(crit, KeyRvComment), QStringLiteral("Следить за осанкой"));
    // The bound is stored as a decimal with a comma, and clicking "above" stores direction 1.
    QCOMPARE(crit.GetAsString(KeyRecomBound), QStringLiteral("1,5"));
    QCOMPARE(crit.GetAsInteger(KeyRecomDirect), 1);
}

void TestCatalogueDialogs::yesWithOkDisabledKeepsTheDialogOpen()
{
    TQmSection section;
    // A title is present, so clearing it below makes OK disabled.
    section.SetAsString(KeyTitle, QStringLiteral("Физическое развитие"));
    // Yes keeps it open; asked again when the test closes it, No.
    m_boxes->Answers = {mrYes, mrNo};
    bool openAfterYes = false;
    const int result =
        RunModal<TfSectionParams>([&] { return TfSectionParams::Execute(&section); },
                                  [&](TfSectionParams& D) {
                                      // With the title cleared, OK cannot be accepted. The comment
                                      // change still makes close() ask.
                                      D.eTitle->clear();
                                      EditorOf(D)->TypeText(QStringLiteral("Комментарий"));
                                      D.close();
                                      QCoreApplication::processEvents();
                                      openAfterYes = D.isVisible();
                                  });
    QCOMPARE(m_boxes->Texts(), QStringList({"Сохранить изменения?", "Сохранить изменения?"}));
    QVERIFY(openAfterYes);
    // The second question, answered No, closes without saving, so Execute gives mrCancel and the
    // object keeps its old values.
    QCOMPARE(result, mrCancel);
    QCOMPARE(section.GetAsString(KeyTitle), QStringLiteral("Физическое развитие"));
    // No comment stream was ever written.
    QCOMPARE(StreamText(section, KeyRvComment), QString());
}

void TestCatalogueDialogs::questChangedOnAnotherTabAsks()
{
    TQmQuest quest;
    quest.SetAsString(KeyTitle, QStringLiteral("Старое"));
    quest.SetObject(KeyRvTitle, TextStream(QStringLiteral("Старое")));
    m_boxes->Answers = {mrNo};
    const int result = RunModal<TfQuestParams>(
        [&] { return TfQuestParams::Execute(&quest, TfQuestParams::tiMain); },
        [&](TfQuestParams& D) {
            // Changed on the main tab, then the tab is left. The question still comes, because the
            // change was taken when the tab switched.
            EditorOf(D)->TypeText(QStringLiteral(" новое"));
            D.ts->setCurrentIndex(TfQuestParams::tiComment);
            D.close();
        });
    QCOMPARE(m_boxes->Texts(), QStringList({"Сохранить изменения?"}));
    QCOMPARE(result, mrCancel);

    // Nothing changed anywhere: no question.
    m_boxes->Reset();
    const int unchanged = RunModal<TfQuestParams>(
        [&] { return TfQuestParams::Execute(&quest, TfQuestParams::tiMain); },
        [&](TfQuestParams& D) {
            // Switching tabs alone is no change, so closing asks nothing.
            D.ts->setCurrentIndex(TfQuestParams::tiProfile);
            D.close();
        });
    QVERIFY(m_boxes->Texts().isEmpty());
    QCOMPARE(unchanged, mrCancel);
}

void TestCatalogueDialogs::critWithAnUnknownDirection()
{
    TQmCrit crit;
    crit.SetAsString(KeyTitle, QStringLiteral("Прыжки"));
    // 5 is neither 0 (below) nor 1 (above). No radio button is checked, the bound label shows the
    // neutral text, and OK writes -1 back instead of 5.
    crit.SetAsInteger(KeyRecomDirect, 5);
    bool anyChecked = true;
    QString label;
    const int result = RunModal<TfCritParams>([&] { return TfCritParams::Execute(&crit); },
                                              [&](TfCritParams& D) {
                                                  anyChecked =
                                                      D.FrmBound->rbBoundBelow->isChecked() ||
                                                      D.FrmBound->rbBoundAbove->isChecked();
                                                  label = D.FrmBound->lblBound->text();
                                                  PressOK(D);
                                              });
    QCOMPARE(result, mrOk);
    QVERIFY(!anyChecked);
    QCOMPARE(label, QStringLiteral("Кол-во баллов для вывода рекомендации"));
    QCOMPARE(crit.GetAsInteger(KeyRecomDirect), -1);
}

QM_TEST_MAIN(TestCatalogueDialogs)
#include "tst_ufCatalogueDialogs.moc"
