// The recommendation-bound frame: the direction stored as 0, 1 or -1 and the
// radio buttons it checks, the label filled from the term whether the
// direction was set or clicked, and the bound in the program's number format.

#include "reports/dialogs/frRcmBound.h"
#include "tests/support/QmTestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

class TestFrmBound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionFillsOnlyTheFirstPlaceholder_data();
    void captionFillsOnlyTheFirstPlaceholder();
    void directionChecksItsButton_data();
    void directionChecksItsButton();
    void clickedDirectionSetsTheLabel();
    void boundInTheProgramsFormat_data();
    void boundInTheProgramsFormat();
};

void TestFrmBound::captionFillsOnlyTheFirstPlaceholder_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("shown");
    // The term's first "%s" is replaced by the direction word passed in.
    QTest::newRow("one placeholder") << "Рекомендация при балле %s границы:"
                                     << "Рекомендация при балле ниже границы:";
    QTest::newRow("two placeholders") << "%s или %s"
                                      << "ниже или %s";
    // Only "%s" counts as the placeholder: "100%", "%d" and "%1" pass through untouched.
    QTest::newRow("other percent signs stay") << "100% при %d, %s %1"
                                              << "100% при %d, ниже %1";
    QTest::newRow("no placeholder") << "Граница рекомендации"
                                    << "Граница рекомендации";
    // An empty term gives an empty caption.
    QTest::newRow("empty term") << ""
                                << "";
}

void TestFrmBound::captionFillsOnlyTheFirstPlaceholder()
{
    QFETCH(QString, term);
    QFETCH(QString, shown);
    QCOMPARE(BoundCaptionText(term, QStringLiteral("ниже")), shown);
}

void TestFrmBound::directionChecksItsButton_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("below");
    QTest::addColumn<bool>("above");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("label");
    const QString design = QStringLiteral("Кол-во баллов для вывода рекомендации");
    QTest::newRow("below") << 0 << true << false << 0 << "При балле ниже границы";
    QTest::newRow("above") << 1 << false << true << 1 << "При балле выше границы";
    // With no direction neither button is checked, and the label falls back to the frame's own
    // caption instead of the term.
    QTest::newRow("none") << -1 << false << false << -1 << design;
    // A value other than 0, 1 and -1 reads back as -1, the same as no direction.
    QTest::newRow("unknown value") << 5 << false << false << -1 << design;
}

void TestFrmBound::directionChecksItsButton()
{
    QFETCH(int, stored);
    QFETCH(bool, below);
    QFETCH(bool, above);
    QFETCH(int, saved);
    QFETCH(QString, label);
    TQmSettingsScope scope;
    // The label is built from this term, with "ниже" or "выше" in place of "%s".
    scope.Terms.SetAsString(QStringLiteral("BoundCaption"), QStringLiteral("При балле %s границы"));
    TFrmBound frame;
    frame.SetBoundDirect(stored);
    QCOMPARE(frame.rbBoundBelow->isChecked(), below);
    QCOMPARE(frame.rbBoundAbove->isChecked(), above);
    QCOMPARE(frame.BoundDirect(), saved);
    QCOMPARE(frame.lblBound->text(), label);

    // A frame that showed a direction before can be cleared again.
    TFrmBound reused;
    // Clamping to 0..1 and taking 1 minus it first sets the opposite direction: 0 gives 1, 1 gives
    // 0, -1 gives 1, and 5 gives 0, so the second call must undo a checked button.
    reused.SetBoundDirect(1 - qMax(0, qMin(1, stored)));
    reused.SetBoundDirect(stored);
    QCOMPARE(reused.BoundDirect(), saved);
    QCOMPARE(reused.rbBoundBelow->isChecked(), below);
    QCOMPARE(reused.rbBoundAbove->isChecked(), above);
}

void TestFrmBound::clickedDirectionSetsTheLabel()
{
    TQmSettingsScope scope;
    scope.Terms.SetAsString(QStringLiteral("BoundCaption"), QStringLiteral("Балл %s границы:"));
    TFrmBound frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.rgBoundDirect->title(), QStringLiteral("Направление"));
    // A new frame starts with no direction, so the clicks below are what set the label.
    QCOMPARE(frame.BoundDirect(), -1);
    QTest::mouseClick(frame.rbBoundAbove, Qt::LeftButton);
    QCOMPARE(frame.lblBound->text(), QStringLiteral("Балл выше границы:"));
    QCOMPARE(frame.BoundDirect(), 1);
    // The two buttons are exclusive: checking below unchecks above, and the label follows the last
    // click.
    QTest::mouseClick(frame.rbBoundBelow, Qt::LeftButton);
    QCOMPARE(frame.lblBound->text(), QStringLiteral("Балл ниже границы:"));
    QCOMPARE(frame.BoundDirect(), 0);
    QVERIFY(!frame.rbBoundAbove->isChecked());
}

void TestFrmBound::boundInTheProgramsFormat_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // The bound is typed and shown with a decimal comma, the program's format.
    QTest::newRow("decimal comma") << "1,5" << 1.5 << "1,5";
    // A whole number is shown without decimals: 3.0 appears as "3".
    QTest::newRow("whole number") << "3" << 3.0 << "3";
    QTest::newRow("two decimals") << "2,75" << 2.75 << "2,75";
    QTest::newRow("negative") << "-0,5" << -0.5 << "-0,5";
}

void TestFrmBound::boundInTheProgramsFormat()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    TFrmBound frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // selectAll before typing replaces the spin box's current text instead of adding to it.
    frame.edtBound->setFocus();
    frame.edtBound->selectAll();
    QTest::keyClicks(frame.edtBound, typed);
    // interpretText commits the typed text to the value without waiting for the focus to leave.
    frame.edtBound->interpretText();
    QCOMPARE(frame.Bound(), value);

    TFrmBound loaded;
    // The reverse path: a value set in code must appear in the same form the user typed.
    loaded.SetBound(value);
    QCOMPARE(loaded.edtBound->text(), shown);
}

QM_TEST_MAIN(TestFrmBound)
#include "tst_frRcmBound.moc"
