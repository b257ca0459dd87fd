// The help window: the topic table read from Help.ini, the history, showing
// a topic (its messages, caption, background and contents entry), links of
// every kind with the desktop's opener replaced, the navigation buttons, the
// keys, copying without soft hyphens, and a request through OpenHelp.

#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsObject.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichImport.h"
#include "platform/richtext/QmRichLinks.h"
#include "platform/tree/QmTreeView.h"
#include "reports/help/ufQmRVHelp.h"
#include "reports/help/ufQmRVHelpView.h"
#include "tests/support/QmTestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QWindow>

namespace {

// Checks the help window and the parts under it: TQmRVHelpContent reads the topic table,
// TQmRVHelpCursor keeps the history, and TfQmRVHelp shows pages, follows links, drives the buttons
// and keys, handles modality and copies text. THelpFixture writes Help.ini and generated pages
// into a temporary application folder, then builds a window on them, so the window tests start
// from the same five topics. Message boxes are seen through the recording Presenter, which cleanup
// resets after every test, and log lines through the global Logger. Tests that swap globals
// restore them before their checks. Shy is the soft hyphen (U+00AD); it is stripped before text
// comparisons and must never reach the clipboard.
const QChar Shy(0x00AD);

// A help page: a heading, then one paragraph per link ("text" -> target).
QByteArray PageStream(const QString& Heading, const QList<QPair<QString, QString>>& Links = {})
{
    // The heading goes in as the first paragraph, and SaveToStream gives the bytes that Page later
    // writes as an .rvf file.
    TQmRichDocument doc;
    doc.AddParagraph(Heading, 0, 0);
    for (const auto& [text, target] : Links) {
        // Each link gets its own fresh paragraph. A new cursor is made on every pass so that
        // moving to End lands inside the paragraph just added.
        doc.AddParagraph(QString(), 0, 0);
        QTextCursor cursor(&doc.Document());
        cursor.movePosition(QTextCursor::End);
        // The target is stored in the link format, and the view reads it back as the anchor href
        // that it passes to Jump.
        cursor.insertText(text, QmRichLinkFormat(QTextCharFormat(), target));
    }
    return doc.SaveToStream();
}

void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QFile file(FileName);
    // QVERIFY fails the test and returns from this helper only, so the caller goes on with a
    // missing file.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Bytes);
}

void WritePicture(const QString& FileName, QColor Color)
{
    // The picture is one solid colour, so the pixel at (4, 4) in Backgrounds shows which file was
    // loaded.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Color);
    QVERIFY(image.save(FileName, "JPG"));
}

// The help of a test: Help.ini with topics 1, 2, 3, 5 and 12 (3 has no file)
// in a temporary application folder, pages under Help/.
struct THelpFixture
{
    // Topic 3 is listed but never given a page, so its file name points at nothing; this is the
    // missing-file case. Pages 1, 2 and 5 link in a chain (1 to 2, 2 to 5) for the navigation
    // tests.
    THelpFixture()
    {
        App.WriteFile(QStringLiteral("Help.ini"),
                      QStringLiteral("[HelpContent]\n"
                                     "1=Help\\1.rvf;Программа\n"
                                     "2=Help\\2.rvf;Профили\n"
                                     "3=Help\\3.rvf;Нет файла\n"
                                     "5=Help\\5.rvf;Результаты\n"
                                     "12=Help\\12.rvf;Оглавление\n"));
        // The Help folder has to exist before Page writes into it, because QFile does not create
        // directories.
        QDir().mkpath(App.File(QStringLiteral("Help")));
        // The heading has no soft hyphen of its own. CopyLeavesTheSoftHyphensBehind still finds
        // one inside the second word once the page is shown.
        Page(1, PageStream(QStringLiteral("Программа молоко"),
                           {{QStringLiteral("профили"), QStringLiteral("HelpFile://2")}}));
        Page(2, PageStream(QStringLiteral("Профили"),
                           {{QStringLiteral("результаты"), QStringLiteral("HelpFile://5")}}));
        Page(5, PageStream(QStringLiteral("Результаты")));
        Page(12, PageStream(QStringLiteral("Оглавление")));
        // SetContent comes last, after every page file exists, and reads the HelpContent section
        // of the Help.ini just written.
        Help.SetContent(AppPath, App.File(QStringLiteral("Help.ini")),
                        QStringLiteral("HelpContent"));
    }
    void Page(int Code, const QByteArray& Bytes)
    {
        WriteBytes(App.File(QStringLiteral("Help/%1.rvf").arg(Code)), Bytes);
    }
    // Parts of the window are found by object name: "rv" is the view, "vst" the contents tree, and
    // the buttons go by their own names.
    TQmRVHelpView* View() { return QmChild<TQmRVHelpView>(&Help, QStringLiteral("rv")); }
    QPushButton* Button(const char* Name)
    {
        return QmChild<QPushButton>(&Help, QString::fromLatin1(Name));
    }
    TQmTreeView* Contents() { return QmChild<TQmTreeView>(&Help, QStringLiteral("vst")); }
    int SelectedCode()
    {
        // Gives -1 when no node has focus or the focused node carries no object; otherwise it
        // gives the node object's KeyId, which is the topic code.
        TQmTreeNode* node = Contents()->FocusedNode();
        return node && node->Object() ? node->Object()->GetAsInteger(KeyId) : -1;
    }
    // Soft hyphens are removed so that comparisons against plain words work.
    QString Text() { return HyphWithout(View()->toPlainText()); }
    static QString HyphWithout(QString Text) { return Text.remove(Shy); }
    // Emitting the view's Jump signal runs the same path a link click takes, without any mouse
    // input.
    void Jump(const QString& Target) { Q_EMIT View()->Jump(Target); }

