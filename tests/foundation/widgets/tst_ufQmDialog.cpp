// The base dialog driven as a user would: OK, Enter, Ctrl+Enter, Esc, Ctrl+W,
// a save that keeps the dialog open, a failing save, the selection after
// opening and the placement.

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/ufQmDialog.h"
#include "tests/support/QmTestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// A dialog that edits "TITLE" of its object; OK needs a non-blank title.
class TTitleDialog : public TfQmDialog
{
public:
    // Both edits live in ClientArea under one vertical layout; the textChanged connection is what
    // re-enables OK while the user types.
    TTitleDialog()
    {
        eTitle = new QLineEdit(ClientArea());
        eTitle->setObjectName(QStringLiteral("eTitle"));
        eMemo = new QPlainTextEdit(ClientArea());
        eMemo->setObjectName(QStringLiteral("eMemo"));
        auto* layout = new QVBoxLayout(ClientArea());
        layout->addWidget(eTitle);
        layout->addWidget(eMemo);
        connect(eTitle, &QLineEdit::textChanged, this, [this] { UpdateOKEnabled(); });
        // textChanged has not fired yet, so this call sets OK from the still-empty title: btnOK
        // starts disabled until LoadForm or the user puts text in.
        UpdateOKEnabled();
    }

    void LoadForm() override
    {
        // LoadForm copies TITLE and INFO from Object into the edits; with FocusMemo the memo takes
        // the focus, which the Ctrl+Enter test waits for.
        eTitle->setText(Object->GetAsString(QStringLiteral("TITLE")));
        eMemo->setPlainText(Object->GetAsString(QStringLiteral("INFO")));
        if (FocusMemo)
            eMemo->setFocus();
        TfQmDialog::LoadForm();
    }

    void SaveForm() override
    {
        // The order matters: DuringSave runs before the failure and the veto, so a hook sees every
        // save, even refused ones, and nothing is written to Object on either path.
        if (DuringSave)
            DuringSave();
        if (FailSaves)
            throw EQmError(QStringLiteral("Сбой сохранения"));
        // Each veto uses up one count and puts the modal result back to mrNone, so the dialog
        // stays open; with VetoSaves = 1 the first OK is refused and the second one saves.
        if (VetoSaves > 0) {
            --VetoSaves;
            SetModalResult(mrNone);
            return;
        }
        Object->SetAsString(QStringLiteral("TITLE"), eTitle->text());
        Object->SetAsString(QStringLiteral("INFO"), eMemo->toPlainText());
    }

    // trimmed() makes a title of spaces count as blank: for "   " OK stays disabled, so Enter and
    // Ctrl+Enter leave the dialog open.
    void UpdateOKEnabled() override { btnOK->setEnabled(!eTitle->text().trimmed().isEmpty()); }

    QLineEdit* eTitle = nullptr;
    QPlainTextEdit* eMemo = nullptr;
    bool FocusMemo = false;
    // The number of saves still to refuse; SaveForm counts it down to zero.
    int VetoSaves = 0;
    bool FailSaves = false;
    // Runs first in every save, as a message box asking something would.
    std::function<void()> DuringSave;
};

// The result the driver gives a dialog that the test's keys left open.
constexpr int LeftOpen = 99;

