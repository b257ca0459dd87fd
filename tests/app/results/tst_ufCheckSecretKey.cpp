// The results password dialog on a real database: only the password stored
// for the child, read again when OK is pressed, opens the results; a wrong
// one is refused with the warning and the dialog stays open for another try.

#include "app/results/ufCheckSecretKey.h"
#include "foundation/uObjects.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

const QString WrongPassword = QStringLiteral("Пароль не верен. Спросите пароль у руководителя.");

// The result given to a dialog that is still open when the test is done.
constexpr int LeftOpen = 99;

// Runs TfCheckSecretKey::Execute for Profile; once the dialog is on the
// screen, each of Typed is entered and OK pressed, in order. A dialog left
// open is closed with LeftOpen, so no test ever blocks.
int Ask(TQmProfile& Profile, const QStringList& Typed)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QPointer<TfCheckSecretKey> dialog =
            qobject_cast<TfCheckSecretKey*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        acted = true;
        for (const QString& text : Typed) {
            if (!dialog || !dialog->isVisible())
                break;
            dialog->eSecretKey->clear();
            QTest::keyClicks(dialog->eSecretKey, text);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")),
                              Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        if (dialog && dialog->isVisible())
            dialog->SetModalResult(LeftOpen);
    });
    const int result = TfCheckSecretKey::Execute(&Profile);
    return acted ? result : -1;
}

} // namespace

class TestCheckSecretKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheStoredPasswordOpens_data();
    void onlyTheStoredPasswordOpens();
    void anUnreadableChildIsNotOpened();
};

void TestCheckSecretKey::onlyTheStoredPasswordOpens_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("warnings");

    // The child's password is "Ab12" in the database and "old" in memory.
    QTest::newRow("stored password") << QStringList{"Ab12"} << mrOk << 0;
    QTest::newRow("letter case") << QStringList{"ab12"} << LeftOpen << 1;
    QTest::newRow("trailing blank") << QStringList{"Ab12 "} << LeftOpen << 1;
    QTest::newRow("nothing typed") << QStringList{""} << LeftOpen << 1;
    QTest::newRow("password of before") << QStringList{"old"} << LeftOpen << 1;
    QTest::newRow("second try") << QStringList{"Ab1", "Ab12"} << mrOk << 1;
}

void TestCheckSecretKey::onlyTheStoredPasswordOpens()
{
    QFETCH(QStringList, typed);
    QFETCH(int, result);
    QFETCH(int, warnings);

    TQmTestDatabase db;
    db.Exec("INSERT INTO d_profile (idp, last_name, secret_key) VALUES (5, 'Иванов', 'Ab12')");
    TQmRecordingPresenter presenter;
    TQmProfile profile;
    profile.SetAsInteger(QStringLiteral("ID"), 5);
    profile.SetAsString(QStringLiteral("SECRET_KEY"), QStringLiteral("old"));

    QCOMPARE(Ask(profile, typed), result);

    QCOMPARE(presenter.Shown.size(), warnings);
    for (const TShownBox& box : presenter.Shown) {
        QCOMPARE(box.Text, WrongPassword);
        QCOMPARE(box.Icon, QMessageBox::Warning);
        QCOMPARE(box.Buttons.size(), 1);
    }
    // The child was read again, and no password reached the log.
    QCOMPARE(profile.GetAsString(QStringLiteral("SECRET_KEY")), QStringLiteral("Ab12"));
    QFile log(Logger->FileName());
    if (log.open(QIODevice::ReadOnly))
        QVERIFY(!log.readAll().contains("Ab1"));
}

void TestCheckSecretKey::anUnreadableChildIsNotOpened()
{
    TQmTestDatabase db;
    TQmRecordingPresenter presenter;
    // A child without an identifier cannot be read again: the password in
    // memory does not open anything.
    TQmProfile profile;
    profile.SetAsString(QStringLiteral("SECRET_KEY"), QStringLiteral("old"));

    QCOMPARE(Ask(profile, {QStringLiteral("old")}), LeftOpen);
    QCOMPARE(presenter.Shown.size(), 1);
    QVERIFY(presenter.Shown.first().Text.contains(QStringLiteral("TDBProfileReadCmd")));
}

QM_TEST_MAIN(TestCheckSecretKey)
#include "tst_ufCheckSecretKey.moc"
