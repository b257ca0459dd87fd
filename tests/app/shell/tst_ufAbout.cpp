// The about window: its texts from the project settings, the years line, the
// sites opened by the logos and the credits (mouse and keyboard), the keys
// that close it and its place on the screen.

#include "app/shell/ufAbout.h"
#include "app/shell/ufMain.h"
#include "foundation/uQmSettings.h"
#include "platform/desktop/QmDesktop.h"
#include "tests/support/QmTestSupport.h"

#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <cstdlib>
#include <functional>

namespace {

// The project settings of a fresh application folder: Global.ini holds
// GlobalIni (none when empty).
struct TSettingsFixture
{
    // An empty GlobalIni writes no Global.ini, so every setting has its default. AllowedDomains is
    // replaced with TaggedDomains for the fixture's lifetime.
    explicit TSettingsFixture(const QString& GlobalIni)
    {
        if (!GlobalIni.isEmpty())
            Folder.WriteFile(QStringLiteral("Global.ini"), GlobalIni);
        InitQmSettings();
        m_domains = AllowedDomains;
        AllowedDomains = TaggedDomains;
    }
    // The work is undone in reverse: AllowedDomains is restored first, then the settings are
    // finalized.
    ~TSettingsFixture()
    {
        AllowedDomains = m_domains;
        FinalizeQmSettings();
    }

    TQmTestAppFolder Folder;

private:
    QString m_domains;
};

// Runs ShowAbout; While gets the window once it is on screen and modal.
int ShowAboutWith(const std::function<void(TfAbout*)>& While)
{
    // ShowAbout is modal and returns only once the window closes, so checks run from a 10 ms timer
    // inside its event loop. Stopping the timer before While keeps While from being called a
    // second time while its own events run.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* about = qobject_cast<TfAbout*>(QApplication::activeModalWidget());
        if (!about || !about->isVisible())
            return;
        poll.stop();
        While(about);
    });
    poll.start();
    return TfAbout::ShowAbout();
}

// Taken once at start-up; yearsLine checks the turn of a year through fixed dates instead.
const QString Year = QString::number(QDate::currentDate().year());

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void yearsLine_data();
    void yearsLine();
    void linksOpenTagged_data();
    void linksOpenTagged();
    void keysAndPlace_data();
    void keysAndPlace();
};

void TestAbout::texts_data()
{
    QTest::addColumn<QString>("globalIni");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("appType");
    QTest::addColumn<QString>("authors");

    // Bars in the title become spaces, the trailing bar included, so the caption ends in a space.
    QTest::newRow("bar in the title")
        << "[Main]\nTitle=Педагогическая|диагностика|\nType=Программа для педагогов\n"
           "Authors=Составители: коллектив методистов\n"
        << "Педагогическая диагностика " << "«Программа для педагогов», 2011-" + Year + " гг."
        << "Составители: коллектив методистов";
    // Empty settings still give the quotes and the years.
    QTest::newRow("empty settings") << "" << "" << "«», 2011-" + Year + " гг." << "";
    // Settings are joined as they stand, never used as a format or markup.
    QTest::newRow("format and markup as typed")
        << "[Main]\nTitle=%s <i>Заголовок</i>\nType=%s <b>тип</b> %d\nAuthors=<b>Авторы</b> %s\n"
        << "%s <i>Заголовок</i>" << "«%s <b>тип</b> %d», 2011-" + Year + " гг."
        << "<b>Авторы</b> %s";
}

void TestAbout::texts()
{
    QFETCH(QString, globalIni);
    QFETCH(QString, caption);
    QFETCH(QString, appType);
    QFETCH(QString, authors);
    TSettingsFixture fixture(globalIni);
    TfAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QCOMPARE(about.windowTitle(), caption);
    auto* txtAppType = QmChild<QLabel>(&about, QStringLiteral("txtAppType"));
    QCOMPARE(txtAppType->text(), appType);
    auto* lblVarnel = QmChild<QLabel>(&about, QStringLiteral("lblVarnel"));
    // The credits, a line break and the project's authors (an empty line
    // without them).
    QCOMPARE(lblVarnel->text(), TfAbout::Credits + QStringLiteral("\r\n") + authors);
    for (QLabel* label : {txtAppType, lblVarnel})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(!QmChild<QLabel>(&about, QStringLiteral("imgLogo"))->pixmap().isNull());
    QVERIFY(!QmChild<QLabel>(&about, QStringLiteral("imgLogo2"))->pixmap().isNull());
}

void TestAbout::yearsLine_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("line");
    // The last year follows the date passed in, across the turn of a year.
    QTest::newRow("last day of 2030") << QDate(2030, 12, 31) << "«Тип», 2011-2030 гг.";
    QTest::newRow("first day of 2031") << QDate(2031, 1, 1) << "«Тип», 2011-2031 гг.";
}