// Shows a TTitleDialog for Object (through the base's Execute, or through
// ExecuteDialog with Setup when one is given) while Act works on it from
// inside its modal loop, once it has the focus. A dialog still open after Act
// (and the events Act caused) is closed with LeftOpen, so no test ever blocks.
int Drive(TQmObject& Object, const std::function<void(TTitleDialog*)>& Act,
          const std::function<void(TTitleDialog&)>& Setup = {})
{
    // acted tells a real result from a dialog that never showed up; in that case Drive warns and
    // returns -1.
    bool acted = false;
    // A zero timeout queues the callback, so it runs only once Execute's modal loop processes
    // events, when activeModalWidget is the dialog.
    QTimer::singleShot(0, [&] {
        // QPointer turns null if the dialog is deleted while Act or the events it causes run,
        // which is why each later use checks it.
        QPointer<TTitleDialog> dialog =
            dynamic_cast<TTitleDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The wait gives Press a focused widget to send keys to; its result is discarded, and Act
        // runs even when the wait times out.
        static_cast<void>(
            QTest::qWaitFor([&] { return dialog && QApplication::focusWidget(); }, 5000));
        acted = true;
        if (dialog)
            Act(dialog);
        // Events that Act queued, such as a close caused by a key, are run first, so visibility is
        // judged after them.
        QCoreApplication::processEvents();
        // Ending the modal loop with LeftOpen (99) keeps the test from blocking and sets "the keys
        // did nothing" apart from mrOk and mrCancel.
        if (dialog && dialog->isVisible())
            dialog->SetModalResult(LeftOpen);
    });
    // ExecuteDialog hands the dialog to Setup before it is shown, so fields such as FocusMemo or
    // VetoSaves can be set; Object must be assigned here because ExecuteDialog is not given it.
    const int result = Setup ? TfQmDialog::ExecuteDialog<TTitleDialog>([&](TTitleDialog& Dialog) {
        Dialog.Object = &Object;
        Setup(Dialog);
    })
                             : TfQmDialog::Execute<TTitleDialog>(&Object);
    if (!acted)
        qWarning("the dialog was not on the screen");
    return acted ? result : -1;
}

// Sending to focusWidget() makes a key land where a user's would, in the memo when the memo has
// the focus.
void Press(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    // The keyboard sends keys to the focused control.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Key), Modifiers);
}

} // namespace

