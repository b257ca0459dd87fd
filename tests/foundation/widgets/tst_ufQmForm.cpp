// The base form: loading once per real showing, the key preview and Ctrl+W,
// message 2024, modal showing with its modal result and close veto, failures
// of handlers, and when UpdateActions runs.

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/ufQmForm.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Records what the base form calls on it.
class TProbeForm : public TfQmForm
{
public:
    explicit TProbeForm(QWidget* Parent = nullptr, QString Name = QString())
        : TfQmForm(Parent), m_name(std::move(Name))
    {
        Edit = new QLineEdit(this);
        Edit->setObjectName(QStringLiteral("Edit"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Edit);
    }

    void LoadForm() override
    {
        ++Loads;
        if (FailLoad)
            throw EQmError(QStringLiteral("Не удалось загрузить"));
    }

    bool FormKeyDown(QKeyEvent* Key) override
    {
        if (Log)
            Log->append(m_name + QLatin1Char(':') + QKeySequence(Key->key()).toString());
        if (Consumes.contains(Key->key()))
            return true;
        return KeepBaseKeys && TfQmForm::FormKeyDown(Key);
    }

    QLineEdit* Edit = nullptr;
    int Loads = 0;
    bool FailLoad = false;
    bool KeepBaseKeys = true;
    QList<int> Consumes;
    QStringList* Log = nullptr;
    int CloseVetoes = 0;
    int CustomEvents = 0;

protected:
    void FormClose(TCloseAction& Action) override
    {
        if (CloseVetoes > 0) {
            --CloseVetoes;
            Action = caNone;
        }
    }

    void customEvent(QEvent*) override { ++CustomEvents; }

private:
    QString m_name;
};

void ShowActive(QWidget& Window)
{
    Window.show();
    Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Window));
}

} // namespace

class TestQmForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void LoadFormOncePerRealShowing()
    {
        TProbeForm window;
        QCOMPARE(window.Loads, 0);
        window.show();
        QCOMPARE(window.Loads, 1);
        window.showMinimized();
        window.showNormal();
        QCOMPARE(window.Loads, 1);
        window.hide();
        window.show();
        QCOMPARE(window.Loads, 2);
        window.close();
        window.show();
        QCOMPARE(window.Loads, 3);
    }

    void EmbeddedFormLoadsOnceAcrossTabSwitches()
    {
        // One view inside a panel of a tab page, one that is a tab page itself.
        QTabWidget tabs;
        auto* panel = new QWidget;
        auto* inPanel = new TProbeForm(panel);
        (new QVBoxLayout(panel))->addWidget(inPanel);
        tabs.addTab(panel, QStringLiteral("Профили"));
        auto* asPage = new TProbeForm(&tabs);
        tabs.addTab(asPage, QStringLiteral("Результаты"));
        tabs.addTab(new QWidget, QStringLiteral("Пусто"));

        tabs.show();
        QCOMPARE(inPanel->Loads, 1);
        QCOMPARE(asPage->Loads, 0); // not on screen yet
        for (int round = 0; round < 2; ++round)
            for (int index : {1, 2, 0})
                tabs.setCurrentIndex(index);
        QCOMPARE(inPanel->Loads, 1);
        QCOMPARE(asPage->Loads, 1);
    }

    void CtrlWClosesWhereTheBaseHandlerIsKept_data()
    {
        QTest::addColumn<bool>("keepBase");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closed");

        QTest::newRow("base handler") << true << int(Qt::Key_W) << true;
        QTest::newRow("Russian layout") << true << 0x0426 << true; // Ц on the W key
        QTest::newRow("own handler") << false << int(Qt::Key_W) << false;
        QTest::newRow("other letter") << true << int(Qt::Key_Q) << false;
    }

    void CtrlWClosesWhereTheBaseHandlerIsKept()
    {
        QFETCH(bool, keepBase);
        QFETCH(int, key);
        QFETCH(bool, closed);

        TProbeForm window;
        window.KeepBaseKeys = keepBase;
        ShowActive(window);
        window.Edit->setFocus();
        // A key event carrying its text: key clicks know no Cyrillic keys.
        QTest::sendKeyEvent(QTest::Click, window.Edit, static_cast<Qt::Key>(key),
                            QString(QChar(key)).toLower(), Qt::ControlModifier);
        QCOMPARE(!window.isVisible(), closed);
    }

    void KeysReachTheFormsBeforeTheirControls()
    {
        // A view embedded in a window: the key goes to the view, then to the
        // window, each once, then to the control unless a form consumed it.
        QStringList log;
        TProbeForm window(nullptr, QStringLiteral("window"));
        auto* view = new TProbeForm(&window, QStringLiteral("view"));
        window.layout()->addWidget(view);
        window.Log = &log;
        view->Log = &log;
        view->Consumes = {Qt::Key_X};
        window.Consumes = {Qt::Key_Z};
        ShowActive(window);
        view->Edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), view->Edit);

        QTest::keyClick(view->Edit, Qt::Key_F2); // no control takes it: it travels up
        QTest::keyClick(view->Edit, Qt::Key_X);
        QTest::keyClick(view->Edit, Qt::Key_Z);
        QTest::keyClick(view->Edit, Qt::Key_Y);
        QCOMPARE(log, (QStringList{"view:F2", "window:F2", "view:X", "view:Z", "window:Z", "view:Y",
                                   "window:Y"}));
        QCOMPARE(view->Edit->text(), QStringLiteral("y"));
    }

    void Message2024BringsTheWindowBack()
    {
        TProbeForm window;
        window.show();
        window.showMinimized();
        QVERIFY(window.isMinimized());
        PostQmMessage2024(&window);
        QTRY_VERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());

        // The message ends with the form; other custom events go on as usual.
        QEvent message(QmMessage2024);
        QVERIFY(QCoreApplication::sendEvent(&window, &message));
        QCOMPARE(window.CustomEvents, 0);
        QEvent other(static_cast<QEvent::Type>(QEvent::User + 1));
        QCoreApplication::sendEvent(&window, &other);
        QCOMPARE(window.CustomEvents, 1);
    }

    void ModalResultEndsTheModalShowing()
    {
        TProbeForm window;
        window.CloseVetoes = 1;
        int stillOpenAfterTakeBack = -1;
        int resultAfterVeto = -1;
        QTimer::singleShot(0, [&] {
            // Set and taken back inside one handler: nothing happens.
            window.SetModalResult(mrOk);
            window.SetModalResult(mrNone);
            QCoreApplication::processEvents();
            stillOpenAfterTakeBack = window.isVisible();
            // The close box with a veto in FormClose: still open, no result.
            window.close();
            resultAfterVeto = window.isVisible() ? window.ModalResult() : -1;
            window.SetModalResult(mrYes);
        });
        QCOMPARE(window.ShowModal(), mrYes);
        QCOMPARE(stillOpenAfterTakeBack, 1);
        QCOMPARE(resultAfterVeto, mrNone);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.IsModal());
    }

    void ClosingAModalFormCancels_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("close box") << false;
        QTest::newRow("Ctrl+W") << true;
    }

    void ClosingAModalFormCancels()
    {
        QFETCH(bool, byKey);
        TProbeForm window;
        QTimer::singleShot(0, [&] {
            if (!byKey) {
                window.close();
                return;
            }
            static_cast<void>(
                QTest::qWaitFor([&] { return QApplication::focusWidget() == window.Edit; }, 5000));
            QTest::keyClick(window.Edit, Qt::Key_W, Qt::ControlModifier);
            if (window.isVisible())
                window.SetModalResult(mrAbort); // the key did not close it
        });
        QCOMPARE(window.ShowModal(), mrCancel);
        QCOMPARE(window.Loads, 1);
    }

    void FailedLoadIsReportedAndTheFormStays()
    {
        TQmRecordingPresenter boxes;
        TProbeForm window;
        window.FailLoad = true;
        window.show();
        QVERIFY(window.isVisible());
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Не удалось загрузить")});
        QCOMPARE(boxes.Shown.first().Icon, QMessageBox::Critical);
    }

    void TheTimerRunsOnceWhenStarted()
    {
        int ticks = 0;
        class TTimedForm : public TfQmForm
        {
        public:
            int* Ticks = nullptr;

        protected:
            void tmrTimer() override
            {
                TfQmForm::tmrTimer();
                ++*Ticks;
            }
        } form;
        form.Ticks = &ticks;
        auto* timer = form.findChild<QTimer*>("tmr");
        QVERIFY(timer && !timer->isActive());
        QCOMPARE(timer->interval(), 50);
        timer->start();
        QTRY_COMPARE(ticks, 1);
        QVERIFY(!timer->isActive());
    }

    void UpdateActionsRunsAtEveryTrigger()
    {
        // One rule: actSave is enabled while Dirty. Each step changes the
        // state without telling the form, then does what should make the form
        // apply its rule.
        class TActionsForm : public TProbeForm
        {
        public:
            TActionsForm()
            {
                Other = new QLineEdit(this);
                layout()->addWidget(Other);
                Save = new QAction(this);
                Menu = new QMenu(this);
                Menu->addAction(Save);
            }
            QLineEdit* Other = nullptr;
            QAction* Save = nullptr;
            QMenu* Menu = nullptr;
            bool Dirty = false;
            bool Fail = false;
            int Updates = 0;

        protected:
            void UpdateActions() override
            {
                ++Updates;
                if (Fail)
                    throw EQmError(QStringLiteral("Правило не сработало"));
                Save->setEnabled(Dirty);
            }
        } form;
        TQmRecordingPresenter boxes;
        QCOMPARE(form.Updates, 0);

        // After LoadForm (and as the window takes the focus).
        form.Dirty = true;
        form.Save->setEnabled(false);
        ShowActive(form);
        QVERIFY(form.Updates >= 1);
        QVERIFY(form.Save->isEnabled());

        form.Dirty = false;
        form.RefreshActions();
        QVERIFY(!form.Save->isEnabled());

        // After an operation.
        QVERIFY(form.RunOperation([&] { form.Dirty = true; }));
        QVERIFY(form.Save->isEnabled());

        // On a change of focus within the form.
        form.Dirty = false;
        form.Other->setFocus();
        QTRY_VERIFY(!form.Save->isEnabled());

        // Before a menu of the form shows.
        form.Dirty = true;
        form.Menu->popup(form.mapToGlobal(QPoint(10, 10)));
        QVERIFY(form.Save->isEnabled());
        form.Menu->close();

        // A menu made later, once it is watched.
        auto* later = new QMenu(&form);
        later->addAction(form.Save);
        form.Dirty = false;
        later->popup(form.mapToGlobal(QPoint(10, 10)));
        QVERIFY(form.Save->isEnabled());
        later->close();
        form.WatchMenu(later);
        later->popup(form.mapToGlobal(QPoint(10, 10)));
        QVERIFY(!form.Save->isEnabled());
        later->close();

        // A failing rule is reported like a failed handler and goes no further.
        QVERIFY(boxes.Shown.isEmpty());
        form.Fail = true;
        form.RefreshActions();
        QCOMPARE(boxes.Texts(), QStringList{"Правило не сработало"});
    }
};

QM_TEST_MAIN(TestQmForm)
#include "tst_ufQmForm.moc"
