// The document window: opened on a caller's stream, maximised in the work
// area, captioned, its save folder, the stream left as it was, Ctrl+P to the
// preview, and the actions let go when it closes.

#include "foundation/uQmGlobals.h"
#include "platform/desktop/QmDesktop.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufRVE.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/uQmDocumentPresenter.h"
#include "tests/reports/support/QmEditorTest.h"
#include "tests/support/QmTestSupport.h"

#include <QApplication>

class TestDocumentWindow : public QObject
{
    Q_OBJECT

private:
    // A fixture for the shared editor actions, constructed with the test object and so in place
    // for every slot.
    TQmTestRvActions m_actions;

private Q_SLOTS:

    void ExecuteShowsTheDocument()
    {
        TQmTestAppFolder folder;
        TQmPreviewCloser previews;
        // Closing with unsaved edits asks: Cancel stays, No closes.
        TQmRecordingPresenter messages;
        // Answers are used in turn: the first close gets Cancel and the window stays, the second
        // gets No and it closes unsaved, after which Execute is expected to return mrCancel.
        messages.Answers = {mrCancel, mrNo};
        bool stayed = false;
        const QByteArray bytes = QmParagraphsStream({QStringLiteral("Отчёт")});
        TQmMemoryStream stream(bytes);
        struct
        {
            QString Caption;
            QSize Minimum;
            bool Maximized = false;
            QString Text;
            QString SaveFolder;
            bool Bound = false;
        } seen;
        // Execute blocks in the window's modal loop, so the checks are queued to run from inside
        // that loop and drive the window there.
        QTimer::singleShot(0, [&] {
            QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            auto* window = qobject_cast<TfRVE*>(QApplication::activeModalWidget());
            QVERIFY(window);
            // Waiting for the editor's focus makes sure the later key clicks go to the editor
            // rather than to a window still being shown.
            QVERIFY(QTest::qWaitFor([&] { return window->frmRVE->Editor()->hasFocus(); }));
            seen.Caption = window->windowTitle();
            seen.Minimum = window->minimumSize();
            seen.Maximized = window->windowState() & Qt::WindowMaximized;
            seen.Text = window->frmRVE->Editor()->toPlainText();
            seen.SaveFolder = dmQmRvActions->SaveFolder;
            seen.Bound = dmQmRvActions->ActionsControl() == window->frmRVE->Editor();
            // Edited and previewed; the caller's stream stays as generated.
            QTest::keyClicks(window->frmRVE->Editor(), QStringLiteral("abc"));
            QTest::keyClick(window->frmRVE->Editor(), Qt::Key_P, Qt::ControlModifier);
            window->close();
            // Read between the two closes: true proves the Cancel answer kept the window open.
            stayed = window->isVisible();
            window->close();
        });
        QCOMPARE(TfRVE::Execute(&stream), mrCancel);
        QCOMPARE(seen.Caption, QStringLiteral("Редактор"));
        QCOMPARE(seen.Minimum, QSize(799, 550));
        QVERIFY(seen.Maximized);
        QCOMPARE(seen.Text, QStringLiteral("Отчёт"));
        QCOMPARE(seen.SaveFolder, AppPath + QStringLiteral("Документы"));
        QVERIFY(seen.Bound);
        QCOMPARE(previews.Seen, 1);
        QVERIFY(stayed);
        QCOMPARE(messages.Texts(), (QStringList{QStringLiteral("Сохранить изменения?"),
                                                QStringLiteral("Сохранить изменения?")}));
        // Though abc was typed and a preview shown, the stream still holds the generated bytes,
        // since the closing question was answered No.
        QCOMPARE(stream.Bytes(), bytes);
        // The window is gone: the actions serve nobody.
        QCOMPARE(dmQmRvActions->ActionsControl(), nullptr);
        QVERIFY(!dmQmRvActions->actPrint->isEnabled());
    }

    void InstalledAsThePresenter()
    {
        // Clears the installed presenter and keeps the old one, restored on the last line, so
        // InstallAsPresenter is what makes the check below pass.
        const TQmDocumentPresenter saved = SetQmDocumentPresenter({});
        TfRVE::InstallAsPresenter();
        QVERIFY(QmDocumentPresenterInstalled());
        TQmMemoryStream stream(QmParagraphsStream({QStringLiteral("Список детей")}));
        QString shown;
        QTimer::singleShot(0, [&] {
            QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            QWidget* modal = QApplication::activeModalWidget();
            // The modal is closed whatever it is, so a wrong window fails the text check instead
            // of leaving PresentQmDocument waiting.
            if (auto* window = qobject_cast<TfRVE*>(modal))
                shown = window->frmRVE->Editor()->toPlainText();
            modal->close();
        });
        QVERIFY(PresentQmDocument(stream));
        QCOMPARE(shown, QStringLiteral("Список детей"));
        SetQmDocumentPresenter(saved);
    }
};

QM_TEST_MAIN(TestDocumentWindow)
#include "tst_ufRVE.moc"