void TestAbout::yearsLine()
{
    QFETCH(QDate, today);
    QFETCH(QString, line);
    QCOMPARE(AboutAppTypeLine(QStringLiteral("Тип"), today), line);
}

void TestAbout::linksOpenTagged_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key"); // 0: a mouse click
    QTest::addColumn<QString>("site");
    const QString publisher = TfMain::PublisherUrl;
    const QString maker = TfAbout::MakerUrl;
    QTest::newRow("publisher's logo, mouse") << "imgLogo" << 0 << publisher;
    QTest::newRow("credits, mouse") << "lblVarnel" << 0 << publisher;
    QTest::newRow("maker's logo, mouse") << "imgLogo2" << 0 << maker;
    QTest::newRow("publisher's logo, Enter") << "imgLogo" << int(Qt::Key_Return) << publisher;
    QTest::newRow("credits, Space") << "lblVarnel" << int(Qt::Key_Space) << publisher;
    QTest::newRow("maker's logo, keypad Enter") << "imgLogo2" << int(Qt::Key_Enter) << maker;
}

void TestAbout::linksOpenTagged()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, site);
    // The ID is expected back as the r2 query item, in lower case.
    TSettingsFixture fixture(QStringLiteral("[Main]\nID=Diagnostika-Test\nTitle=Диагностика\n"));
    TQmRecordingLinkOpener opener;
    TfAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* target = QmChild<QLabel>(&about, control);
    // StrongFocus lets the logos and the credits take the keyboard focus that the key rows need.
    QCOMPARE(target->focusPolicy(), Qt::StrongFocus);
    if (key == 0) {
        // The credits keep the arrow cursor, yet a click on them still opens the publisher's site.
        QCOMPARE(target->cursor().shape(),
                 control == QLatin1String("lblVarnel") ? Qt::ArrowCursor : Qt::PointingHandCursor);
        QTest::mouseClick(target, Qt::LeftButton);
    } else {
        target->setFocus();
        // Keypad Enter arrives as Key_Enter with KeypadModifier, so that row sends both.
        QTest::keyClick(target, static_cast<Qt::Key>(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }

    QCOMPARE(opener.Opened.size(), 1);
    const QUrl url(opener.Opened[0]);
    // Only the host is compared with the site; the query items are checked one by one.
    QCOMPARE(url.host(), QUrl(site).host());
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("r1")), QStringLiteral("product"));
    QCOMPARE(query.queryItemValue(QStringLiteral("r2")), QStringLiteral("diagnostika-test"));
    QVERIFY(!query.hasQueryItem(QStringLiteral("r3")));
    // The window stays open.
    QVERIFY(about.isVisible());
}

void TestAbout::keysAndPlace_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    // Only a plain Esc and Ctrl+W close the window; Shift+Esc and a bare W leave it open.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << true;
    QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << false;
    QTest::newRow("W") << int(Qt::Key_W) << int(Qt::NoModifier) << false;
}

void TestAbout::keysAndPlace()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    TSettingsFixture fixture(QStringLiteral("[Main]\nTitle=Диагностика\nType=Тип\n"));
    // The values are stored inside the modal loop and checked after ShowAbout returns, because a
    // failing QCOMPARE inside the lambda would return only from the lambda.
    bool stillOpen = false;
    QRect frame;
    QRect client;
    const int result = ShowAboutWith([&](TfAbout* About) {
        frame = About->frameGeometry();
        client = About->geometry();
        // Keys go where the keyboard sends them: the control with the focus.
        QWidget* focused = About->focusWidget() ? About->focusWidget() : About;
        QTest::keyClick(focused, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        stillOpen = About->isVisible();
        // Closing by hand in the rows where the key did not close the window lets ShowAbout
        // return.
        if (stillOpen)
            About->close();
    });
    // Every row ends with mrCancel, whether the window was closed by a key or by close().
    QCOMPARE(result, int(mrCancel));
    QCOMPARE(stillOpen, !closes);
    // In the middle of the work area, give or take the window frame.
    const QRect area = QmWorkArea();
    QVERIFY(area.contains(frame));
    // The gaps left and right of the frame may differ by at most the frame's added width plus one
    // pixel. For example, if the frame adds 8 pixels, gaps of 205 and 196 pass, but 205 and 195
    // fail.
    QVERIFY(std::abs((frame.left() - area.left()) - (area.right() - frame.right())) <=
            frame.width() - client.width() + 1);
    QVERIFY(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <=
            frame.height() - client.height() + 1);
}

QM_TEST_MAIN(TestAbout)
#include "tst_ufAbout.moc"
