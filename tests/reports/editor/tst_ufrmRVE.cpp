// The editor frame: the text of a document on one line and the stream written
// back, the question on closing, the keys (the actions' shortcuts, the
// typographic keys, links made while typing and opened by a click), the font
// boxes, the context menu, the status bar, and which frame the shared
// actions serve.

#include "foundation/uQmGlobals.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichLinks.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/editor/ufrmRVEOps.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/reports/support/QmEditorTest.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextTable>
#include <QToolButton>
#include <QUrl>

namespace {

// The text of the frame's document, non-breaking spaces kept.
QString Text(const TfrmRVE& Frame)
{
    // Goes through DocumentLines, which the table test splits on CRLF, so paragraphs and table
    // cells come back one per line rather than as the frame's one-line text.
    return DocumentLines(*Frame.Editor()->document());
}

// The target of the link over the character at Pos, empty when it is none.
QString LinkAt(const QTextDocument& Doc, int Pos)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&Doc));
    cursor.setPosition(Pos + 1);
    const QTextCharFormat format = cursor.charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
}

// Feeds one character per TypeText call, as a keyboard would, so any handling done after each
// typed character runs for every one of them.
void Type(TQmRichEdit* Editor, const QString& Text)
{
    for (QChar ch : Text)
        Editor->TypeText(QString(ch));
}

} // namespace

class TestEditorFrame : public QObject
{
    Q_OBJECT

private:
    TQmTestRvActions m_actions;

private Q_SLOTS:

