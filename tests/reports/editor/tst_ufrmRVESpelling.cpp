// Spelling and the ruler in the editor frame: the buttons and the "Spell"
// folder, live marks that never reach the document, the context menu on a
// misspelled word, the spelling dialog, the user word list, and the ruler's
// button and state across loads.

#include "foundation/uQmGlobals.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRuler.h"
#include "platform/richtext/QmSpellHighlighter.h"
#include "platform/richtext/QmSpeller.h"
#include "reports/editor/ufRVESpellCheck.h"
#include "reports/editor/ufrmRVE.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/reports/support/QmEditorTest.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

// An application folder with a "Spell" folder holding the test dictionary
// (or nothing, or no "Spell" folder at all).
enum class TSpell
{
    None,
    Empty,
    Dictionary
};

// Members are built before the constructor body runs, so App already exists when the "Spell"
// folder is made. None leaves no "Spell" folder at all, Empty makes only the folder, and
// Dictionary also copies the test .aff and .dic pair in under the base name ru_RU.
struct TSpellFolder
{
    explicit TSpellFolder(TSpell Kind)
    {
        if (Kind == TSpell::None)
            return;
        QDir(App.Path()).mkdir(QStringLiteral("Spell"));
        if (Kind == TSpell::Dictionary)
            for (const QString& ext : {QStringLiteral(".aff"), QStringLiteral(".dic")})
                QFile::copy(QStringLiteral(QM_TEST_DATA_DIR "/spell/ru_test") + ext,
                            App.File(QStringLiteral("Spell/ru_RU") + ext));
    }
    // This is the user word list. After an ignore-all it must not exist; after an add it must hold
    // the added word.
    QString UserWordsFile() const { return App.File(QStringLiteral("Spell/customdic.txt")); }
    TQmTestAppFolder App;
};

// Every marked word of the document, in order.
QStringList MarkedWords(const QTextDocument& Doc)
{
    // Walks the blocks in document order, and each span from QmSpellMarks in turn. Start and
    // Length are offsets in the block's own text. For example, in "Мама мыла рамму." a span with
    // Start 10 and Length 5 gives "рамму".
    QStringList marks;
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
        for (const TQmWordSpan& word : QmSpellMarks(block))
            marks.append(block.text().mid(word.Start, word.Length));
    return marks;
}

QAction* FrameAction(TfrmRVE* Frame, const char* Name)
{
    // Finds the action among the frame's children by its object name, such as "btnSpellCheck" or
    // "btnShowRuler".
    return QmChild<QAction>(Frame, QString::fromLatin1(Name));
}

// Opens the frame's context menu over the first occurrence of Word.
QMenu* ContextMenuAt(TfrmRVE* Frame, const QString& Word)
{
    TQmRichEdit* rve = Frame->Editor();
    QTextCursor at = rve->document()->find(Word);
    // Steps one character into the found word, so the point used lies inside the word and not on
    // its left edge. Word must occur in the document.
    at.setPosition(at.selectionStart() + 1);
    const QPoint pos = rve->cursorRect(at).center();
    // The event carries both the viewport position and its global equivalent. Sending it
    // synchronously to the viewport makes the editor build its context menu there.
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, rve->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(rve->viewport(), &request);
    // The menu is looked up by object name under the frame. It may show later, so this waits for
    // it to become visible and returns nullptr if it never does within qWaitFor's timeout.
    auto* menu = QmChild<QMenu>(Frame, QStringLiteral("RVAPopupMenu"));
    return QTest::qWaitFor([menu] { return menu->isVisible(); }) ? menu : nullptr;
}

QAction* MenuItem(QMenu* Menu, const QString& Text)
{
    // Matches the caption exactly. The nullptr result for no match is what lets a test check that
    // an item is absent.
    for (QAction* action : Menu->actions())
        if (action->text() == Text)
            return action;
    return nullptr;
}

// Runs Steps on the spelling dialog once it shows.
void OnSpellingDialog(std::function<void(TfRVESpellCheck*)> Steps)
{
    // Call this before the key press that opens the dialog. The dialog is modal and the key press
    // only returns once it closes, so the steps run from this timer inside the dialog's event
    // loop, polling every 20 ms.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, Steps] {
        // Any other modal widget, such as a message box, fails the cast, and the timer keeps
        // polling.
        auto* dialog = qobject_cast<TfRVESpellCheck*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer stops before Steps runs, so the steps run once even if the dialog stays open.
        // deleteLater frees the timer only after this lambda has returned to the event loop.
        timer->stop();
        timer->deleteLater();
        Steps(dialog);
    });
    timer->start();
}