// Each test shows a TTitleDialog through Drive, acts on it from inside its modal loop, then checks
// the returned modal result and what was written back to the TQmObject.
class TestQmDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Modifiers are stored as int and turned back into Qt::KeyboardModifiers in the test; the rows
    // with a blank title show that Enter and Ctrl+Enter need an enabled OK, while Esc still
    // cancels.
    void KeysCloseOrKeepTheDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("result");

        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int keypadCtrl = Qt::ControlModifier | Qt::KeypadModifier;
        QTest::newRow("Enter presses OK") << "Новая" << int(Qt::Key_Return) << none << mrOk;
        QTest::newRow("Ctrl+Enter presses OK") << "Новая" << int(Qt::Key_Return) << ctrl << mrOk;
        QTest::newRow("keypad Ctrl+Enter") << "Новая" << int(Qt::Key_Enter) << keypadCtrl << mrOk;
        QTest::newRow("Esc cancels") << "Новая" << int(Qt::Key_Escape) << none << mrCancel;
        // LeftOpen as the result means Ctrl+W neither saved nor cancelled; Drive had to close the
        // dialog itself.
        QTest::newRow("Ctrl+W does nothing") << "Новая" << int(Qt::Key_W) << ctrl << LeftOpen;
        QTest::newRow("invalid: Enter") << "   " << int(Qt::Key_Return) << none << LeftOpen;
        QTest::newRow("invalid: Ctrl+Enter") << "   " << int(Qt::Key_Return) << ctrl << LeftOpen;
        QTest::newRow("invalid: Esc") << "   " << int(Qt::Key_Escape) << none << mrCancel;
    }

    void KeysCloseOrKeepTheDialog()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, result);

        TQmObject group;
        group.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Старая"));
        const int got = Drive(group, [&](TTitleDialog* dialog) {
            // This checks that LoadForm copied "Старая" into the edit before the row's text
            // replaces it.
            QCOMPARE(dialog->eTitle->text(), QStringLiteral("Старая"));
            dialog->eTitle->setFocus();
            dialog->eTitle->setText(typed);
            Press(key, Qt::KeyboardModifiers(modifiers));
        });
        QCOMPARE(got, result);
        // Only OK writes the object back.
        QCOMPARE(group.GetAsString(QStringLiteral("TITLE")),
                 result == mrOk ? typed : QStringLiteral("Старая"));
    }

    void InvalidInputAtOpeningDisablesOK()
    {
        TQmObject group;
        const int got = Drive(group, [&](TTitleDialog* dialog) {
            // The empty object loads an empty title, so OK is found disabled, and typing "Sun"
            // must enable it through textChanged before the click.
            auto* ok = dialog->findChild<QPushButton*>("btnOK");
            QVERIFY(ok && !ok->isEnabled());
            dialog->eTitle->setFocus();
            QTest::keyClicks(dialog->eTitle, "Sun");
            QVERIFY(ok->isEnabled());
            ok->click();
        });
        QCOMPARE(got, mrOk);
        QCOMPARE(group.GetAsString(QStringLiteral("TITLE")), QStringLiteral("Sun"));
    }

    void CtrlEnterReachesOKBeforeAMultiLineEdit()
    {
        // Enter is a new line in a memo; Ctrl+Enter still presses OK there and
        // the memo never sees it.
        TQmObject group;
        group.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Группа"));
        group.SetAsString(QStringLiteral("INFO"), QStringLiteral("abc"));
        // Setup sets FocusMemo, so the memo has the focus on opening; QTRY_COMPARE waits until
        // that has happened.
        const int got = Drive(
            group,
            [&](TTitleDialog* dialog) {
                QTRY_COMPARE(QApplication::focusWidget(), dialog->eMemo);
                dialog->eMemo->moveCursor(QTextCursor::End);
                Press(Qt::Key_Return);
                QVERIFY(dialog->isVisible());
                QCOMPARE(dialog->eMemo->toPlainText(), QStringLiteral("abc\n"));
                Press(Qt::Key_Return, Qt::ControlModifier);
            },
            [](TTitleDialog& dialog) { dialog.FocusMemo = true; });
        QCOMPARE(got, mrOk);
        // INFO is "abc\n" and not "abc\n\n", which shows that the memo never received the
        // Ctrl+Enter.
        QCOMPARE(group.GetAsString(QStringLiteral("INFO")), QStringLiteral("abc\n"));
    }

    void SaveCanKeepTheDialogOpen_data()
    {
        QTest::addColumn<bool>("boxDuringSave");
        QTest::newRow("save refuses at once") << false;
        // A box's own event loop runs the events queued by the click on OK:
        // the dialog must not end under it.
        QTest::newRow("save shows a box, then refuses") << true;
    }

    void SaveCanKeepTheDialogOpen()
    {
        QFETCH(bool, boxDuringSave);
        QList<bool> visibleDuringSave;
        TQmObject group;
        group.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Группа"));
        // One veto makes the first Enter a refused save: the dialog stays visible, its result is
        // mrNone and TITLE is unchanged; the second Enter saves "Вторая".
        const int got = Drive(
            group,
            [&](TTitleDialog* dialog) {
                dialog->eTitle->setText(QStringLiteral("Вторая"));
                Press(Qt::Key_Return);
                QCoreApplication::processEvents();
                QVERIFY(dialog->isVisible());
                QCOMPARE(dialog->ModalResult(), mrNone);
                QCOMPARE(group.GetAsString(QStringLiteral("TITLE")), QStringLiteral("Группа"));
                Press(Qt::Key_Return);
            },
            [&](TTitleDialog& dialog) {
                dialog.VetoSaves = 1;
                if (boxDuringSave)
                    dialog.DuringSave = [&, d = &dialog] {
                        QCoreApplication::processEvents();
                        // One entry is recorded per save, so the expected {true, true} covers both
                        // the refused save and the accepted one.
                        visibleDuringSave << d->isVisible();
                    };
            });
        QCOMPARE(got, mrOk);
        QCOMPARE(group.GetAsString(QStringLiteral("TITLE")), QStringLiteral("Вторая"));
        if (boxDuringSave)
            QCOMPARE(visibleDuringSave, (QList<bool>{true, true}));
    }

    void FailedSaveKeepsTheDialogOpenAndSaysWhy()
    {
        // TQmRecordingPresenter records the message boxes instead of showing them; the failed save
        // must leave one critical box with the exception's text and a visible dialog, which Esc
        // then cancels.
        TQmRecordingPresenter boxes;
        TQmObject group;
        group.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Группа"));
        const int got = Drive(
            group,
            [&](TTitleDialog* dialog) {
                Press(Qt::Key_Return, Qt::ControlModifier);
                QCoreApplication::processEvents();
                QVERIFY(dialog->isVisible());
                QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Сбой сохранения")});
                QCOMPARE(boxes.Shown.first().Icon, QMessageBox::Critical);
                Press(Qt::Key_Escape);
            },
            [](TTitleDialog& dialog) { dialog.FailSaves = true; });
        QCOMPARE(got, mrCancel);
    }

    void CloseBoxCancels()
    {
        TQmObject group;
        group.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Группа"));
        const int got = Drive(group, [&](TTitleDialog* dialog) {
            dialog->eTitle->setText(QStringLiteral("Другая"));
            // Closing through close() counts as Cancel: the edited title is never written back.
            dialog->close();
        });
        QCOMPARE(got, mrCancel);
        QCOMPARE(group.GetAsString(QStringLiteral("TITLE")), QStringLiteral("Группа"));
    }

    void SelectionShrinksToItsStartAfterOpening()
    {
        TQmObject group;
        group.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Старшая группа"));
        group.SetAsString(QStringLiteral("INFO"), QStringLiteral("первая строка"));
        Drive(group, [&](TTitleDialog* dialog) {
            // Whatever the focus selected on opening is gone.
            QTRY_VERIFY(!dialog->eTitle->hasSelectedText());
            // The form's "tmr" timer is found by its object name; starting it collapses the
            // current selection to its start.
            auto* timer = dialog->findChild<QTimer*>("tmr");
            QVERIFY(timer);

            dialog->eTitle->setFocus();
            // Selecting 6 characters from 8 leaves the cursor at 14; once the timer has run, the
            // cursor is at 8, the start.
            dialog->eTitle->setSelection(8, 6);
            timer->start();
            QTRY_VERIFY(!dialog->eTitle->hasSelectedText());
            QCOMPARE(dialog->eTitle->cursorPosition(), 8);
            QCOMPARE(dialog->eTitle->text(), QStringLiteral("Старшая группа"));

            dialog->eMemo->setFocus();
            QTextCursor cursor = dialog->eMemo->textCursor();
            cursor.setPosition(7);
            // Anchor 7 and position 2 select 2 to 7 backwards, and the collapse keeps position 2,
            // the lower end.
            cursor.setPosition(2, QTextCursor::KeepAnchor);
            dialog->eMemo->setTextCursor(cursor);
            timer->start();
            QTRY_VERIFY(!dialog->eMemo->textCursor().hasSelection());
            QCOMPARE(dialog->eMemo->textCursor().position(), 2);
        });
    }

    void LayoutAndPlacement()
    {
        TQmObject group;
        QRect geometry;
        QPoint position;
        QRect ok;
        QRect cancel;
        QString firstFocus;
        // Geometry, sizes and focus are read inside the modal loop, because they cannot be read
        // once Drive has returned.
        Drive(group, [&](TTitleDialog* dialog) {
            geometry = dialog->geometry();
            position = dialog->pos(); // of the frame
            ok = dialog->findChild<QPushButton*>("btnOK")->geometry();
            cancel = dialog->findChild<QPushButton*>("btnCancel")->geometry();
            firstFocus = QApplication::focusWidget()->objectName();
        });
        QCOMPARE(geometry.width(), TfQmDialog::DefaultWidth);
        // Centred in a rectangle of the work area's size at the screen's origin.
        const QRect area = QmWorkArea();
        // For example, a work area of 1920×1040 and a dialog of 400×200 give a frame position of
        // (760, 420).
        QCOMPARE(position, QPoint((area.width() - geometry.width()) / 2,
                                  (area.height() - geometry.height()) / 2));
        QCOMPARE(ok.size(), QSize(75, 32));
        QCOMPARE(cancel.size(), QSize(75, 32));
        // OK bottom left, Cancel bottom right, the controls first in the tab order.
        QVERIFY(ok.right() < geometry.width() / 2);
        QVERIFY(cancel.left() > geometry.width() / 2);
        QCOMPARE(ok.top(), cancel.top());
        // The OK button's bottom must lie within 20 pixels of the dialog's bottom edge.
        QVERIFY(ok.bottom() > geometry.height() - 20);
        QCOMPARE(firstFocus, QStringLiteral("eTitle"));
    }
};

QM_TEST_MAIN(TestQmDialog)
#include "tst_ufQmDialog.moc"