    // Rows fix how SaveAndGetText flattens a document to one line: paragraphs join with one blank,
    // an empty last paragraph and blanks at the ends drop, four inner blanks become two, cells are
    // read row by row between the text around the table, and a non-breaking space survives.
    void OneLineTextOfDocuments_data()
    {
        QTest::addColumn<QByteArray>("Stream");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("two one-word paragraphs")
            << QmParagraphsStream({QStringLiteral("один"), QStringLiteral("два")})
            << QStringLiteral("один два");
        QTest::newRow("a word and an empty paragraph")
            << QmParagraphsStream({QStringLiteral("слово"), QString()}) << QStringLiteral("слово");
        QTest::newRow("blanks at both ends")
            << QmParagraphsStream({QStringLiteral("  \tслово  ")}) << QStringLiteral("слово");
        QTest::newRow("four blanks give two")
            << QmParagraphsStream({QStringLiteral("а    б")}) << QStringLiteral("а  б");
        QTest::newRow("a table") << QmTableStream(QStringLiteral("До"), 2, 2,
                                                  QStringLiteral("После"))
                                 << QStringLiteral("До 1.1 1.2 2.1 2.2 После");
        QTest::newRow("a non-breaking space")
            << QmParagraphsStream({QStringLiteral("5\u00A0лет")}) << QStringLiteral("5\u00A0лет");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void OneLineTextOfDocuments()
    {
        QFETCH(QByteArray, Stream);
        QFETCH(QString, Expected);
        TfrmRVE frame;
        TQmMemoryStream stream(Stream);
        frame.LoadFromStream(&stream);
        // Overwriting the bound stream before saving means the dump comparison below passes only
        // if SaveAndGetText writes the loaded document back into it.
        stream.SetBytes(QByteArrayLiteral("overwritten"));
        QString text;
        frame.SaveAndGetText(text);
        QCOMPARE(text, Expected);
        // Compared through QmRichDump rather than byte for byte, so the check is on the content
        // the dump shows.
        QCOMPARE(QmRichDump(stream.Bytes()), QmRichDump(Stream));
    }

    void BoundStreamReloadsAlike()
    {
        // A round trip of the sample document through the frame: what SaveAndGetText writes into
        // the bound stream must dump like what was loaded.
        TQmRichDocument sample;
        QmFillSampleDocument(sample);
        const QByteArray original = sample.SaveToStream();
        TfrmRVE frame;
        TQmMemoryStream stream(original);
        frame.LoadFromStream(&stream);
        QString text;
        frame.SaveAndGetText(text);
        QCOMPARE(QmRichDump(stream.Bytes()), QmRichDump(original));
        // And once more, through a second load of what was written.
        frame.LoadFromStream(&stream);
        frame.SaveAndGetText(text);
        QCOMPARE(QmRichDump(stream.Bytes()), QmRichDump(original));
    }

    void QuestionOnClosing()
    {
        TQmRecordingPresenter boxes;
        TfrmRVE frame;
        TQmMemoryStream stream(QmParagraphsStream({QStringLiteral("Текст")}));
        frame.LoadFromStream(&stream);
        // The close action starts as caHide each time; only a Cancel answer turns it to caNone,
        // which keeps the window open.
        TCloseAction action = caHide;
        // Unchanged: nothing asked.
        QCOMPARE(frame.QuerySaveChanges(action, mrCancel), mrNo);
        frame.Editor()->TypeText(QStringLiteral("!"));
        // Closing with OK is never asked.
        QCOMPARE(frame.QuerySaveChanges(action, mrOk), mrIgnore);
        QCOMPARE(boxes.Shown.size(), 0);
        // Each answer the box gets is returned as the result, the question text stays the same,
        // and the box offers three buttons.
        for (const int answer : {mrYes, mrNo, mrCancel}) {
            boxes.Reset();
            boxes.Answers = {answer};
            action = caHide;
            QCOMPARE(frame.QuerySaveChanges(action, mrCancel), answer);
            QCOMPARE(action, answer == mrCancel ? caNone : caHide);
            QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Сохранить изменения?")});
            QCOMPARE(boxes.Shown.at(0).Buttons.size(), 3);
        }
    }

    void ShortcutsReachTheirActions()
    {
        TQmShownFrame frame(QmParagraphsStream({QStringLiteral("Текст")}));
        QVERIFY(frame.Shown());
        TQmRichEdit* rve = frame->Editor();
        TQmPreviewCloser previews;
        TdmQmRvActions& actions = *m_actions;
        // Rows run in order on one document, so each leaves state for the next: select all, copy,
        // cut empties the text, paste puts вставка, undo takes it away and redo brings it back,
        // which is why the text checked after the loop is вставка.
        struct TRow
        {
            Qt::Key Key;
            QAction* Action;
            std::function<void()> Before; // makes the action enabled
        } rows[] = {
            {Qt::Key_A, actions.rvActionSelectAll1, {}},
            {Qt::Key_C, actions.rvActionCopy1, [&] { rve->selectAll(); }},
            {Qt::Key_X, actions.rvActionCut1, [&] { rve->selectAll(); }},
            {Qt::Key_V, actions.rvActionPaste1,
             [&] { QGuiApplication::clipboard()->setText(QStringLiteral("вставка")); }},
            {Qt::Key_Z, actions.rvActionUndo1, {}},
            {Qt::Key_Y, actions.rvActionRedo1, {}},
            {Qt::Key_P, actions.actPrint, {}},
        };
        for (const TRow& row : rows) {
            if (row.Before)
                row.Before();
            // One spy per row: exactly one trigger is expected from the Ctrl+key click, and the
            // action's object name is printed if not.
            QSignalSpy triggered(row.Action, &QAction::triggered);
            QTest::keyClick(rve, row.Key, Qt::ControlModifier);
            QVERIFY2(triggered.size() == 1, qPrintable(row.Action->objectName()));
        }
        // Only the Ctrl+P row previews, so one preview was seen and closed by the closer.
        QCOMPARE(previews.Seen, 1);
        QCOMPARE(Text(*frame.Get()), QStringLiteral("вставка"));
        // A Cyrillic layout reaches the same actions.
        rve->selectAll();
        QSignalSpy copied(actions.rvActionCopy1, &QAction::triggered);
        // The key event carries the Cyrillic letter с as its text with Ctrl held; the copy action
        // must still fire once for it.
        QTest::sendKeyEvent(QTest::Click, rve, static_cast<Qt::Key>(0x0421), QStringLiteral("с"),
                            Qt::ControlModifier);
        QCOMPARE(copied.size(), 1);
    }

    void TypographicKeys_data()
    {
        QTest::addColumn<QString>("Before");
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<QString>("Typed");
        // Ctrl+2 types an opening guillemet at the start or after a blank or non-breaking space
        // and a closing one after a letter or bracket; Ctrl with the keypad minus gives an en
        // dash, Ctrl+Shift+Space a non-breaking space.
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("« at the start")
            << QString() << int(Qt::Key_2) << ctrl << QStringLiteral("«");
        QTest::newRow("« after a blank")
            << QStringLiteral("а ") << int(Qt::Key_2) << ctrl << QStringLiteral("«");
        QTest::newRow("« after a non-breaking space")
            << QStringLiteral("а\u00A0") << int(Qt::Key_2) << ctrl << QStringLiteral("«");
        QTest::newRow("» after a letter")
            << QStringLiteral("слово") << int(Qt::Key_2) << ctrl << QStringLiteral("»");
        QTest::newRow("» after a bracket")
            << QStringLiteral("(1)") << int(Qt::Key_2) << ctrl << QStringLiteral("»");
        QTest::newRow("en dash") << QStringLiteral("1") << int(Qt::Key_Minus)
                                 << int(Qt::ControlModifier | Qt::KeypadModifier)
                                 << QStringLiteral("–");
        QTest::newRow("non-breaking space")
            << QStringLiteral("5") << int(Qt::Key_Space)
            << int(Qt::ControlModifier | Qt::ShiftModifier) << QStringLiteral("\u00A0");
    }

    void TypographicKeys()
    {
        QFETCH(QString, Before);
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(QString, Typed);
        TQmShownFrame frame(QmParagraphsStream({Before}));
        QVERIFY(frame.Shown());
        TQmRichEdit* rve = frame->Editor();
        // The caret goes to the end so the typed sign follows Before, whose last character picks
        // which guillemet Ctrl+2 types.
        rve->moveCursor(QTextCursor::End);
        QTest::keyClick(rve, static_cast<Qt::Key>(Key), Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(Text(*frame.Get()), Before + Typed);
        // One undo removes the typed sign, so each key makes a single undo step.
        rve->undo();
        QCOMPARE(Text(*frame.Get()), Before);
    }

    void GuillemetInACellAndOverATable()
    {
        TQmShownFrame frame(QmTableStream(QStringLiteral("До"), 2, 2, QStringLiteral("После")));
        QVERIFY(frame.Shown());
        TQmRichEdit* rve = frame->Editor();
        auto* table =
            qobject_cast<QTextTable*>(rve->document()->rootFrame()->childFrames().value(0));
        QVERIFY(table);
        // The first position of cell 2.1 counts as a start and gets «; the last position of cell
        // 2.2 follows a digit and gets ».
        rve->setTextCursor(table->cellAt(1, 0).firstCursorPosition());
        QTest::keyClick(rve, Qt::Key_2, Qt::ControlModifier);
        rve->setTextCursor(table->cellAt(1, 1).lastCursorPosition());
        QTest::keyClick(rve, Qt::Key_2, Qt::ControlModifier);
        // Read through DocumentLines so each cell shows as its own line and the guillemets are
        // seen inside their cells.
        QCOMPARE(
            DocumentLines(*rve->document()).split(CRLF),
            (QStringList{QStringLiteral("До"), QStringLiteral("1.1"), QStringLiteral("1.2"),
                         QStringLiteral("«2.1"), QStringLiteral("2.2»"), QStringLiteral("После")}));
        // The whole table selected: nothing is typed, the table stays.
        rve->selectAll();
        const QString before = Text(*frame.Get());
        QTest::keyClick(rve, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(Text(*frame.Get()), before);
        QCOMPARE(QmTopTables(*rve->document()), 1);
    }

    void AddressesBecomeLinksWhileTyping_data()
    {
        QTest::addColumn<int>("Key");
        QTest::addColumn<QString>("Sign");
        // Each row ends the address with a different separator; enter is checked as CRLF because
        // the text is read with paragraphs as CRLF-separated lines.
        QTest::newRow("blank") << int(Qt::Key_Space) << QStringLiteral(" ");
        QTest::newRow("tab") << int(Qt::Key_Tab) << QStringLiteral("\t");
        QTest::newRow("comma") << int(Qt::Key_Comma) << QStringLiteral(",");
        QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << QStringLiteral(";");
        QTest::newRow("enter") << int(Qt::Key_Return) << CRLF;
    }

    void AddressesBecomeLinksWhileTyping()
    {
        QFETCH(int, Key);
        QFETCH(QString, Sign);
        TQmShownFrame frame(QByteArray{});
        QVERIFY(frame.Shown());
        TQmRichEdit* rve = frame->Editor();
        // Positions: с 0, м 1, blank 2, the address 3 to 13, the separator 14 and далее 15 to 19;
        // the checks below expect the link on exactly 3 to 13.
        Type(rve, QStringLiteral("см www.site.ru"));
        QTest::keyClick(rve, static_cast<Qt::Key>(Key));
        Type(rve, QStringLiteral("далее"));
        QCOMPARE(Text(*frame.Get()),
                 QStringLiteral("см www.site.ru") + Sign + QStringLiteral("далее"));
        const QTextDocument& doc = *rve->document();
        QCOMPARE(LinkAt(doc, 2), QString());
        QCOMPARE(LinkAt(doc, 3), QStringLiteral("www.site.ru"));
        QCOMPARE(LinkAt(doc, 13), QStringLiteral("www.site.ru"));
        // The separator and everything typed after it carry no link, so the link stops where the
        // address ended.
        for (int pos = 14; pos < 20; ++pos)
            QCOMPARE(LinkAt(doc, pos), QString());
        // Plain text typed after the link has no link's look.
        QTextCursor after(rve->document());
        // Position 18 is the е of далее, a character typed after the link.
        after.setPosition(18);
        QVERIFY(!after.charFormat().fontUnderline());
    }

    void LinksOpenOnlyWhatIsAllowed()
    {
        TQmTestAppFolder folder;
        folder.WriteFile(QStringLiteral("Документы/план.txt"), QStringLiteral("план"));
        TQmRecordingLinkOpener opener;
        const struct
        {
            QString Target;
            QString Opened;
        } cases[] = {
            {QStringLiteral("http://a.example/x"), QStringLiteral("http://a.example/x")},
            {QStringLiteral("https://a.example"), QStringLiteral("https://a.example")},
            {QStringLiteral("www.site.example"), QStringLiteral("http://www.site.example")},
            {QStringLiteral("mailto:x@y.example"), QStringLiteral("mailto:x@y.example")},
            {QStringLiteral("Документы/план.txt"),
             QUrl::fromLocalFile(
                 QFileInfo(folder.File(QStringLiteral("Документы/план.txt"))).canonicalFilePath())
                 .toString()},
            {QStringLiteral("ftp://h.example/f"), QString()},
            {QStringLiteral("ftp.site.example"), QString()},
            {QStringLiteral("gopher://g.example"), QString()},
            {QStringLiteral("file:///etc/hosts"), QString()},
            {QStringLiteral("/etc/hosts"), QString()},
            {QmSampleLink, QString()},
        };
        for (const auto& c : cases) {
            opener.Opened.clear();
            TdmQmRvActions::OpenLink(c.Target);
            // Opened is cleared per case so each list holds only that target's result.
            QCOMPARE(opener.Opened, c.Opened.isEmpty() ? QStringList() : QStringList{c.Opened});
        }
        // A Ctrl+click in the frame goes the same way.
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("сайт"), 0, 0);
        QTextCursor all(&doc.Document());
        all.select(QTextCursor::Document);
        // The whole paragraph becomes a link to the www address, then is saved and loaded into a
        // shown frame.
        all.mergeCharFormat(
            QmRichLinkFormat(QTextCharFormat(), QStringLiteral("www.site.example")));
        TQmShownFrame frame(doc.SaveToStream());
        QVERIFY(frame.Shown());
        opener.Opened.clear();
        TQmRichEdit* rve = frame->Editor();
        QTest::mouseClick(rve->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          rve->cursorRect(rve->document()->find(QStringLiteral("са"))).center());
        QCOMPARE(opener.Opened, QStringList{QStringLiteral("http://www.site.example")});
    }

    // Cases fix PreferredFontNames: the result keeps its own fixed order whatever the installed
    // order, matching ignores case and gives the preferred spelling, and with no recognised family
    // it is empty.
    void FontNamesListedFirst()
    {
        const struct
        {
            QStringList Installed;
            QStringList Preferred;
        } cases[] = {
            {{"DejaVu Sans", "Liberation Sans", "Liberation Serif", "Carlito"},
             {"Arial", "Times New Roman", "Calibri"}},
            {{"Arial", "Times New Roman", "Calibri"}, {"Arial", "Times New Roman", "Calibri"}},
            {{"Carlito", "Liberation Serif"}, {"Times New Roman", "Calibri"}},
            {{"arial"}, {"Arial"}},
            {{"DejaVu Sans", "Noto Sans"}, {}},
            {{}, {}},
        };
        for (const auto& c : cases)
            QCOMPARE(PreferredFontNames(c.Installed), c.Preferred);

        // An empty stream is enough to fill the font box on load.
        TfrmRVE frame;
        TQmMemoryStream stream;
        frame.LoadFromStream(&stream);
        auto* cbFont = QmChild<QComboBox>(&frame, QStringLiteral("cbFont"));
        const QStringList families = QFontDatabase::families();
        const QStringList preferred = PreferredFontNames(families);
        QStringList listed;
        for (int i = 0; i < cbFont->count(); ++i)
            listed.append(cbFont->itemText(i));
        // The box lists the preferred names first and then every installed family, so a preferred
        // name that is installed appears twice.
        QCOMPARE(listed, preferred + families);
        // A second load keeps the list.
        frame.LoadFromStream(&stream);
        // A second load must not append the names again, so the count stays the same.
        QCOMPARE(cbFont->count(), listed.size());
    }

    void FontSizes()
    {
        const struct
        {
            const char* Text;
            int Size;
        } cases[] = {{"12", 12}, {" 14 ", 14},   {"abc", 10},  {"0", 10},    {"-3", 10},
                     {"1", 1},   {"1638", 1638}, {"1639", 10}, {"12,5", 10}, {"", 10}};
        // FontSizeOfText trims blanks and accepts whole numbers from 1 to 1638; anything else,
        // zero, negatives, 1639, a decimal comma or empty text, gives back the default passed in,
        // here 10.
        for (const auto& c : cases)
            QVERIFY2(FontSizeOfText(QString::fromLatin1(c.Text), 10) == c.Size, c.Text);
    }

    void FontBoxesApplyAndFollowTheCaret()
    {
        TQmRichDocument doc;
        TQmTextStyle times;
        times.FontName = QStringLiteral("Times New Roman");
        times.Size = 14;
        doc.AddParagraph(QStringLiteral("Заголовок"), doc.Style().AddTextStyle(times), 0);
        doc.AddParagraph(QStringLiteral("Текст"), 0, 0);
        TQmShownFrame frame(doc.SaveToStream());
        QVERIFY(frame.Shown());
        TQmRichEdit* rve = frame->Editor();
        auto* cbFont = QmChild<QComboBox>(frame.Get(), QStringLiteral("cbFont"));
        auto* cbFontSize = QmChild<QComboBox>(frame.Get(), QStringLiteral("cbFontSize"));
        // The caret stands in the heading.
        QCOMPARE(cbFont->currentText(), QStringLiteral("Times New Roman"));
        QCOMPARE(cbFontSize->currentText(), QStringLiteral("14"));
        // Moving into the body paragraph, which uses style 0, makes the boxes show Arial and 10.
        rve->moveCursor(QTextCursor::End);
        QCOMPARE(cbFont->currentText(), QStringLiteral("Arial"));
        QCOMPARE(cbFontSize->currentText(), QStringLiteral("10"));

        // A size typed and confirmed applies to the selection.
        rve->moveCursor(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        // Replaces the box's text with Size and confirms with Return, the way a user types into
        // the editable box.
        const auto typeSize = [&](const QString& Size) {
            cbFontSize->lineEdit()->setFocus();
            cbFontSize->lineEdit()->selectAll();
            QTest::keyClicks(cbFontSize->lineEdit(), Size);
            QTest::keyClick(cbFontSize->lineEdit(), Qt::Key_Return);
        };
        typeSize(QStringLiteral("12"));
        QCOMPARE(rve->textCursor().charFormat().fontPointSize(), 12.0);
        // After a confirmed size the focus goes back to the editor.
        QVERIFY(rve->hasFocus());
        // Text that is no size: the box shows the size in force, which stays.
        for (const QString& wrong : {QStringLiteral("abc"), QStringLiteral("0")}) {
            typeSize(wrong);
            QCOMPARE(cbFontSize->currentText(), QStringLiteral("12"));
            QCOMPARE(rve->textCursor().charFormat().fontPointSize(), 12.0);
        }
        // A font chosen in the list applies its name only.
        const int timesRow = cbFont->findText(QStringLiteral("Times New Roman"));
        QVERIFY(timesRow >= 0);
        cbFont->setCurrentIndex(timesRow);
        // setCurrentIndex alone does not emit activated, which fires only for a user's choice, so
        // the signal is emitted by hand to take the path a mouse pick takes.
        Q_EMIT cbFont->activated(timesRow);
        QCOMPARE(rve->textCursor().charFormat().fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Times New Roman")});
        // The size stays 12, so the font box changes only the family.
        QCOMPARE(rve->textCursor().charFormat().fontPointSize(), 12.0);
        // One undo step each.
        rve->undo();
        QCOMPARE(rve->textCursor().charFormat().fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Arial")});
    }

    void ContextMenuOffersTheSplitInTables()
    {
        TQmShownFrame frame(QmTableStream(QStringLiteral("До"), 3, 2, QStringLiteral("После")));
        QVERIFY(frame.Shown());
        TQmRichEdit* rve = frame->Editor();
        auto* menu = QmChild<QMenu>(frame.Get(), QStringLiteral("RVAPopupMenu"));
        TdmQmRvActions& actions = *m_actions;
        const auto* table =
            qobject_cast<QTextTable*>(rve->document()->rootFrame()->childFrames().value(0));
        QVERIFY(table);
        // A right click before the table, then one in a cell while the caret
        // is still outside: the menu follows the click.
        const auto rightClick = [&](const QTextCursor& At) {
            const QPoint pos = rve->cursorRect(At).center();
            QTest::mouseClick(rve->viewport(), Qt::RightButton, Qt::NoModifier, pos);
            QContextMenuEvent request(QContextMenuEvent::Mouse, pos,
                                      rve->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(rve->viewport(), &request);
            QTRY_VERIFY(menu->isVisible());
        };
        rightClick(rve->document()->find(QStringLiteral("До")));
        // Outside a table the split action is left out of the menu.
        QVERIFY(!menu->actions().contains(actions.actSplitTable));
        menu->close();
        rightClick(table->cellAt(1, 1).firstCursorPosition());
        QCOMPARE(rve->textCursor().currentTable(), table);
        const QList<QAction*> items = menu->actions();
        // In a cell the split item sits at index 15, or last when the menu has fewer items, and
        // carries an icon.
        QCOMPARE(items.indexOf(actions.actSplitTable), std::min(int(items.size()) - 1, 15));
        QCOMPARE(actions.actSplitTable->icon().isNull(), false);
        menu->close();
    }

    void HintsShowInTheStatusBar()
    {
        TQmShownFrame frame(QByteArray{});
        QVERIFY(frame.Shown());
        auto* sb = QmChild<QStatusBar>(frame.Get(), QStringLiteral("sb"));
        auto* edit = QmChild<QMenu>(frame.Get(), QStringLiteral("mnuEdit"));
        TdmQmRvActions& actions = *m_actions;
        // The hovered signal is emitted by hand, as when the pointer rests on the copy item; its
        // status tip goes to the status bar.
        Q_EMIT edit->hovered(actions.rvActionCopy1);
        QCOMPARE(sb->currentMessage(),
                 QStringLiteral("Копировать выделенный фрагмент в буфер обмена"));
        // A status tip sent to a toolbar button also lands in the status bar.
        QStatusTipEvent tip(QStringLiteral("Подсказка кнопки"));
        QApplication::sendEvent(QmChild<QToolButton>(frame.Get(), QStringLiteral("btnPrint")),
                                &tip);
        QCOMPARE(sb->currentMessage(), QStringLiteral("Подсказка кнопки"));
        // Tool tips carry the keys on a second line.
        QCOMPARE(actions.rvActionCopy1->toolTip(),
                 QStringLiteral("Копировать выделенный фрагмент в буфер обмена\r\n(Ctrl+C)"));
        // Menus that hold no action yet are not shown.
        QStringList shown;
        // Only menu titles whose actions are visible are collected.
        for (QAction* menu : QmChild<QMenuBar>(frame.Get(), QStringLiteral("mnuMain"))->actions())
            if (menu->isVisible())
                shown.append(menu->text());
        QCOMPARE(shown, (QStringList{QStringLiteral("Файл"), QStringLiteral("&Правка"),
                                     QStringLiteral("&Шрифт"), QStringLiteral("&Абзац"),
                                     QStringLiteral("Фо&рмат"), QStringLiteral("&Вставка"),
                                     QStringLiteral("&Таблица")}));
    }

    void OnlyTheFrameThatLoadedLastIsServed()
    {
        TdmQmRvActions& actions = *m_actions;
        TQmPreviewCloser previews;
        TQmShownFrame a(QmParagraphsStream({QStringLiteral("А")}));
        QVERIFY(a.Shown());
        // Showing a frame loads it, and loading binds the shared actions to its editor.
        QCOMPARE(actions.ActionsControl(), a->Editor());
        {
            TfrmRVE b;
            TQmMemoryStream stream(QmParagraphsStream({QStringLiteral("Б")}));
            b.LoadFromStream(&stream);
            // Loading b moves the binding to b even though a is still shown.
            QCOMPARE(actions.ActionsControl(), b.Editor());
            // Unbinding a frame that lost its binding leaves the other bound.
            a->UnbindActions();
            QCOMPARE(actions.ActionsControl(), b.Editor());
            // Print stays enabled while b is bound.
            QVERIFY(actions.actPrint->isEnabled());
        }
        // The bound frame is gone: nothing is bound, Ctrl+P does nothing.
        QCOMPARE(actions.ActionsControl(), nullptr);
        QVERIFY(!actions.actPrint->isEnabled());
        QSignalSpy printed(actions.actPrint, &QAction::triggered);
        // a gets focus so Ctrl+P would reach it, showing that nothing triggers the disabled print.
        a->activateWindow();
        a->Editor()->setFocus();
        QTest::keyClick(a->Editor(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printed.size(), 0);
        QCOMPARE(previews.Seen, 0);
        // Keys typed in a frame that is not bound stay its own.
        QTest::keyClick(a->Editor(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A still selects through a's editor's own handling and does not rebind the actions.
        QVERIFY(a->Editor()->textCursor().hasSelection());
        QCOMPARE(actions.ActionsControl(), nullptr);
        // Loading again binds again; Ctrl+P previews this document.
        a->LoadFromStream(&a.Stream);
        QTest::keyClick(a->Editor(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(previews.Seen, 1);
        QCOMPARE(previews.Pages, 1);
    }
};

QM_TEST_MAIN(TestEditorFrame)
#include "tst_ufrmRVE.moc"