void Click(TfRVESpellCheck* Dialog, const char* Name)
{
    QmChild<QPushButton>(Dialog, QString::fromLatin1(Name))->click();
}

QString Word(TfRVESpellCheck* Dialog)
{
    return QmChild<QLineEdit>(Dialog, QStringLiteral("edWord"))->text();
}

QString UserFileText(const QString& Path)
{
    QFile file(Path);
    // The words go through QmReadUserWords and are joined with "|", so a one-word list compares as
    // the bare word. A file that cannot be opened gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QmReadUserWords(file.readAll()).join(u'|') : QString();
}

} // namespace

class TestEditorSpelling : public QObject
{
    Q_OBJECT

private:
    // Built once for the test object, with the program shortcuts set by its constructor, and kept
    // for as long as the tests run.
    TQmTestRvActions m_actions;

private Q_SLOTS:
    // Without a "Spell" folder both spelling buttons are hidden and disabled. With an empty folder
    // they are shown, but each press only produces a message box.
    void ButtonsFollowTheSpellFolder()
    {
        {
            TSpellFolder folder(TSpell::None);
            TQmShownFrame frame(QmParagraphsStream({QStringLiteral("Мамма")}));
            for (const char* name : {"btnSpellCheck", "btnSpellCheckFull"}) {
                QVERIFY(!FrameAction(frame.Get(), name)->isVisible());
                QVERIFY(!FrameAction(frame.Get(), name)->isEnabled());
            }
        }
        // An empty folder: the buttons are there, but no dictionary is found;
        // live spelling does not start and the check does not open.
        TSpellFolder folder(TSpell::Empty);
        // Collects in Shown the boxes the frame shows instead. One box per press gives a count of
        // 1 after Ctrl+F7 and 2 after F7, and live spelling stays unchecked throughout.
        TQmRecordingPresenter boxes;
        TQmShownFrame frame(QmParagraphsStream({QStringLiteral("Мамма")}));
        QVERIFY(frame.Shown());
        QAction* live = FrameAction(frame.Get(), "btnSpellCheck");
        QVERIFY(live->isVisible() && live->isEnabled() && !live->isChecked());
        QCOMPARE(live->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F7));
        QCOMPARE(FrameAction(frame.Get(), "btnSpellCheckFull")->shortcut(),
                 QKeySequence(Qt::Key_F7));
        QTest::keyClick(frame->Editor(), Qt::Key_F7, Qt::ControlModifier);
        QCOMPARE(boxes.Shown.size(), 1);
        QVERIFY(boxes.Shown.at(0).Text.contains(QStringLiteral("\"Spell\" не найден словарь")));
        QVERIFY(!live->isChecked());
        QTest::keyClick(frame->Editor(), Qt::Key_F7);
        QCOMPARE(boxes.Shown.size(), 2);
        QVERIFY(!live->isChecked());
        QVERIFY(MarkedWords(*frame->Editor()->document()).isEmpty());
    }

    void LiveMarksNeverReachTheDocument()
    {
        TSpellFolder folder(TSpell::Dictionary);
        TQmShownFrame frame(QmParagraphsStream(
            {QStringLiteral("Мама мыла рамму."), QStringLiteral("Дети и Тима")}));
        QVERIFY(frame.Shown());
        TQmRichEdit* rve = frame->Editor();
        QTextDocument* doc = rve->document();
        // The stream saved before checking is the reference. After the marks appear, the saved
        // stream and the clipboard's own-format data must both equal it byte for byte, and the
        // modified flag stays off.
        const QByteArray before = rve->SaveStream();
        QAction* live = FrameAction(frame.Get(), "btnSpellCheck");
        QTest::keyClick(rve, Qt::Key_F7, Qt::ControlModifier);
        QVERIFY(live->isChecked());
        QCOMPARE(MarkedWords(*doc), (QStringList{"рамму", "Тима"}));
        QVERIFY(!doc->isModified());
        QCOMPARE(rve->SaveStream(), before);
        // What is copied carries no mark either.
        rve->selectAll();
        rve->copy();
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied->hasHtml());
        // Any underline styling in the copied HTML fails this check.
        QVERIFY(!copied->html().contains(QStringLiteral("underline")));
        QCOMPARE(copied->data(QString::fromLatin1(QmRichStreamMimeType)), before);
        // Typing checks the paragraph again.
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        rve->setTextCursor(end);
        // Adds " мылла" at the end of the last paragraph, which is checked again. Its mark follows
        // the two earlier ones, giving рамму, Тима, мылла in document order.
        rve->TypeText(QStringLiteral(" мылла"));
        QCOMPARE(MarkedWords(*doc), (QStringList{"рамму", "Тима", "мылла"}));
        // Unchecking clears every mark.
        QTest::keyClick(rve, Qt::Key_F7, Qt::ControlModifier);
        QVERIFY(!live->isChecked());
        QVERIFY(MarkedWords(*doc).isEmpty());
    }

    void StatesStayAcrossLoads()
    {
        TSpellFolder folder(TSpell::Dictionary);
        TQmShownFrame frame(QmParagraphsStream({QStringLiteral("Мамма")}));
        QVERIFY(frame.Shown());
        QAction* ruler = FrameAction(frame.Get(), "btnShowRuler");
        TQmRuler* rvr = frame->Ruler();
        QVERIFY(ruler->isChecked());
        QVERIFY(rvr->isVisible());
        QCOMPARE(rvr->Editor(), frame->Editor());
        // Checking the action directly turns live spelling on without a key press.
        FrameAction(frame.Get(), "btnSpellCheck")->setChecked(true);
        // Hiding both unchecks the button and detaches the ruler, so Editor() becomes nullptr.
        frame->HideRuler();
        QVERIFY(!ruler->isChecked());
        QVERIFY(!rvr->isVisible());
        QCOMPARE(rvr->Editor(), nullptr);
        TQmMemoryStream second(QmParagraphsStream({QStringLiteral("Рамму мыла")}));
        // Loading another stream keeps the hidden, detached ruler and the live spelling state. The
        // new text is marked: only "Рамму", since "мыла" is not marked.
        frame->LoadFromStream(&second);
        QVERIFY(!rvr->isVisible());
        QCOMPARE(rvr->Editor(), nullptr);
        QVERIFY(FrameAction(frame.Get(), "btnSpellCheck")->isChecked());
        QCOMPARE(MarkedWords(*frame->Editor()->document()), QStringList{"Рамму"});
        // The button shows it again, bound to the editor.
        ruler->setChecked(true);
        QVERIFY(rvr->isVisible());
        QCOMPARE(rvr->Editor(), frame->Editor());
    }

    void ContextMenuOnAMisspelledWord()
    {
        TSpellFolder folder(TSpell::Dictionary);
        TQmShownFrame frame(QmParagraphsStream({QStringLiteral("Мама мыла рамму, Тима и Сёма.")}));
        QVERIFY(frame.Shown());
        TQmRichEdit* rve = frame->Editor();
        QTextDocument* doc = rve->document();
        FrameAction(frame.Get(), "btnSpellCheck")->setChecked(true);
        // A correct word: the usual menu.
        QMenu* menu = ContextMenuAt(frame.Get(), QStringLiteral("мыла"));
        QVERIFY(menu);
        QVERIFY(!MenuItem(menu, QStringLiteral("Пропустить все")));
        menu->close();
        // Suggestions first; one replaces the word in one undo step.
        menu = ContextMenuAt(frame.Get(), QStringLiteral("рамму"));
        QVERIFY(menu);
        // The first action is the top suggestion. Triggering it turns рамму into раму, leaving
        // only Тима and Сёма marked.
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("раму"));
        QVERIFY(MenuItem(menu, QStringLiteral("Добавить в словарь")));
        menu->actions().first()->trigger();
        menu->close();
        QCOMPARE(doc->begin().text(), QStringLiteral("Мама мыла раму, Тима и Сёма."));
        QCOMPARE(MarkedWords(*doc), (QStringList{"Тима", "Сёма"}));
        // One undo restores рамму and redo reapplies раму. The undo count is recorded afterwards
        // to show that the ignore and add steps below push no step.
        doc->undo();
        QCOMPARE(doc->begin().text(), QStringLiteral("Мама мыла рамму, Тима и Сёма."));
        doc->redo();
        const int steps = doc->availableUndoSteps();
        // Ignore all: the marks go, the file stays untouched.
        menu = ContextMenuAt(frame.Get(), QStringLiteral("Тима"));
        MenuItem(menu, QStringLiteral("Пропустить все"))->trigger();
        menu->close();
        QCOMPARE(MarkedWords(*doc), QStringList{"Сёма"});
        // Ignoring all removes the mark for this run only and creates no user word file.
        QVERIFY(!QFile::exists(folder.UserWordsFile()));
        // Add to the dictionary: the marks go and the word is in the file.
        menu = ContextMenuAt(frame.Get(), QStringLiteral("Сёма"));
        MenuItem(menu, QStringLiteral("Добавить в словарь"))->trigger();
        menu->close();
        QVERIFY(MarkedWords(*doc).isEmpty());
        QCOMPARE(UserFileText(folder.UserWordsFile()), QStringLiteral("Сёма"));
        // Neither touched the document.
        QCOMPARE(doc->availableUndoSteps(), steps);
        QCOMPARE(doc->begin().text(), QStringLiteral("Мама мыла раму, Тима и Сёма."));
    }

    // Trace of the run: Мамма is replaced with the suggested Мама; рамму is replaced everywhere
    // with раму; the first Тима is skipped, then the second. The check then ends with its closing
    // box, and the skipped words keep their live marks.
    void CheckDialogSkipsAndReplaces()
    {
        TSpellFolder folder(TSpell::Dictionary);
        TQmRecordingPresenter boxes;
        TQmShownFrame frame(QmParagraphsStream(
            {QStringLiteral("Мамма мыла рамму."), QStringLiteral("Тима и рамму, и Тима.")}));
        QVERIFY(frame.Shown());
        QTextDocument* doc = frame->Editor()->document();
        QStringList seen;
        OnSpellingDialog([&](TfRVESpellCheck* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Орфография"));
            QStringList buttons;
            for (const char* name :
                 {"btnSkip", "btnSkipAll", "btnReplace", "btnReplaceAll", "btnCancel", "btnAdd"})
                buttons.append(QmChild<QPushButton>(dialog, QString::fromLatin1(name))->text());
            QCOMPARE(buttons, (QStringList{"Пропустить", "Пропустить все", "Заменить",
                                           "Заменить все", "Отмена", "Добавить"}));
            QStringList labels;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                labels.append(label->text());
            QCOMPARE(labels, (QStringList{"Нет в словаре:", "Заменить на:"}));
            // The first word, selected in the editor, with suggestions.
            seen.append(Word(dialog));
            QCOMPARE(frame->Editor()->textCursor().selectedText(), QStringLiteral("Мамма"));
            QCOMPARE(QmChild<QLineEdit>(dialog, QStringLiteral("edReplace"))->text(),
                     QStringLiteral("Мама"));
            Click(dialog, "btnReplace");
            seen.append(Word(dialog));
            // The field is set first, so Replace all uses раму whatever was suggested for рамму.
            QmChild<QLineEdit>(dialog, QStringLiteral("edReplace"))
                ->setText(QStringLiteral("раму"));
            Click(dialog, "btnReplaceAll");
            seen.append(Word(dialog));
            Click(dialog, "btnSkip"); // this Тима only
            seen.append(Word(dialog));
            Click(dialog, "btnSkip");
        });
        QTest::keyClick(frame->Editor(), Qt::Key_F7);
        QCOMPARE(seen, (QStringList{"Мамма", "рамму", "Тима", "Тима"}));
        QCOMPARE(doc->toPlainText(), QStringLiteral("Мама мыла раму.\nТима и раму, и Тима."));
        QVERIFY(FrameAction(frame.Get(), "btnSpellCheck")->isChecked());
        QCOMPARE(MarkedWords(*doc), (QStringList{"Тима", "Тима"}));
        QCOMPARE(boxes.Texts(), QStringList{"Проверка орфографии завершена."});
        // Replace all was one undo step.
        doc->undo();
        QCOMPARE(doc->toPlainText(), QStringLiteral("Мама мыла рамму.\nТима и рамму, и Тима."));
    }

    void CheckDialogIgnoresAddsAndStops()
    {
        TSpellFolder folder(TSpell::Dictionary);
        TQmRecordingPresenter boxes;
        TQmShownFrame frame(QmParagraphsStream({QStringLiteral("Тима и Сёма, Тима и Сёма.")}));
        QVERIFY(frame.Shown());
        QTextDocument* doc = frame->Editor()->document();
        QStringList seen;
        // Skip all on Тима also passes its second occurrence, so Сёма comes next. Adding Сёма
        // writes it to the user file and its second occurrence is never shown.
        OnSpellingDialog([&](TfRVESpellCheck* dialog) {
            seen.append(Word(dialog));
            Click(dialog, "btnSkipAll");
            seen.append(Word(dialog));
            Click(dialog, "btnAdd");
        });
        QTest::keyClick(frame->Editor(), Qt::Key_F7);
        QCOMPARE(seen, (QStringList{"Тима", "Сёма"}));
        QVERIFY(MarkedWords(*doc).isEmpty());
        QCOMPARE(UserFileText(folder.UserWordsFile()), QStringLiteral("Сёма"));
        QVERIFY(!doc->isModified());
        // "Пропустить все" holds for this run only: a new frame (a new run of
        // the speller) marks Тима again, not Сёма.
        TQmShownFrame next(QmParagraphsStream({QStringLiteral("Тима и Сёма.")}));
        FrameAction(next.Get(), "btnSpellCheck")->setChecked(true);
        QCOMPARE(MarkedWords(*next->Editor()->document()), QStringList{"Тима"});
        // Cancel stops at once, without the closing message.
        boxes.Reset();
        // Cancel on the first word, Тима, ends the check with no box, and Тима keeps its live
        // mark.
        OnSpellingDialog([](TfRVESpellCheck* dialog) { Click(dialog, "btnCancel"); });
        QTest::keyClick(next->Editor(), Qt::Key_F7);
        QVERIFY(boxes.Shown.isEmpty());
        QCOMPARE(MarkedWords(*next->Editor()->document()), QStringList{"Тима"});
    }

    void AWordTheListCannotStoreCountsForTheRun()
    {
        // The user word list is no file (a folder of that name): it is not
        // read, and an added word is not written over it. Each add says
        // why, in Russian; the word counts as right until the program ends.
        TSpellFolder folder(TSpell::Dictionary);
        // A folder at the user list's path means the list can be neither read nor written as a
        // file.
        QVERIFY(QDir().mkdir(folder.UserWordsFile()));
        TQmRecordingPresenter boxes;
        TQmShownFrame frame(QmParagraphsStream({QStringLiteral("Тима и Сёма.")}));
        QVERIFY(frame.Shown());
        QTextDocument* doc = frame->Editor()->document();
        FrameAction(frame.Get(), "btnSpellCheck")->setChecked(true);
        QCOMPARE(MarkedWords(*doc), (QStringList{"Тима", "Сёма"}));
        QMenu* menu = ContextMenuAt(frame.Get(), QStringLiteral("Сёма"));
        QVERIFY(menu);
        MenuItem(menu, QStringLiteral("Добавить в словарь"))->trigger();
        menu->close();
        // Built with the path inserted and %1 left open; arg fills in the word for each add.
        const QString refusal =
            QStringLiteral("Слово «%1» не добавлено в словарь пользователя: файл ") +
            folder.UserWordsFile() +
            QStringLiteral(" не удалось прочитать целиком (это папка, а не файл). Файл не "
                           "перезаписан, чтобы не потерять его слова; до конца работы слово "
                           "считается написанным верно.");
        QCOMPARE(boxes.Texts(), QStringList{refusal.arg(QStringLiteral("Сёма"))});
        // Сёма counts as right for the rest of the run even though nothing was written.
        QCOMPARE(MarkedWords(*doc), QStringList{"Тима"});
        // The spelling dialog's add: the box, then the check goes on to its end.
        boxes.Reset();
        QStringList seen;
        OnSpellingDialog([&](TfRVESpellCheck* dialog) {
            seen.append(Word(dialog));
            Click(dialog, "btnAdd");
        });
        QTest::keyClick(frame->Editor(), Qt::Key_F7);
        // Only Тима is shown, because Сёма was already accepted by the menu add. After the refused
        // add the check still goes on to its closing box.
        QCOMPARE(seen, QStringList{"Тима"});
        QCOMPARE(boxes.Texts(), (QStringList{refusal.arg(QStringLiteral("Тима")),
                                             QStringLiteral("Проверка орфографии завершена.")}));
        QVERIFY(MarkedWords(*doc).isEmpty());
        // The folder is left as it was.
        QVERIFY(QFileInfo(folder.UserWordsFile()).isDir());
    }

    void ReplacingEveryWholeWord()
    {
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("рамму, храмму рамму\nрамму"));
        // Whole words only, across paragraphs: in "рамму, храмму рамму\nрамму" the count is 3 and
        // храмму is left alone. The single undo below shows all three replacements are one step,
        // and an absent word gives 0.
        QCOMPARE(QmReplaceWordEverywhere(doc, QStringLiteral("рамму"), QStringLiteral("раму")), 3);
        QCOMPARE(doc.toPlainText(), QStringLiteral("раму, храмму раму\nраму"));
        doc.undo();
        QCOMPARE(doc.toPlainText(), QStringLiteral("рамму, храмму рамму\nрамму"));
        QCOMPARE(QmReplaceWordEverywhere(doc, QStringLiteral("нет"), QStringLiteral("да")), 0);
    }
};

// The .moc include after this supplies the meta-object code for the Q_OBJECT class defined in this
// .cpp file.
QM_TEST_MAIN(TestEditorSpelling)
#include "tst_ufrmRVESpelling.moc"
