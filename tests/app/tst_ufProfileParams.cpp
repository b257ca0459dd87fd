// The child's profile dialog: when OK may be pressed, the birth date read in
// both written forms and refused with the two-line message when it is no
// date, texts stored as typed, the random password, and the rows an empty
// term hides.

#include "app/profiles/ufProfileParams.h"
#include "foundation/uObjects.h"
#include "foundation/uQmGlobalsSecret.h"
#include "tests/app/support/QmProfilesFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Returns the dialog's result, DialogLeftOpen if Act left the dialog open, or -1 if no dialog came
// up.
int Edit(TQmProfile& Profile, const std::function<void(TfProfileParams&)>& Act)
{
    return RunModal<TfProfileParams>([&] { return TfProfileParams::Execute(&Profile); }, Act);
}

void PressOK(TfProfileParams& Dialog)
{
    // A disabled OK ignores the click, which is how a refusal shows up as DialogLeftOpen.
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
}

} // namespace

class TestProfileParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okNeedsOneName_data();
    void okNeedsOneName();
    void birthDates_data();
    void birthDates();
    void textsAreStoredAsTyped();
    void randomPasswordHasTenDigits();
    void emptyTermsHideTheirRows();
    void tabOrderFollowsTheDialog();
};

void TestProfileParams::okNeedsOneName_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<bool>("enabled");
    // At least one of the three names must contain a character other than a blank.
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << false;
    QTest::newRow("blanks only") << "  "
                                 << " "
                                 << "   " << false;
    QTest::newRow("only a middle name") << ""
                                        << ""
                                        << "Петровна" << true;
    // Any single name is enough, even one with blanks around it.
    QTest::newRow("only a first name") << ""
                                       << " Анна "
                                       << "" << true;
    QTest::newRow("last name") << "Иванова"
                               << ""
                               << "" << true;
}

void TestProfileParams::okNeedsOneName()
{
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(QString, middle);
    QFETCH(bool, enabled);
    TQmProfilesTerms terms;
    TQmRecordingPresenter boxes;
    TQmProfile profile;
    // It is preset to the wrong value, so the check fails if Act never ran.
    bool okEnabled = !enabled;
    const int result = Edit(profile, [&](TfProfileParams& D) {
        D.eLastName->setText(last);
        D.eFirstName->setText(first);
        D.eMiddleName->setText(middle);
        okEnabled = D.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled();
        PressOK(D);
    });
    QCOMPARE(okEnabled, enabled);
    QCOMPARE(result, enabled ? mrOk : DialogLeftOpen);
    // The name is checked only when OK went through, and it is stored exactly as set, untrimmed.
    if (enabled)
        QCOMPARE(profile.GetAsString(QStringLiteral("MIDDLE_NAME")), middle);
}

void TestProfileParams::birthDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // "BORN" afterwards; "-" for refused
    // Both the form with the month in words and short numbers are read, and the date is stored as
    // dd.mm.yyyy with leading zeros. For example, 1.2.2001 becomes 01.02.2001.
    QTest::newRow("month in words") << "22 марта 2001"
                                    << "22.03.2001";
    QTest::newRow("short numbers") << "1.2.2001"
                                   << "01.02.2001";
    QTest::newRow("blanks around") << "  05.11.2019 "
                                   << "05.11.2019";
    // A date that is well formed but impossible is refused just like text that is no date.
    QTest::newRow("31st of February") << "31.02.2001"
                                      << "-";
    QTest::newRow("no date") << "завтра"
                             << "-";
    // An empty or blank field removes BORN instead of storing an empty value.
    QTest::newRow("empty removes") << ""
                                   << "";
    QTest::newRow("blanks remove") << "   "
                                   << "";
}

