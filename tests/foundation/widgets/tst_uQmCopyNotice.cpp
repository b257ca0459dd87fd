// The course of a copy to the clipboard: while the text is made the window
// takes no input, the keyboard layout is the Russian one and the wait window
// is shown; afterwards all three are as before, on every way out (a text, no
// text, an exception), the focus is back, and only a text copied brings the
// notice.

#include "foundation/uObjectsClipboard.h"
#include "foundation/widgets/uQmCopyNotice.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "platform/QmError.h"
#include "platform/desktop/QmDesktop.h"
#include "tests/support/QmTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// What the copy looked like from inside Text.
struct TSeen
{
    bool Enabled = true;
    QString Layout;
    QString WaitText;
};

class TWindow : public QWidget
{
public:
    TWindow()
    {
        auto* layout = new QVBoxLayout(this);
        First = new QLineEdit(this);
        Second = new QLineEdit(this);
        layout->addWidget(First);
        layout->addWidget(Second);
        show();
        QApplication::setActiveWindow(this);
        Second->setFocus();
    }
    QLineEdit* First;
    QLineEdit* Second;
};

} // namespace

class TestCopyNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        HideCopyNotice = false;
        QmActivateKeyboardLayout(QStringLiteral("00000409"));
        QGuiApplication::clipboard()->setText(QStringLiteral("прежний текст"));
    }

    void everyWayOut_data();
    void everyWayOut();
};

void TestCopyNotice::everyWayOut_data()
{
    QTest::addColumn<QString>("text"); // "throw": Text throws
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("text") << "скопировано\r\n"
                          << "скопировано\r\n"
                          << QStringList{"Скопировано."};
    QTest::newRow("empty text") << ""
                                << "" << QStringList{"Скопировано."};
    QTest::newRow("no text") << QString() << "прежний текст" << QStringList();
    QTest::newRow("exception") << "throw"
                               << "прежний текст" << QStringList();
}

void TestCopyNotice::everyWayOut()
{
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, notices);
    TQmRecordingPresenter boxes;
    TWindow window;
    QTRY_VERIFY(window.Second->hasFocus());
    TSeen seen;
    const auto make = [&] {
        seen.Enabled = window.isEnabled();
        seen.Layout = QmActiveKeyboardLayout();
        if (TQmFormInfoWindow* wait = QmFormInfo().Window())
            seen.WaitText = wait->Text();
        if (text == QStringLiteral("throw"))
            throw EQmError(QStringLiteral("сбой"));
        return text.isNull() ? QString() : QString(text);
    };
    bool thrown = false;
    try {
        CopyToClipboard(&window, make, QStringLiteral("Скопировано."));
    } catch (const EQmError&) {
        thrown = true;
    }
    QCOMPARE(thrown, text == QStringLiteral("throw"));
    QVERIFY(!seen.Enabled);
    QCOMPARE(seen.Layout, QStringLiteral("00000419"));
    QCOMPARE(seen.WaitText, QStringLiteral("Копирование в буфер обмена. Пожалуйста, подождите..."));

    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(boxes.Texts(), notices);
    QVERIFY(window.isEnabled());
    QCOMPARE(QmActiveKeyboardLayout(), QStringLiteral("00000409"));
    QVERIFY(!QmFormInfo().Window());
    QCOMPARE(window.focusWidget(), window.Second);
}

QM_TEST_MAIN(TestCopyNotice)
#include "tst_uQmCopyNotice.moc"
