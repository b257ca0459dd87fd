// The rich-text routines of the reports: colours of the database, cells,
// the report table look, stored documents inserted, joined and loaded, and
// the table at the caret.

#include "platform/richtext/QmRichStream.h"
#include "reports/generators/uRVGeneratorsProfileDiagCard.h"
#include "reports/uQmRVUtils.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QTextBlock>
#include <QTextTable>

namespace {

// Lists the top-level items of the root frame in document order: the text of each block, or
// "[table]" for any child frame. A test can then compare a document's shape as a string list, and
// text inside tables is not listed. A QTextDocument always holds at least one block, so an emptied
// document gives one empty string, as the failing LoadRVFStream rows expect.
QStringList BlockTexts(QTextDocument& Doc)
{
    QStringList texts;
    // The frame iterator steps over a child frame as one item, which is why a table shows up once
    // and its cells are skipped.
    for (QTextFrame::iterator it = Doc.rootFrame()->begin(); !it.atEnd(); ++it)
        texts.append(it.currentFrame() ? QStringLiteral("[table]") : it.currentBlock().text());
    return texts;
}

// The paragraphs of a table cell, each with its alignment.
QList<QPair<QString, Qt::Alignment>> CellBlocks(const QTextTableCell& Cell)
{
    QList<QPair<QString, Qt::Alignment>> blocks;
    // The cell's own iterator yields only that cell's paragraphs, each with the alignment taken
    // from its block format.
    for (QTextFrame::iterator it = Cell.begin(); !it.atEnd(); ++it)
        blocks.append({it.currentBlock().text(), it.currentBlock().blockFormat().alignment()});
    return blocks;
}

// Builds a document with one paragraph per text, each in text style 0 and paragraph style 0, and
// wraps its saved bytes in a memory stream; the insert and load tests use it as a stored document.
TQmMemoryStream StoredParagraphs(const QStringList& Texts)
{
    TQmRichDocument doc;
    for (const QString& text : Texts)
        doc.AddParagraph(text, 0, 0);
    return TQmMemoryStream(doc.SaveToStream());
}

using TBlocks = QList<QPair<QString, Qt::Alignment>>;

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows that the slot of
// the same name reads with QFETCH, once per row.
class TestQmRVUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an integer colour as the database stores it with the QColor expected. The low
    // three bytes read red, green and blue from the lowest up: 0x00F0E0D0 gives red 0xD0, green
    // 0xE0 and blue 0xF0. Values with the high bits set give the named colours of their rows, and
    // the last two rows give an invalid QColor.
    void WindowsColours_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("color");
        QTest::newRow("red is the low byte") << 0x0000FF << QColor(255, 0, 0);
        QTest::newRow("blue is the third byte") << 0xFF0000 << QColor(0, 0, 255);
        QTest::newRow("mixed") << 0x00F0E0D0 << QColor(0xD0, 0xE0, 0xF0);
        // The hexadecimal literal is unsigned and above the int range, so it is cast to match the
        // int column; QTest checks each value's type against its column.
        QTest::newRow("button face") << static_cast<int>(0xFF00000F) << QmBtnFaceColor;
        // Both high-byte forms give the same colour, so either stored form prints alike.
        QTest::newRow("button face, old form") << static_cast<int>(0x8000000F) << QmBtnFaceColor;
        QTest::newRow("window text") << static_cast<int>(0xFF000008) << QmBlackColor;
        // An invalid QColor is how "no colour" comes back; callers test it with isValid, as
        // ReportTableLook does for the table background.
        QTest::newRow("none") << 0x1FFFFFFF << QColor();
        QTest::newRow("default") << 0x20000000 << QColor();
    }
    void WindowsColours()
    {
        QFETCH(int, value);
        QFETCH(QColor, color);
        // QColor equality compares spec and components, and two invalid colours compare equal,
        // which the last two rows depend on.
        QCOMPARE(QmWinColor(value), color);
    }

    // Grades are printed in their gradation's colour as stored, on white
    // and on the child card's quality rows: every colour of the sample
    // catalogue reads on both at least 4.5:1 (the figure for text), and each
    // scale goes from red (lowest marks) to green (highest), amber between.
    void SampleGradeColoursRead()
    {
        // The colours come from the sample database rather than from values set here, so a colour
        // changed there fails this test.
        const auto db = TQmTestDatabase::Sample();
        // Ordering by owner and then by mark_from puts each scale's colours from the lowest marks
        // to the highest, the order the red, amber and green checks below rely on.
        const QList<QVariantList> rows =
            db->Rows(QStringLiteral("SELECT owner_kind, owner_id, color FROM d_scale "
                                    "ORDER BY owner_kind, owner_id, mark_from"));
        // At least nine rows means room for at least three scales of three gradations each.
        QVERIFY(rows.size() >= 9);
        QMap<QPair<int, int>, QList<QColor>> scales;
        for (const QVariantList& row : rows) {
            const QColor color = QmWinColor(row.at(2).toInt());
            for (const QColor& background : {QmWhiteColor, ProfileCardQualityColor}) {
                const double contrast = QmContrast(color, background);
                // The message names the colour, the background and the ratio, so a failing row
                // points at the gradation to change.
                QVERIFY2(contrast >= QmReadableContrast,
                         qPrintable(color.name() + " on " + background.name() + ": " +
                                    QString::number(contrast)));
            }
            // The key (owner_kind, owner_id) keeps scales of owners of different kinds apart even
            // when their ids are equal.
            scales[{row.at(0).toInt(), row.at(1).toInt()}].append(color);
        }
        for (const QList<QColor>& colors : std::as_const(scales)) {
            // Every scale must have exactly three gradations; the checks below index 0 to 2.
            QCOMPARE(colors.size(), 3);
            // Lowest marks: red is the strongest channel.
            QVERIFY(colors[0].red() > colors[0].green() && colors[0].red() > colors[0].blue());
            // Middle marks: red over green over blue, an amber.
            QVERIFY(colors[1].red() > colors[1].green() && colors[1].green() > colors[1].blue());
            // Highest marks: green is the strongest channel.
            QVERIFY(colors[2].green() > colors[2].red() && colors[2].green() > colors[2].blue());
        }
    }
    void ContrastOfColours()
    {
        // The figures match the relative-luminance ratio (L1 + 0.05) / (L2 + 0.05), lighter over
        // darker, which runs from 1 for equal colours to 21 for black on white.
        QCOMPARE(QmContrast(QmBlackColor, QmWhiteColor), 21.0);
        // The lighter colour always goes on top, so swapping the arguments gives the same ratio.
        QCOMPARE(QmContrast(QmWhiteColor, QmBlackColor), 21.0);
        QCOMPARE(QmContrast(QColor(0, 128, 0), QColor(0, 128, 0)), 1.0);
        // Green on white, then on the quality rows' light green.
        QVERIFY(qAbs(QmContrast(QColor(0, 128, 0), QmWhiteColor) - 5.14) < 0.01);
        // The same green passes 4.5:1 on white (5.14) but not on the quality rows (3.48), which is
        // why SampleGradeColoursRead checks both backgrounds.
        QVERIFY(qAbs(QmContrast(QColor(0, 128, 0), ProfileCardQualityColor) - 3.48) < 0.01);
    }

    // Rows give the cell text, the best width passed, the width expected afterwards and the
    // paragraphs the cell should hold. A width of 0 leaves the 40 set beforehand, a negative width
    // is kept as a percentage (-25) and a positive one as pixels (120). Text is split at line
    // breaks, "\r\n" included: the first line is centred and later ones are left-aligned, and
    // empty text still gives one empty centred paragraph.
    void SetTableCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bestWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<TBlocks>("blocks");
        QTest::newRow("one line, width kept")
            << QStringLiteral("Итог") << 0 << 40
            << TBlocks{{QStringLiteral("Итог"), Qt::AlignHCenter}};
        QTest::newRow("two lines, percent width")
            << QStringLiteral("Фамилия\r\nимя") << -25 << -25
            << TBlocks{{QStringLiteral("Фамилия"), Qt::AlignHCenter},
                       {QStringLiteral("имя"), Qt::AlignLeft}};
        QTest::newRow("empty text, pixel width")
            << QString() << 120 << 120 << TBlocks{{QString(), Qt::AlignHCenter}};
    }
    void SetTableCell()
    {
        QFETCH(QString, text);
        QFETCH(int, bestWidth);
        QFETCH(int, width);
        QFETCH(TBlocks, blocks);

        TQmRichDocument doc;
        TQmTextStyle big;
        big.Size = 16;
        // A 16-point style is added so that its size and its number show up in the inserted cell's
        // formats.
        const int bigStyle = doc.Style().AddTextStyle(big);
        TQmRichTable& table = doc.CreateTable(2, 2);
        // Set beforehand so that the row with best width 0 shows that 0 leaves an earlier width
        // alone.
        table.SetCellBestWidth(1, 0, 40);
        ::SetTableCell(table, 1, 0, text, bigStyle, 1, 0, bestWidth, QColor(10, 20, 30),
                       TQmCellVAlign::Bottom);
        // Checked on the table model before insertion; the paragraphs already exist there.
        QCOMPARE(table.CellBestWidth(1, 0), width);
        QCOMPARE(table.CellParagraphCount(1, 0), blocks.size());
        // Only insertion builds the QTextTable that Inserted() returns; the checks after this read
        // the cell from it.
        QVERIFY(doc.InsertTable(table));

        const QTextTableCell cell = table.Inserted()->cellAt(1, 0);
        QCOMPARE(CellBlocks(cell), blocks);
        const QTextCharFormat cellFormat = cell.format();
        QCOMPARE(cellFormat.background().color(), QColor(10, 20, 30));
        QCOMPARE(cellFormat.verticalAlignment(), QTextCharFormat::AlignBottom);
        // The text, or the empty line, is in the text style given.
        QCOMPARE(cellFormat.fontPointSize(), 16.0);
        const QTextBlock first = cell.firstCursorPosition().block();
        // An empty paragraph has no text fragment whose format could carry the style number, so
        // only the rows with text check it.
        if (!text.isEmpty())
            QCOMPARE(first.begin().fragment().charFormat().intProperty(QmRichProperty::TextStyleNo),
                     bigStyle);
    }

    // Two calls write one cell. The second passes 1 as its sixth argument where the first passed
    // 0, and it adds its text to the last paragraph written instead of starting a new one. So
    // "два" and " и три" end up in one left-aligned paragraph.
    void SetTableCellContinuesWrittenCell()
    {
        TQmRichDocument doc;
        TQmRichTable& table = doc.CreateTable(1, 1);
        ::SetTableCell(table, 0, 0, QStringLiteral("раз\nдва"), 0, 0, 0, 0, QColor(),
                       TQmCellVAlign::Default);
        ::SetTableCell(table, 0, 0, QStringLiteral(" и три"), 0, 1, 0, 0, QColor(),
                       TQmCellVAlign::Default);
        QVERIFY(doc.InsertTable(table));
        QCOMPARE(CellBlocks(table.Inserted()->cellAt(0, 0)),
                 (TBlocks{{QStringLiteral("раз"), Qt::AlignHCenter},
                          {QStringLiteral("два и три"), Qt::AlignLeft}}));
    }

    // Every field of the look is first set away from its default, so each check after
    // SetupReportTable shows that the call overwrote that field. After insertion the look appears
    // in Qt's formats: collapsed borders of width 1, no background brush and 1-wide cell borders.
    void ReportTableLook()
    {
        TQmRichDocument doc;
        TQmRichTable& table = doc.CreateTable(1, 2);
        TQmTableLook other;
        other.BorderWidth = 3;
        other.CellBorderWidth = 2;
        other.BorderColor = QColor(255, 0, 0);
        other.CellSpacing = 4;
        other.CellPadding = 7;
        other.Color = QColor(0, 255, 0);
        table.SetLook(other);

        SetupReportTable(table);
        const TQmTableLook& look = table.Look();
        QCOMPARE(look.BorderWidth, 1.0);
        QCOMPARE(look.CellBorderWidth, 1.0);
        QCOMPARE(look.BorderColor, QmBlackColor);
        QCOMPARE(look.CellBorderColor, QmBlackColor);
        QCOMPARE(look.CellSpacing, -1.0);
        // Compared with a default-constructed look, so the test follows whatever default padding
        // the look type has.
        QCOMPARE(look.CellPadding, TQmTableLook().CellPadding);
        QVERIFY(!look.Color.isValid());

        QVERIFY(doc.InsertTable(table));
        const QTextTableFormat format = table.Inserted()->format();
        QVERIFY(format.borderCollapse());
        QCOMPARE(format.border(), 1.0);
        QCOMPARE(format.background().style(), Qt::NoBrush);
        QCOMPARE(table.Inserted()->cellAt(0, 1).format().toTableCellFormat().rightBorder(), 1.0);
    }

    // Rows give the stored paragraphs, the item index to insert at, the index expected back and
    // the document's texts afterwards. The result is the index plus the items inserted: 2
    // paragraphs at index 1 give 3, and 1 paragraph at index 2 gives 3. An empty stream inserts
    // nothing and gives back 1.
    void InsertRVFStream_data()
    {
        QTest::addColumn<QStringList>("stored"); // empty: an empty stream
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("texts");
        const QStringList none;
        QTest::newRow("empty stream")
            << none << 1 << 1 << QStringList{QStringLiteral("первый"), QStringLiteral("второй")};
        QTest::newRow("before the second item")
            << QStringList{QStringLiteral("а"), QStringLiteral("б")} << 1 << 3
            << QStringList{QStringLiteral("первый"), QStringLiteral("а"), QStringLiteral("б"),
                           QStringLiteral("второй")};
        QTest::newRow("appended") << QStringList{QStringLiteral("а")} << 2 << 3
                                  << QStringList{QStringLiteral("первый"), QStringLiteral("второй"),
                                                 QStringLiteral("а")};
    }
    void InsertRVFStream()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, index);
        QFETCH(int, result);
        QFETCH(QStringList, texts);

        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("первый"), 0, 0);
        doc.AddParagraph(QStringLiteral("второй"), 0, 0);
        // An empty list makes a default-constructed, empty stream rather than a saved document
        // with no paragraphs.
        TQmMemoryStream stream = stored.isEmpty() ? TQmMemoryStream() : StoredParagraphs(stored);
        stream.SetPosition(stream.Size()); // read from the start whatever the position
        QCOMPARE(::InsertRVFStream(doc, index, &stream), result);
        QCOMPARE(BlockTexts(doc.Document()), texts);
        // A null stream gives 0 and leaves the document as it was.
        QCOMPARE(::InsertRVFStream(doc, 0, nullptr), 0);
        QCOMPARE(BlockTexts(doc.Document()), texts);
    }

    // How a numbered answer is printed: the number's paragraph, then the
    // answer's stored text joined to it.
    void NumberJoinedWithInsertedText_data()
    {
        QTest::addColumn<QStringList>("title");
        // The value JoinWithPreviousParagraph should return: true when a stored paragraph was
        // there to join, false when the stream was empty.
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QStringList>("texts");
        // The first stored paragraph is appended to the number's paragraph; the second stays a
        // paragraph of its own.
        QTest::newRow("answer with a text")
            << QStringList{QStringLiteral("Называет цвета"), QStringLiteral("и формы")} << true
            << QStringList{QStringLiteral("Задание"), QStringLiteral("1.1) Называет цвета"),
                           QStringLiteral("и формы")};
        QTest::newRow("answer without a text")
            << QStringList() << false
            << QStringList{QStringLiteral("Задание"), QStringLiteral("1.1) ")};
    }
    void NumberJoinedWithInsertedText()
    {
        QFETCH(QStringList, title);
        QFETCH(bool, joined);
        QFETCH(QStringList, texts);

        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Задание"), 0, 0);
        doc.AddParagraph(QStringLiteral("1.1) "), 3, 0);
        // The item count is the index just past the number's paragraph, so the stored text goes in
        // right after it, and the join then merges item at into item at - 1.
        const int at = doc.ItemCount();
        TQmMemoryStream stream = title.isEmpty() ? TQmMemoryStream() : StoredParagraphs(title);
        ::InsertRVFStream(doc, at, &stream);
        QCOMPARE(::JoinWithPreviousParagraph(doc, at, true), joined);
        QCOMPARE(BlockTexts(doc.Document()), texts);
    }

    // Rows give the bytes, whether the load succeeds, the document's texts afterwards and whether
    // a message was logged. A saved document and UTF-8 plain text load, with the text split at
    // line breaks and tabs kept, and empty bytes load as an empty document. RTF, binary and
    // single-byte-encoded text are refused and logged, and they leave the document with one empty
    // paragraph.
    void LoadRVFStream_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("logged");
        QTest::newRow("document stream")
            << StoredParagraphs({QStringLiteral("раз"), QStringLiteral("два")}).Bytes() << true
            << QStringList{QStringLiteral("раз"), QStringLiteral("два")} << false;
        QTest::newRow("plain text")
            << QStringLiteral("Строка 1\r\nСтрока\t2").toUtf8() << true
            << QStringList{QStringLiteral("Строка 1"), QStringLiteral("Строка\t2")} << false;
        QTest::newRow("empty") << QByteArray() << true << QStringList{QString()} << false;
        QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi {\\b text}}") << false
                             << QStringList{QString()} << true;
        // The length is given because the bytes hold a zero; without it QByteArray would stop at
        // the zero and drop the rest.
        QTest::newRow("binary") << QByteArray("-8 1 \x01\x02\x00 RVF", 12) << false
                                << QStringList{QString()} << true;
        QTest::newRow("Windows-1251 bytes")
            << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2") << false << QStringList{QString()} << true;
    }
    void LoadRVFStream()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QStringList, texts);
        QFETCH(bool, logged);

        TQmRichDocument doc;
        // An old paragraph and table are in place before the load, so every row shows that
        // loading, and a failed load too, replaces the whole document rather than adding to it.
        doc.AddParagraph(QStringLiteral("старое содержимое"), 0, 0);
        TQmRichTable& table = doc.CreateTable(1, 1);
        doc.MoveCaretToEnd();
        doc.InsertTable(table);
        // Collects the log lines written while it lives; the last check reads them.
        TQmRichLogRecorder log;
        TQmMemoryStream stream(bytes);
        // Left at the end so the load is seen to read from the start of the stream.
        stream.SetPosition(stream.Size());
        QCOMPARE(::LoadRVFStream(doc, &stream, true), ok);
        QCOMPARE(BlockTexts(doc.Document()), texts);
        QCOMPARE(!log.Lines.isEmpty(), logged);
    }

    // The document holds a paragraph, a 2x2 table and another paragraph, with a 3x2 table nested
    // in cell (1,1). GetTableAtCaret fills in the document item, the table and the cell under the
    // caret.
    void TableAtCaret()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("перед таблицей"), 0, 0);
        TQmRichTable& table = doc.CreateTable(2, 2);
        doc.MoveCaretToEnd();
        doc.InsertTable(table);
        doc.AddParagraph(QStringLiteral("после"), 0, 0);
        QTextCursor inCell = table.Inserted()->cellAt(1, 1).firstCursorPosition();
        // A table inserted at a cursor inside a cell becomes a frame nested in that cell, not a
        // document item.
        QTextTable* inner = inCell.insertTable(3, 2);

        int item = 0;
        QTextTable* found = nullptr;
        int row = 0;
        int col = 0;
        doc.MoveCaretToEnd();
        // Outside every table the call returns false, sets the item and the row to -1 and sets the
        // table to null.
        QVERIFY(!::GetTableAtCaret(doc, item, found, row, col));
        QCOMPARE(item, -1);
        QCOMPARE(found, nullptr);
        QCOMPARE(row, -1);

        doc.Caret().setPosition(table.Inserted()->cellAt(0, 1).firstPosition());
        QVERIFY(::GetTableAtCaret(doc, item, found, row, col));
        // Item 1: the table is the second top-level item, after the first paragraph.
        QCOMPARE(item, 1);
        QCOMPARE(found, table.Inserted());
        QCOMPARE(QPair(row, col), QPair(0, 1));

        // In a nested table: the innermost table and its cell, the item of
        // the table that holds it.
        doc.Caret().setPosition(inner->cellAt(2, 0).firstPosition());
        QVERIFY(::GetTableAtCaret(doc, item, found, row, col));
        QCOMPARE(item, 1);
        QCOMPARE(found, inner);
        QCOMPARE(QPair(row, col), QPair(2, 0));
    }
};

QM_TEST_MAIN(TestQmRVUtils)
#include "tst_uQmRVUtils.moc"