void TestProfileParams::birthDates()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TQmProfilesTerms terms;
    TQmRecordingPresenter boxes;
    // A message box runs the event loop while it is open.
    boxes.OnShow = [](QMessageBox&) { QCoreApplication::processEvents(); };
    TQmProfile profile;
    // Known starting values let the test see a refusal leave both fields untouched.
    profile.SetAsString(QStringLiteral("LAST_NAME"), QStringLiteral("Иванова"));
    profile.SetAsString(QStringLiteral("BORN"), QStringLiteral("14.03.2018"));
    const int result = Edit(profile, [&](TfProfileParams& D) {
        // The stored date is shown in the edit when the dialog opens.
        QCOMPARE(D.eBorn->text(), QStringLiteral("14.03.2018"));
        D.eBorn->setText(typed);
        // The last name is changed as well, so a refusal shows that no field is written, not only
        // the date.
        D.eLastName->setText(QStringLiteral("Петрова"));
        PressOK(D);
    });
    if (stored == QLatin1String("-")) {
        // Refused through the log's message box: the message flattened to
        // one line, an error with OK only; the dialog open, the profile as
        // it was.
        QCOMPARE(result, DialogLeftOpen);
        QCOMPARE(boxes.Shown.size(), 1);
        QCOMPARE(boxes.Shown[0].Text,
                 QStringLiteral("Неправильный формат даты! Дата должна быть записана в формате "
                                "\"день.месяц.год\". Например, 22.03.2001."));
        QCOMPARE(boxes.Shown[0].Caption, QStringLiteral("Ошибка"));
        QCOMPARE(boxes.Shown[0].Icon, QMessageBox::Critical);
        QCOMPARE(boxes.Shown[0].Buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(!boxes.Shown[0].FromQmDialog);
        QCOMPARE(profile.GetAsString(QStringLiteral("BORN")), QStringLiteral("14.03.2018"));
        QCOMPARE(profile.GetAsString(QStringLiteral("LAST_NAME")), QStringLiteral("Иванова"));
        return;
    }
    QCOMPARE(result, mrOk);
    QVERIFY(boxes.Shown.isEmpty());
    QCOMPARE(profile.GetAsString(QStringLiteral("BORN")), stored);
    // A removed date leaves no BORN name at all, rather than an empty one.
    QCOMPARE(profile.HasName(QStringLiteral("BORN")), !stored.isEmpty());
    QCOMPARE(profile.GetAsString(QStringLiteral("LAST_NAME")), QStringLiteral("Петрова"));
}

void TestProfileParams::textsAreStoredAsTyped()
{
    TQmProfilesTerms terms;
    TQmRecordingPresenter boxes;
    TQmProfile profile;
    profile.SetAsInteger(QStringLiteral("ID"), 17);
    profile.SetAsString(QStringLiteral("FIRST_NAME"), QStringLiteral("Анна"));
    profile.SetAsString(QStringLiteral("BORN"), QStringLiteral("01.01.0100")); // no date
    QString idCaption;
    QString born = QStringLiteral("?");
    const int result = Edit(profile, [&](TfProfileParams& D) {
        idCaption = D.lblID->text();
        born = D.eBorn->text();
        D.eLastName->setText(QStringLiteral(" Иванова "));
        // Clearing the first name removes FIRST_NAME instead of storing empty text.
        D.eFirstName->clear();
        D.eMiddleName->setText(QStringLiteral("Сергеевна"));
        // Markup and a line break go into INFO unchanged.
        D.eInfo->setPlainText(QStringLiteral("<b>аллергия</b>\nна цитрусы"));
        // Fourteen digits are typed, and only the first ten reach SECRET_KEY.
        D.eSecretKey->setText(QStringLiteral("12345678901234"));
        PressOK(D);
    });
    QCOMPARE(result, mrOk);
    // The ID caption is the ProfileID term, followed by a colon and the ID.
    QCOMPARE(idCaption, QStringLiteral("Код: 17"));
    QCOMPARE(born, QString()); // a stored text that is no date is not shown
    // The blanks around the last name are kept.
    QCOMPARE(profile.GetAsString(QStringLiteral("LAST_NAME")), QStringLiteral(" Иванова "));
    QVERIFY(!profile.HasName(QStringLiteral("FIRST_NAME")));
    QCOMPARE(profile.GetAsString(QStringLiteral("INFO")),
             QStringLiteral("<b>аллергия</b>\nна цитрусы"));
    QCOMPARE(profile.GetAsString(QStringLiteral("SECRET_KEY")), QStringLiteral("1234567890"));
    // BORN was loaded as no date and the edit stayed empty, so OK removes it.
    QVERIFY(!profile.HasName(QStringLiteral("BORN")));
}