    // App is declared before Help, so it is built first and destroyed last; the window is gone
    // before the temporary folder goes.
    TQmTestAppFolder App;
    TfQmRVHelp Help;
};

} // namespace

class TestUfQmRVHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, so the Presenter.Texts() checks see only
    // that row's boxes.
    void cleanup() { Presenter.Reset(); }

    void ReadsTheTopicTable_data()
    {
        QTest::addColumn<QString>("Ini");
        QTest::addColumn<bool>("Loaded");
        QTest::addColumn<QList<int>>("Codes");
        QTest::addColumn<QStringList>("Titles");
        QTest::addColumn<QStringList>("Files");
        QTest::addColumn<QStringList>("Boxes");
        // Only the first ';' splits file from title. Later semicolons are dropped and the pieces
        // joined: "Про;грамма;" gives "Программа". The backslash becomes '/' and the folder is put
        // in front.
        QTest::newRow("title holding a further ;")
            << "[C]\n1=Help\\a.rvf;Про;грамма;\n" << true << QList<int>{1}
            << QStringList{"Программа"} << QStringList{"F/Help/a.rvf"} << QStringList();
        // Without ';' the title is empty, but the file still gets the folder in front.
        QTest::newRow("no ;") << "[C]\n2=b.rvf\n" << true << QList<int>{2} << QStringList{""}
                              << QStringList{"F/b.rvf"} << QStringList();
        // "05" reads as code 5. The later entry replaces the title and file but keeps the first
        // position, so the order stays 5, 7 with "B" and "b.rvf".
        QTest::newRow("a code given twice keeps its place")
            << "[C]\n5=a.rvf;A\n7=c.rvf;C\n05=b.rvf;B\n" << true << QList<int>{5, 7}
            << QStringList{"B", "C"} << QStringList{"F/b.rvf", "F/c.rvf"} << QStringList();
        // A key that is not a number makes Load return false. Entries read before it stay, the
        // ones after it are never read, and exactly one box reports the bad key.
        QTest::newRow("a key that is no number stops the reading")
            << "[C]\n1=a.rvf;A\nabc=b.rvf;B\n3=c.rvf;C\n" << false << QList<int>{1}
            << QStringList{"A"} << QStringList{"F/a.rvf"}
            << QStringList{"\"abc\" не является целым числом"};
        // A missing section is no error: Load returns true with an empty table.
        QTest::newRow("no such section") << "[D]\n1=a.rvf;A\n" << true << QList<int>()
                                         << QStringList() << QStringList() << QStringList();
    }
    void ReadsTheTopicTable()
    {
        QFETCH(QString, Ini);
        QFETCH(bool, Loaded);
        QFETCH(QList<int>, Codes);
        QFETCH(QStringList, Titles);
        QFETCH(QStringList, Files);
        QFETCH(QStringList, Boxes);
        TQmTestAppFolder app;
        app.WriteFile(QStringLiteral("Help.ini"), Ini);
        TQmRVHelpContent content;
        content.SetFolder(QStringLiteral("F"));
        // The folder is set before Load and without a trailing slash; the expected names show a
        // separator is added between folder and file.
        QCOMPARE(content.Load(app.File(QStringLiteral("Help.ini")), QStringLiteral("C")), Loaded);
        QList<int> codes;
        QStringList titles;
        QStringList files;
        for (int i = 0; i < content.Count(); ++i) {
            const int code = content.CodeAt(i);
            QVERIFY(content.Exists(code));
            codes << code;
            titles << content.Title(code);
            files << content.FileName(code);
        }
        QCOMPARE(codes, Codes);
        QCOMPARE(titles, Titles);
        QCOMPARE(files, Files);
        QCOMPARE(Presenter.Texts(), Boxes);
        // CodeAt gives -1 for an index out of range on either side.
        QCOMPARE(content.CodeAt(-1), -1);
        QCOMPARE(content.CodeAt(content.Count()), -1);
        QVERIFY(!content.Exists(99));
    }

    void MissingIndexLeavesTheTableAndFolderRules()
    {
        TQmTestAppFolder app;
        app.WriteFile(QStringLiteral("Help.ini"), QStringLiteral("[C]\n4=d.rvf;D\n"));
        TQmRVHelpContent content;
        QVERIFY(content.Load(app.File(QStringLiteral("Help.ini")), QStringLiteral("C")));
        // Loading a file that does not exist returns false and keeps the table from the earlier
        // load, so the count is still 1.
        QVERIFY(!content.Load(app.File(QStringLiteral("none.ini")), QStringLiteral("C")));
        QCOMPARE(content.Count(), 1);
        // With no folder set, the file name comes back exactly as written in the index.
        QCOMPARE(content.FileName(4), QStringLiteral("d.rvf"));
        content.SetFolder(QStringLiteral("/h"));
        // A folder without a trailing slash gets one when joined. The next lines show that a
        // folder given with a slash is stored as is, and that an empty folder is allowed.
        QCOMPARE(content.FileName(4), QStringLiteral("/h/d.rvf"));
        content.SetFolder(QStringLiteral("/h/"));
        QCOMPARE(content.Folder(), QStringLiteral("/h/"));
        content.SetFolder(QString());
        QCOMPARE(content.Folder(), QString());
    }

    void History_data()
    {
        // Steps: a number pushes that code, "<" goes back, ">" forward.
        QTest::addColumn<QString>("Steps");
        QTest::addColumn<QList<int>>("Codes");
        QTest::addColumn<int>("Current");
        QTest::addColumn<bool>("CanForward");
        // Trace: after 1 2 3 the index is on 3. Two backs put it on 1. Pushing 4 drops 2 and 3
        // ahead of it, leaving 1, 4 with nothing forward.
        QTest::newRow("A B C, back to A, D: A D") << "1 2 3 < < 4" << QList<int>{1, 4} << 4 << false;
        // Pushing the code that lies just ahead (2) moves forward instead of cutting, so 3 stays
        // ahead and forward remains possible.
        QTest::newRow("back to A, B again moves forward")
            << "1 2 3 < < 2" << QList<int>{1, 2, 3} << 2 << true;
        // Pushing the current code again adds no duplicate.
        QTest::newRow("the current code again changes nothing")
            << "1 2 2" << QList<int>{1, 2} << 2 << false;
        QTest::newRow("back past the start stays") << "1 < <" << QList<int>{1} << 1 << false;
        QTest::newRow("forward past the end stays") << "1 2 < > >" << QList<int>{1, 2} << 2 << false;
        // An empty history reports -1 as its current code.
        QTest::newRow("empty") << "" << QList<int>() << -1 << false;
    }
    void History()
    {
        QFETCH(QString, Steps);
        QFETCH(QList<int>, Codes);
        QFETCH(int, Current);
        QFETCH(bool, CanForward);
        TQmRVHelpCursor history;
        // Back(true) and Forward(true) move. The checks below show that false only looks, giving
        // the code without moving the index.
        for (const QString& step : Steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("<"))
                history.Back(true);
            else if (step == QLatin1String(">"))
                history.Forward(true);
            else
                history.Push(step.toInt());
        }
        QCOMPARE(history.Codes(), Codes);
        QCOMPARE(history.Current(), Current);
        QCOMPARE(history.CanGoForward(), CanForward);
        // Looking does not move.
        const int index = history.Index();
        // With false, neither call may change the index; the comparison below proves it.
        history.Back(false);
        history.Forward(false);
        QCOMPARE(history.Index(), index);
        history.Clear();
        QCOMPARE(history.Current(), -1);
        // After Clear, looking back also gives -1.
        QCOMPARE(history.Back(false), -1);
    }

    void ContentsListEveryTopic()
    {
        THelpFixture f;
        QStringList texts;
        // GetFirst and GetNext walk the nodes in index order; topic 3, which has no file, still
        // gets an entry.
        for (TQmTreeNode* node = f.Contents()->GetFirst(); node; node = f.Contents()->GetNext(node))
            texts << f.Contents()->Text(node, 0);
        QCOMPARE(texts, QStringList({"Программа", "Профили", "Нет файла", "Результаты",
                                     "Оглавление"}));
        QCOMPARE(f.Contents()->ColumnTitle(0), QStringLiteral("Оглавление"));
    }

    void ShowsATopicWithoutTheContentsHandler()
    {
        THelpFixture f;
        // ShowTopic returns true on success. It sets the caption prefix plus the topic title and
        // selects the contents entry, but does not add to the history, unlike OpenTopic.
        QVERIFY(f.Help.ShowTopic(2));
        QCOMPARE(f.Help.windowTitle(), QStringLiteral("Справка. Профили"));
        QVERIFY(f.Text().startsWith(QStringLiteral("Профили")));
        QCOMPARE(f.SelectedCode(), 2);
        // Choosing the entry quietly pushed nothing.
        QCOMPARE(f.Help.History.Count(), 0);
        // Shown being empty means no message box came up.
        QVERIFY(Presenter.Shown.isEmpty());
    }

    void UnknownCodeAndMissingFileKeepThePage_data()
    {
        QTest::addColumn<int>("Code");
        QTest::addColumn<QString>("Message");
        QTest::newRow("unknown code") << 99 << "На найден код файла помощи: 99";
        // The %1 in the missing-file message stands for the full path of Help/3.rvf; the test
        // fills it in below.
        QTest::newRow("missing file") << 3 << "Не найден файл помощи: %1 (код: 3)";
    }
    void UnknownCodeAndMissingFileKeepThePage()
    {
        QFETCH(int, Code);
        QFETCH(QString, Message);
        THelpFixture f;
        // Topic 5 is opened first so the failed show can be checked against a page that is known.
        f.Help.OpenTopic(5);
        const QString text = f.Text();
        QVERIFY(!f.Help.ShowTopic(Code));
        const QString text3 = Message.contains(QLatin1String("%1"))
                                  ? Message.arg(f.App.File(QStringLiteral("Help/3.rvf")))
                                  : Message;
        // Exactly one box appears, and its text is also the last thing logged.
        QCOMPARE(Presenter.Texts(), QStringList(text3));
        QCOMPARE(Logger->LastMessage(), Presenter.Texts().first());
        // After a failed show, the text, caption and selected entry all stay on topic 5.
        QCOMPARE(f.Text(), text);
        QCOMPARE(f.Help.windowTitle(), QStringLiteral("Справка. Результаты"));
        QCOMPARE(f.SelectedCode(), 5);
    }

    void OpenTopicShowsTheWindowOnlyForAPage()
    {
        THelpFixture f;
        // OpenTopic on a topic without a file leaves the window hidden and adds nothing to the
        // history. Reset then clears that failure's box.
        f.Help.OpenTopic(3);
        QVERIFY(!f.Help.isVisible());
        QCOMPARE(f.Help.History.Count(), 0);
        Presenter.Reset();
        f.Help.OpenTopic(1);
        QVERIFY(f.Help.isVisible());
        QCOMPARE(f.Help.History.Codes(), QList<int>{1});
        // Opened directly, the window stays on top. When opened through HelpByContext it does not.
        QVERIFY(f.Help.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void Backgrounds()
    {
        THelpFixture f;
        // Help/<code>.jpg belongs to one page and wins. Pages without one use background.jpg from
        // the application folder.
        const QString own = f.App.File(QStringLiteral("Help/1.jpg"));
        const QString shared = f.App.File(QStringLiteral("background.jpg"));
        WritePicture(own, Qt::yellow);
        WritePicture(shared, Qt::cyan);
        QVERIFY(f.Help.ShowTopic(1));
        QCOMPARE(f.Help.BackgroundFile(), own);
        QVERIFY(f.Help.ShowTopic(2));
        QCOMPARE(f.Help.BackgroundFile(), shared);
        // The cyan centre pixel proves the shared picture was actually loaded for topic 2, not
        // just named.
        QCOMPARE(f.View()->Background().toImage().pixelColor(4, 4).rgb(), QColor(Qt::cyan).rgb());
        // Once the shared file is deleted, the window still names it for topic 5, and the view
        // still holds a picture.
        QVERIFY(QFile::remove(shared));
        QVERIFY(f.Help.ShowTopic(5));
        QCOMPARE(f.Help.BackgroundFile(), shared);
        QVERIFY(!f.View()->Background().isNull());
    }

    void NavigationFollowsTheHistory()
    {
        THelpFixture f;
        f.Help.OpenTopic(1);
        // On the first page both buttons are off and Back is not bold. Once Back is enabled it
        // turns bold and dark green (0, 128, 0).
        QVERIFY(!f.Button("btnPrev")->isEnabled());
        QVERIFY(!f.Button("btnNext")->isEnabled());
        QVERIFY(!f.Button("btnPrev")->font().bold());
        // Two jumps make the history 1, 2, 5, and the contents selection follows the page shown.
        f.Jump(QStringLiteral("HelpFile://2"));
        f.Jump(QStringLiteral("HelpFile://5"));
        QCOMPARE(f.SelectedCode(), 5);
        QVERIFY(f.Button("btnPrev")->isEnabled());
        QVERIFY(f.Button("btnPrev")->font().bold());
        QCOMPARE(f.Button("btnPrev")->palette().color(QPalette::Active, QPalette::ButtonText),
                 QColor(0, 128, 0));
        // Two clicks go back from 5 through 2 to 1. At the start, only Next is enabled.
        f.Button("btnPrev")->click();
        f.Button("btnPrev")->click();
        QCOMPARE(f.Help.windowTitle(), QStringLiteral("Справка. Программа"));
        QVERIFY(f.Button("btnNext")->isEnabled());
        QVERIFY(!f.Button("btnPrev")->isEnabled());
        f.Button("btnNext")->click();
        QCOMPARE(f.Help.windowTitle(), QStringLiteral("Справка. Профили"));
        // A new page from the middle cuts what lay ahead.
        f.Jump(QStringLiteral("HelpFile://12"));
        QCOMPARE(f.Help.History.Codes(), QList<int>({1, 2, 12}));
        QVERIFY(!f.Button("btnNext")->isEnabled());
        // Choosing an entry of the contents goes the same way.
        f.Contents()->SetFocusedNode(f.Contents()->GetFirst());
        QCOMPARE(f.Help.History.Codes(), QList<int>({1, 2, 12, 1}));
        QCOMPARE(f.Help.windowTitle(), QStringLiteral("Справка. Программа"));
    }

    void Links_data()
    {
        QTest::addColumn<QString>("Target");
        QTest::addColumn<QStringList>("Opened");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QStringList>("Boxes");
        QTest::addColumn<bool>("Refused");
        // This is the caption of topic 1, the expected title for every link that leaves the page
        // alone.
        const QString start = QStringLiteral("Справка. Программа");
        QTest::newRow("help page") << "HelpFile://5" << QStringList() << "Справка. Результаты"
                                   << QStringList() << false;
        // With AllowedDomains set to TaggedDomains, the address gains query parameters before its
        // fragment. One of them is the project ID in lower case: PROD-7 becomes prod-7.
        QTest::newRow("tagged web address")
            << "http://kavero-soft.example/news#top"
            << QStringList{"http://kavero-soft.example/news?r1=product&r2=prod-7&partner=45#top"}
            << start << QStringList() << false;
        QTest::newRow("address of another site")
            << "https://example.org/a" << QStringList{"https://example.org/a"} << start
            << QStringList() << false;
        QTest::newRow("www. opens as http") << "www.example.org" << QStringList{"http://www.example.org"}
                                            << start << QStringList() << false;
        QTest::newRow("mail") << "mailto:sad@example.org" << QStringList{"mailto:sad@example.org"}
                              << start << QStringList() << false;
        // Refused rows open nothing, keep the page, show no box, and log the refusal message
        // followed by the target.
        QTest::newRow("ftp is refused") << "ftp://files.example.org/a" << QStringList() << start
                                        << QStringList() << true;
        // An '@' in front marks a path relative to the application folder. The loop below turns it
        // into the file URL of the canonical path.
        QTest::newRow("document inside the folder")
            << "Help/manual.pdf" << QStringList{"@Help/manual.pdf"} << start << QStringList()
            << false;
        QTest::newRow("document outside the folder") << "/etc/hostname" << QStringList() << start
                                                     << QStringList() << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << QStringList() << start
                                    << QStringList() << true;
        // A help link whose code is not a number shows the number error box. It is not counted as
        // a refusal.
        QTest::newRow("help page code no number")
            << "HelpFile://abc" << QStringList() << start
            << QStringList{"\"abc\" не является целым числом"} << false;
    }
    void Links()
    {
        QFETCH(QString, Target);
        QFETCH(QStringList, Opened);
        QFETCH(QString, Title);
        QFETCH(QStringList, Boxes);
        QFETCH(bool, Refused);
        THelpFixture f;
        // The PDF must exist: canonicalFilePath gives an empty string for a missing file, and the
        // expected URL would be wrong.
        f.App.WriteFile(QStringLiteral("Help/manual.pdf"), QStringLiteral("%PDF-1.4"));
        TQmObject project;
        project.SetAsString(QStringLiteral("ID"), QStringLiteral("PROD-7"));
        // std::exchange swaps in the test project and domains and keeps the old values. They are
        // put back right after the jump, before any QCOMPARE can return early.
        TQmObject* previousProject = std::exchange(ProjectSettings, &project);
        const QString previousDomains = std::exchange(AllowedDomains, TaggedDomains);
        // While it lives, the recording opener takes the desktop opener's place and collects every
        // URL handed to it in Opened.
        TQmRecordingLinkOpener opener;
        f.Help.LinkTranslator = ProductLink;
        f.Help.OpenTopic(1);
        // A marker line is logged after the page opens, so the last message shows whether the jump
        // logged anything itself.
        Logger->Log(QStringLiteral("start"), 7, ltFile);

        f.Jump(Target);

        ProjectSettings = previousProject;
        AllowedDomains = previousDomains;
        QStringList expected;
        for (const QString& target : Opened)
            expected << (target.startsWith(QLatin1Char('@'))
                             ? QUrl::fromLocalFile(QFileInfo(f.App.File(target.mid(1)))
                                                       .canonicalFilePath())
                                   .toString()
                             : target);
        QCOMPARE(opener.Opened, expected);
        QCOMPARE(f.Help.windowTitle(), Title);
        QCOMPARE(Presenter.Texts(), Boxes);
        // The expected last log line is the refusal text for refused rows, the box text when a box
        // came up, and otherwise the marker.
        QCOMPARE(Logger->LastMessage(),
                 Refused ? QStringLiteral("Ссылка справки не открыта: ") + Target
                         : Boxes.isEmpty() ? QStringLiteral("start") : Boxes.first());
        // Only the help-page row adds a code (5) to the history.
        QCOMPARE(f.Help.History.Codes(),
                 Target == QLatin1String("HelpFile://5") ? QList<int>({1, 5}) : QList<int>{1});
    }

    // A click on a link reaches the window with the target as written.
    void ClickOnALinkFollowsIt()
    {
        THelpFixture f;
        f.Help.OpenTopic(1);
        TQmRVHelpView* view = f.View();
        // The middle of the first link's text.
        int position = -1;
        // The outer loop stops once a position is found; break leaves only the inner loop. The
        // middle of the fragment is used so the click lands on the link text and not on its edge.
        for (QTextBlock b = view->document()->begin(); b.isValid() && position < 0; b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor()) {
                    position = it.fragment().position() + it.fragment().length() / 2;
                    break;
                }
        QVERIFY(position >= 0);
        QTextCursor cursor(view->document());
        cursor.setPosition(position);
        // cursorRect turns the document position into viewport coordinates for the mouse.
        const QPoint at = view->cursorRect(cursor).center();
        f.Help.activateWindow();
        view->setFocus();
        // Activation and focus arrive through the window system, so the test waits for them
        // instead of checking at once.
        QTRY_VERIFY(view->hasFocus());
        // The pointer is moved over the link first, so the view sees it there before the press.
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f.Help.windowTitle(), QStringLiteral("Справка. Профили"));
        QCOMPARE(f.Help.History.Codes(), QList<int>({1, 2}));
    }

    void EscAndCtrlWHide_data()
    {
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<bool>("Hides");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << true;
        // Esc with Shift must not hide the window; only the exact combinations do.
        QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << false;
    }
    void EscAndCtrlWHide()
    {
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(bool, Hides);
        THelpFixture f;
        f.Help.OpenTopic(1);
        f.Help.activateWindow();
        f.View()->setFocus();
        // The key is sent only once the window is active, so it reaches the view.
        QTRY_VERIFY(f.Help.isActiveWindow());
        QTest::keyClick(f.View(), Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(f.Help.isVisible(), !Hides);
    }

    // Asked for from a modal window, the help comes up modal in front of it
    // and takes the keys; closed, it leaves the modal window in charge again.
    // Asked for without one, it is an ordinary window.
    void FromAModalWindowTheHelpIsInFront()
    {
        THelpFixture f;
        QWidget editor;
        // An application-modal editor stands for the window that asks for help.
        editor.setWindowModality(Qt::ApplicationModal);
        editor.show();
        editor.activateWindow();
        QTRY_VERIFY(editor.isActiveWindow());
        QCOMPARE(QApplication::activeModalWidget(), &editor);

        f.Help.OpenTopic(1);
        // The help becomes the active modal widget, with the editor's window as its transient
        // parent.
        QCOMPARE(QApplication::activeModalWidget(), &f.Help);
        QCOMPARE(f.Help.windowHandle()->transientParent(), editor.windowHandle());
        QTRY_VERIFY(f.Help.isActiveWindow());
        // A key reaches the help through the window system (a window a
        // modal one blocks gets none): Esc closes it.
        QTest::keyClick(f.Help.windowHandle(), Qt::Key_Escape);
        QVERIFY(!f.Help.isVisible());
        // Once the help is hidden, the editor is the active modal widget again.
        QCOMPARE(QApplication::activeModalWidget(), &editor);

        editor.close();
        f.Help.OpenTopic(2);
        // With no modal window open, the help opens non-modal and without a transient parent.
        QCOMPARE(f.Help.windowModality(), Qt::NonModal);
        QCOMPARE(f.Help.windowHandle()->transientParent(), nullptr);
        QVERIFY(f.Help.isVisible());
    }

    void CopyLeavesTheSoftHyphensBehind()
    {
        THelpFixture f;
        f.Help.OpenTopic(1);
        // The page was written without soft hyphens, yet the view's text has one between "мо" and
        // "ло". Hyphenation is added when the page is shown.
        QVERIFY(f.View()->toPlainText().contains(QStringLiteral("мо") + Shy + QStringLiteral("ло")));
        f.View()->selectAll();
        // Both the plain text and the HTML placed on the clipboard must be free of soft hyphens.
        f.View()->copy();
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.contains(QStringLiteral("Программа молоко")));
        QVERIFY(!copied.contains(Shy));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->html().contains(Shy));
    }

    void OpenHelpShowsThePageInTheOneWindow()
    {
        THelpFixture f;
        // QmRVHelpRequest is registered as the handler behind HelpByContext, and HelpIniFileName
        // points it at the fixture's index.
        RegisterHelpViewer(QmRVHelpRequest);
        HelpIniFileName = f.App.File(QStringLiteral("Help.ini"));
        QVERIFY(HelpByContext(5, true));
        // QmRVHelp() gives one shared window, apart from f.Help; the second call returns the same
        // address.
        TfQmRVHelp& help = QmRVHelp();
        QVERIFY(help.isVisible());
        QCOMPARE(help.windowTitle(), QStringLiteral("Справка. Результаты"));
        QVERIFY(!(help.windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(&QmRVHelp(), &help);
        // A second request starts the history again at its topic.
        QVERIFY(HelpByContext(1, true));
        QCOMPARE(help.History.Codes(), QList<int>{1});
        // The handler is unregistered and the shared window finished, so later tests do not meet
        // them.
        RegisterHelpViewer({});
        FinalizeQmRVHelp();
    }

    // The sample installation's index lists a source for every topic, every
    // source is listed, and every link between pages names a listed topic.
    void SampleIndexAndPageSourcesAgree()
    {
        TQmRVHelpContent content;
        content.SetFolder(QmSourceDir() + QStringLiteral("/sample"));
        QVERIFY(content.Load(QmSourceDir() + QStringLiteral("/sample/Help.ini"),
                             QStringLiteral("HelpContent")));
        QList<int> codes;
        for (int i = 0; i < content.Count(); ++i)
            codes << content.CodeAt(i);
        std::sort(codes.begin(), codes.end());
        // The codes are sorted first, since the check does not depend on the order in the index.
        QCOMPARE(codes, QList<int>({1, 2, 3, 4, 5, 7, 8, 10, 12, 101}));

        const QDir sources(QmSourceDir() + QStringLiteral("/sample/sources/help"));
        QStringList listed;
        for (int code : codes) {
            // Each topic's file is Help/<code>.rvf under the folder. The comparison expects
            // Folder() to end with a separator here.
            QCOMPARE(content.FileName(code),
                     content.Folder() + QStringLiteral("Help/%1.rvf").arg(code));
            QVERIFY2(!content.Title(code).isEmpty(), qPrintable(QString::number(code)));
            listed << QStringLiteral("%1.md").arg(code);
        }
        // Each .md source must match a listed code and each code a source; both lists are sorted
        // before they are compared.
        QStringList files = sources.entryList({QStringLiteral("*.md")}, QDir::Files);
        listed.sort();
        files.sort();
        QCOMPARE(files, listed);

        // Captures HelpFile targets written inside the parentheses of Markdown links.
        static const QRegularExpression linkRe(QStringLiteral("\\((HelpFile://[^)]*)\\)"));
        int links = 0;
        for (const QString& name : files) {
            QFile file(sources.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& m : linkRe.globalMatch(text)) {
                // Each target must classify as a topic whose code is in the index.
                const THelpLink link = ClassifyHelpLink(m.captured(1));
                QVERIFY2(link.Kind == THelpLinkKind::Topic && content.Exists(link.Code),
                         qPrintable(name + QLatin1Char(' ') + m.captured(1)));
                ++links;
            }
        }
        QVERIFY(links >= files.size()); // every page links at least to the contents
    }

    // Every sample page, converted from its source the way the build does,
    // opens in the window under its title with text and with the links of
    // its source, in their order: the conversion and the stream keep them.
    void SamplePagesOpenWithTheirLinks()
    {
        TQmTestAppFolder app;
        // The sample index is copied into a temporary folder, and each source is converted into
        // the Help folder beside it.
        QVERIFY(QFile::copy(QmSourceDir() + QStringLiteral("/sample/Help.ini"),
                            app.File(QStringLiteral("Help.ini"))));
        QDir().mkpath(app.File(QStringLiteral("Help")));
        const QDir sources(QmSourceDir() + QStringLiteral("/sample/sources/help"));
        const QStringList files = sources.entryList({QStringLiteral("*.md")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            QByteArray stream;
            QString error;
            // QmRichImportFile turns a Markdown source into a stream. On failure, its error text
            // is printed with the file name.
            QVERIFY2(QmRichImportFile(sources.filePath(name), stream, error),
                     qPrintable(name + QLatin1Char(' ') + error));
            // completeBaseName maps "12.md" to "12", so the page is written as Help/12.rvf, the
            // name the index expects.
            WriteBytes(app.File(QStringLiteral("Help/") + QFileInfo(name).completeBaseName()
                                + QStringLiteral(".rvf")),
                       stream);
        }

        TfQmRVHelp help;
        help.SetContent(app.Path(), app.File(QStringLiteral("Help.ini")),
                        QStringLiteral("HelpContent"));
        auto* view = QmChild<TQmRVHelpView>(&help, QStringLiteral("rv"));
        // Captures the target of every Markdown link "](...)", of any kind, in the order written.
        static const QRegularExpression linkRe(QStringLiteral("\\]\\(([^)]*)\\)"));
        for (const QString& name : files) {
            const int code = QFileInfo(name).completeBaseName().toInt();
            QVERIFY2(help.ShowTopic(code), qPrintable(name));
            QCOMPARE(help.windowTitle(), QStringLiteral("Справка. ") + help.Content.Title(code));
            // More than 100 characters of trimmed text shows the page really has content.
            QVERIFY2(view->toPlainText().trimmed().size() > 100, qPrintable(name));

            QFile file(sources.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QStringList expected;
            for (const QRegularExpressionMatch& m : linkRe.globalMatch(QString::fromUtf8(file.readAll())))
                expected << m.captured(1);
            // Adjacent fragments with the same href merge into one. Plain text between them resets
            // previous to empty, so a link repeated after other text counts again.
            QStringList shown; // a link split into fragments counts once
            QString previous;
            for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QString href = it.fragment().charFormat().anchorHref();
                    if (!href.isEmpty() && href != previous)
                        shown << href;
                    previous = href;
                }
            QCOMPARE(shown, expected);
        }
        // No box appears for any sample page.
        QVERIFY(Presenter.Shown.isEmpty());
    }

private:
    TQmRecordingPresenter Presenter;
};

// The moc include after this is needed because the test class has Q_OBJECT and is declared in this
// .cpp file.
QM_TEST_MAIN(TestUfQmRVHelp)
#include "tst_ufQmRVHelp.moc"