void TestProfileParams::randomPasswordHasTenDigits()
{
    TQmProfilesTerms terms;
    TQmRecordingPresenter boxes;
    TQmProfile profile;
    profile.SetAsString(QStringLiteral("LAST_NAME"), QStringLiteral("Иванова"));
    QStringList keys;
    QString hint;
    Edit(profile, [&](TfProfileParams& D) {
        hint = D.btnSecretKeyRandom->toolTip();
        // There are twenty draws, and each must be ten digits within SecretKeyMin..SecretKeyMax.
        for (int i = 0; i < 20; ++i) {
            QTest::mouseClick(D.btnSecretKeyRandom, Qt::LeftButton);
            keys.append(D.eSecretKey->text());
        }
        PressOK(D);
    });
    QCOMPARE(hint, QStringLiteral("Назначить случайный пароль"));
    for (const QString& key : keys) {
        QCOMPARE(key.size(), 10);
        bool ok = false;
        const qint64 value = key.toLongLong(&ok);
        QVERIFY(ok);
        QVERIFY(value >= SecretKeyMin && value <= SecretKeyMax);
    }
    // removeDuplicates returns the number removed. Fewer than 10 removed out of 20 means at least
    // 11 distinct keys.
    QVERIFY(keys.removeDuplicates() < 10);
    // OK stores whatever the last draw left in the edit.
    QCOMPARE(profile.GetAsString(QStringLiteral("SECRET_KEY")), keys.last());
}

void TestProfileParams::emptyTermsHideTheirRows()
{
    // The empty terms hide the password, info, birthday and ID rows. The replaced LastName shows
    // that an overridden term is used as the caption.
    TQmProfilesTerms terms(QStringLiteral("SecretKey=\nProfileInfo=\nBirthday=\nProfileID=\n"
                                          "LastName=Фамилия ребенка\n"));
    TQmRecordingPresenter boxes;
    TQmProfile profile;
    profile.SetAsString(QStringLiteral("LAST_NAME"), QStringLiteral("Иванова"));
    profile.SetAsString(QStringLiteral("SECRET_KEY"), QStringLiteral("4711"));
    profile.SetAsString(QStringLiteral("INFO"), QStringLiteral("заметка"));
    QStringList hidden;
    QString lastCaption;
    QString caption;
    const int result = Edit(profile, [&](TfProfileParams& D) {
        caption = D.windowTitle();
        lastCaption = D.lblLastName->text();
        for (QWidget* w : D.findChildren<QWidget*>())
            if (w->isHidden() && w->parentWidget() == D.ClientArea())
                hidden.append(w->objectName());
        PressOK(D);
    });
    QCOMPARE(result, mrOk);
    QCOMPARE(caption, QStringLiteral("Ребенок"));
    QCOMPARE(lastCaption, QStringLiteral("Фамилия ребенка"));
    hidden.sort();
    // Each empty term hides its edit, label and helpers. The ID row has only its label, and the
    // birthday row also hides its example label.
    QCOMPARE(hidden, QStringList({"btnSecretKeyRandom", "eBorn", "eInfo", "eSecretKey", "lblBorn",
                                  "lblBornExample", "lblID", "lblInfo", "lblSecretKey",
                                  "lblSecretKeyInfo"}));
    // The hidden edits give back what they were loaded with.
    QCOMPARE(profile.GetAsString(QStringLiteral("SECRET_KEY")), QStringLiteral("4711"));
    QCOMPARE(profile.GetAsString(QStringLiteral("INFO")), QStringLiteral("заметка"));
}

void TestProfileParams::tabOrderFollowsTheDialog()
{
    TQmProfilesTerms terms;
    TQmRecordingPresenter boxes;
    TQmProfile profile;
    profile.SetAsString(QStringLiteral("LAST_NAME"), QStringLiteral("Иванова"));
    QStringList order;
    Edit(profile, [&](TfProfileParams& D) {
        QWidget* w = D.focusWidget();
        // Nine steps cover every field and both buttons, and the loop stops early if focus is
        // lost. Act presses nothing, so RunModal closes the dialog with DialogLeftOpen.
        for (int i = 0; i < 9 && w; ++i) {
            order.append(w->objectName());
            QTest::keyClick(w, Qt::Key_Tab);
            w = D.focusWidget();
        }
    });
    // Focus starts on the last name, and the random-password button comes between the key and the
    // info.
    QCOMPARE(order, QStringList({"eLastName", "eFirstName", "eMiddleName", "eBorn", "eSecretKey",
                                 "btnSecretKeyRandom", "eInfo", "btnOK", "btnCancel"}));
}

QM_TEST_MAIN(TestProfileParams)
#include "tst_ufProfileParams.moc"
