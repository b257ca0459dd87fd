// The document stream: lossless save and load, empty documents, damaged and
// foreign input, and a stored document shown and printed by a text viewer.

#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichStream.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/support/QmTestSupport.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

namespace {

// Builds a raw stream by hand: the signature bytes and then the CBOR encoding of the top map.
// Tests can then give the loader input that the writer would never produce.
QByteArray Stream(const QCborMap& Top)
{
    return QByteArray(QmRichStreamSignature) + QCborValue(Top).toCbor();
}

// One paragraph item: an empty paragraph format under "p" and a single run whose text sits under
// "t".
QCborMap Paragraph(const QString& Text)
{
    return QCborMap{{QStringLiteral("p"), QCborMap()},
                    {QStringLiteral("runs"), QCborArray{QCborMap{{QStringLiteral("t"), Text}}}}};
}

// A table item whose counts and cells are passed through with no check, so data rows can hand in
// zero, huge or impossible shapes.
QCborMap Table(int Rows, int Cols, const QCborArray& Cells)
{
    return QCborMap{{QStringLiteral("table"), QCborMap()},
                    {QStringLiteral("rows"), Rows},
                    {QStringLiteral("cols"), Cols},
                    {QStringLiteral("cells"), Cells}};
}

// The top map carries the current stream version and the given body list; rows that test other
// versions overwrite "version" afterwards.
QCborMap Top(const QCborArray& Body)
{
    return QCborMap{{QStringLiteral("version"), QmRichStreamVersion},
                    {QStringLiteral("body"), Body}};
}


// Looks only at the root frame's direct children and returns the first table, or null if there is
// none; tables nested inside cells are never found here.
QTextTable* FirstTable(QTextDocument& Doc)
{
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

} // namespace

class TestRichTextStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A sample document is saved, loaded and saved again. Both the dumps and the bytes must match,
    // and the checks after that confirm the loaded document really carries each feature, not just
    // equal bytes.
    void SampleDocumentSurvivesSaveAndLoad()
    {
        TQmRichDocument doc;
        QmFillSampleDocument(doc);
        const QByteArray saved = doc.SaveToStream();
        QVERIFY(saved.startsWith(QmRichStreamSignature));

        TQmRichDocument loaded;
        QVERIFY(loaded.LoadFromStream(saved));
        const QByteArray again = loaded.SaveToStream();
        // The dump comparison comes first so that a failure shows a readable difference; the byte
        // comparison then catches anything the dump leaves out.
        QCOMPARE(QmRichDump(again), QmRichDump(saved));
        QCOMPARE(again, saved);

        // What the dump stands for is really in the loaded document.
        QTextDocument& qt = loaded.Document();
        QTextTable* table = FirstTable(qt);
        QVERIFY(table);
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 3);
        // Asking for (0,1) inside a merged header returns the merged cell itself, which starts at
        // column 0 and spans two columns.
        const QTextTableCell header = table->cellAt(0, 1);
        QCOMPARE(header.column(), 0);
        QCOMPARE(header.columnSpan(), 2);
        QCOMPARE(header.format().background().color(), QmSampleHeaderColor);
        QCOMPARE(header.format().verticalAlignment(), QTextCharFormat::AlignMiddle);
        QCOMPARE(table->cellAt(1, 2).format().verticalAlignment(), QTextCharFormat::AlignBottom);
        // Cell (1,1) has no top border but a left border of 1, so each side's border must survive
        // on its own rather than as one shared width.
        const QTextTableCellFormat open = table->cellAt(1, 1).format().toTableCellFormat();
        QCOMPARE(open.topBorder(), 0.0);
        QCOMPARE(open.leftBorder(), 1.0);
        QCOMPARE(table->format().headerRowCount(), 1);
        QCOMPARE(table->format().intProperty(QmRichProperty::HeadingColumns), 1);
        QCOMPARE(table->format().width(), QTextLength(QTextLength::PercentageLength, 100));
        // Only the third column's constraint is checked: it must come back as 20 percent, with the
        // table at 100 percent.
        QCOMPARE(table->format().columnWidthConstraints().at(2),
                 QTextLength(QTextLength::PercentageLength, 20));
        QCOMPARE(table->cellAt(2, 2).firstCursorPosition().block().text(), QStringLiteral("3,5"));
        // The nested table lives inside cell (2,0); the loop walks that cell's frames and stops at
        // the first table.
        QTextTable* inner = nullptr;
        const QTextTableCell holder = table->cellAt(2, 0);
        for (auto it = holder.begin(); !it.atEnd() && !inner; ++it)
            inner = qobject_cast<QTextTable*>(it.currentFrame());
        QVERIFY(inner);
        QCOMPARE(inner->columns(), 2);
        // The plain text shows that Cyrillic text survives and that the two names come out on
        // adjacent lines.
        const QString plain = qt.toPlainText();
        QVERIFY(plain.contains(QStringLiteral("вложенная")));
        QVERIFY(plain.contains(QStringLiteral("Иванов\nПётр")));

        // Each flag turns true once any block or fragment shows its feature, so the sample needs
        // at least one link, list, page break before a block, and "Таблица" title kept with the
        // next block.
        bool link = false, picture = false, list = false, pageBreak = false, title = false;
        for (QTextBlock block = qt.begin(); block.isValid(); block = block.next()) {
            list = list || block.textList() != nullptr;
            title = title || (block.text() == QStringLiteral("Таблица") &&
                              block.blockFormat().boolProperty(QmRichProperty::KeepWithNext));
            pageBreak = pageBreak || block.blockFormat().pageBreakPolicy() ==
                                         QTextFormat::PageBreak_AlwaysBefore;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                link = link || f.anchorHref() == QmSampleLink;
                // The image name is used as the resource URL. Each image found overwrites the
                // flag, so the last image in document order must hold exactly the bytes of the red
                // test PNG.
                if (f.isImageFormat()) {
                    const QVariant bytes =
                        qt.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
                    picture = bytes.toByteArray() == QmTestPng(QColor(255, 0, 0));
                }
            }
        }
        QVERIFY(link);
        QVERIFY(picture);
        QVERIFY(list);
        QVERIFY(pageBreak);
        QVERIFY(title);
    }

    void BackgroundColourAndPictureSurvive()
    {
        // A 4×2 tile, green except for one red pixel at (3,1), so the check below proves the
        // pixels themselves were stored and not just the size and fill.
        QImage tile(4, 2, QImage::Format_RGB32);
        tile.fill(QColor(10, 200, 30));
        tile.setPixelColor(3, 1, QColor(250, 0, 0));
        // Each row pairs a brush for the root frame with whether that brush is a texture rather
        // than a plain colour.
        const struct
        {
            QBrush Brush;
            bool Picture;
        } rows[] = {{QBrush(QColor(255, 250, 220)), false}, {QBrush(tile), true}};
        for (const auto& row : rows) {
            QTextDocument doc;
            QTextCursor(&doc).insertText(QStringLiteral("Фон"));
            QTextFrameFormat root = doc.rootFrame()->frameFormat();
            root.setBackground(row.Brush);
            doc.rootFrame()->setFrameFormat(root);
            // The root frame's background is set before saving, so the stream must carry
            // frame-level formatting as well as the text.
            const QByteArray bytes = QmRichSaveDocument(doc);
            QTextDocument back;
            QVERIFY(QmRichLoadDocument(back, bytes));
            const QBrush brush = back.rootFrame()->frameFormat().background();
            if (row.Picture) {
                // The picture, never a colour (a texture brush's colour is
                // black).
                QCOMPARE(brush.style(), Qt::TexturePattern);
                QCOMPARE(brush.textureImage().size(), QSize(4, 2));
                QCOMPARE(brush.textureImage().pixelColor(3, 1), QColor(250, 0, 0));
                // The dump must name the root picture, so the texture travels as a stored picture.
                QVERIFY(QmRichDump(bytes).contains(QStringLiteral("rootImage")));
            } else {
                QCOMPARE(brush.color(), QColor(255, 250, 220));
            }
            QCOMPARE(back.toPlainText(), QStringLiteral("Фон"));
        }
        // A picture index that points nowhere is left out; the text reads.
        QTextDocument doc;
        QTextCursor(&doc).insertText(QStringLiteral("Текст"));
        // The content is decoded into its parts so that the root picture reference can be changed
        // directly before encoding it again.
        QByteArray bytes = QmRichSaveDocument(doc);
        TQmRichContent content;
        QString error;
        QVERIFY(QmRichDecode(bytes, content, error));
        // This reference is one that no stored picture answers to, since the document has no
        // background at all.
        content.RootImage = QStringLiteral("qmimg:none");
        // Decoding into the same content must still succeed; it only drops the reference and
        // leaves RootImage empty.
        QVERIFY(QmRichDecode(QmRichEncode(content), content, error));
        QVERIFY(content.RootImage.isEmpty());
    }

    // An empty document saves as zero bytes, not as a signature with an empty body. Zero bytes
    // load as success and clear whatever the document held.
    void EmptyDocumentIsEmptyStream()
    {
        TQmRichDocument doc;
        QCOMPARE(doc.SaveToStream(), QByteArray());
        doc.AddParagraph(QStringLiteral("текст"), 0, 0);
        QVERIFY(!doc.SaveToStream().isEmpty());
        QVERIFY(doc.LoadFromStream(QByteArray()));
        QVERIFY(doc.IsEmpty());
        // The dump prints a fixed marker for zero bytes instead of reporting them as unreadable.
        QCOMPARE(QmRichDump(QByteArray()), QStringLiteral("(empty document)\n"));
    }

    // Each row is input the loader must refuse as a whole: bytes that are no stream, a bare
    // signature, cut-off CBOR, a newer version, wrong types, impossible table shapes, indexes into
    // absent lists or pictures, undecodable pictures and nesting past the limit.
    void UnreadableBytesLoadAsEmptyDocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = QmTestPng(Qt::blue);
        QTest::newRow("plain text") << QByteArray("{\\rtf1 Документ}");
        QTest::newRow("signature only") << QByteArray(QmRichStreamSignature);
        TQmRichDocument sample;
        QmFillSampleDocument(sample);
        const QByteArray saved = sample.SaveToStream();
        // Cutting a real stream in half leaves the CBOR incomplete partway through the body.
        QTest::newRow("truncated") << saved.left(saved.size() / 2);
        QCborMap newer = Top(QCborArray{Paragraph(QStringLiteral("x"))});
        // One above the current version, a stream from a newer writer.
        newer.insert(QStringLiteral("version"), QmRichStreamVersion + 1);
        QTest::newRow("newer version") << Stream(newer);
        QTest::newRow("body not a list") << Stream(QCborMap{
            {QStringLiteral("version"), 1}, {QStringLiteral("body"), QStringLiteral("x")}});
        QTest::newRow("no rows") << Stream(Top(QCborArray{Table(0, 2, {})}));
        // Ten thousand rows by a thousand columns makes ten million cells, with no cell data at
        // all.
        QTest::newRow("huge table") << Stream(Top(QCborArray{Table(10000, 1000, {})}));
        // A cell without its row or column key was read as -1 and indexed
        // before its buffer; a table without its counts made the writer
        // throw out of the loader.
        QTest::newRow("cell without row") << Stream(
            Top(QCborArray{Table(2, 2, QCborArray{QCborMap{{QStringLiteral("c"), 1}}})}));
        QTest::newRow("cell without column") << Stream(
            Top(QCborArray{Table(2, 2, QCborArray{QCborMap{{QStringLiteral("r"), 1}}})}));
        QTest::newRow("table without counts") << Stream(Top(QCborArray{QCborMap{
            {QStringLiteral("table"), QCborMap()}, {QStringLiteral("cells"), QCborArray()}}}));
        // Inserting "table" replaces the empty format map from Table(), so this table of two rows
        // claims three header rows.
        QCborMap headers = Table(2, 1, {});
        headers.insert(QStringLiteral("table"), QCborMap{{QStringLiteral("headerRows"), 3}});
        QTest::newRow("more header rows than rows") << Stream(Top(QCborArray{headers}));
        // Two column width entries for a table that has a single column.
        QCborMap widths = Table(1, 1, {});
        widths.insert(QStringLiteral("table"),
                      QCborMap{{QStringLiteral("columnWidths"),
                                QCborArray{QCborArray{1, 50}, QCborArray{1, 50}}}});
        QTest::newRow("more widths than columns") << Stream(Top(QCborArray{widths}));
        // The paragraph refers to list 0, but the stream defines no lists.
        QTest::newRow("list index") << Stream(Top(QCborArray{QCborMap{{QStringLiteral("list"), 0}}}));
        // The cell's row 1 falls past the last row of a one-row table.
        QTest::newRow("cell outside") << Stream(Top(QCborArray{Table(
            1, 1, QCborArray{QCborMap{{QStringLiteral("r"), 1}, {QStringLiteral("c"), 0}}})}));
        // The first cell spans two rows of column 0, so the second cell at (1,0) lands on a place
        // already covered.
        QTest::newRow("overlapping spans") << Stream(Top(QCborArray{
            Table(2, 2,
                  QCborArray{QCborMap{{QStringLiteral("r"), 0},
                                      {QStringLiteral("c"), 0},
                                      {QStringLiteral("rs"), 2}},
                             QCborMap{{QStringLiteral("r"), 1}, {QStringLiteral("c"), 0}}})}));
        // The run points at picture 0, but the top map has no "images" list.
        QTest::newRow("picture index") << Stream(Top(QCborArray{
            QCborMap{{QStringLiteral("runs"), QCborArray{QCborMap{{QStringLiteral("img"), 0}}}}}}));
        QCborMap badPicture = Top(QCborArray{});
        // The picture list holds bytes that decode to no PNG.
        badPicture.insert(QStringLiteral("images"), QCborArray{QByteArray("GIF89a....")});
        QTest::newRow("not a picture") << Stream(badPicture);
        QCborMap brokenPng = Top(QCborArray{});
        // Only the first 12 bytes of a real PNG, a picture cut short.
        brokenPng.insert(QStringLiteral("images"), QCborArray{png.left(12)});
        QTest::newRow("broken picture") << Stream(brokenPng);

        // Tables nested deeper than any document needs.
        QCborMap nested = Table(1, 1, {});
        for (int i = 0; i < QmRichMaxTableDepth; ++i)
            nested = Table(1, 1,
                           QCborArray{QCborMap{{QStringLiteral("r"), 0},
                                               {QStringLiteral("c"), 0},
                                               {QStringLiteral("body"), QCborArray{nested}}}});
        QTest::newRow("nesting") << Stream(Top(QCborArray{nested}));
    }

    // The earlier text shows that a failed load clears the document instead of keeping it. Each
    // failure writes exactly one log line with the fixed prefix, and the dump reports the bytes as
    // unreadable.
    void UnreadableBytesLoadAsEmptyDocument()
    {
        QFETCH(QByteArray, bytes);
        TQmRichLogRecorder log;
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("прежний текст"), 0, 0);
        QVERIFY(!doc.LoadFromStream(bytes));
        QVERIFY(doc.IsEmpty());
        QCOMPARE(log.Lines.size(), 1);
        QVERIFY(log.Lines.first().startsWith(QStringLiteral("Документ не прочитан: ")));
        QVERIFY(QmRichDump(bytes).startsWith(QStringLiteral("(unreadable: ")));

        // Inserting such bytes leaves the document as it was.
        doc.AddParagraph(QStringLiteral("текст"), 0, 0);
        const QByteArray before = doc.SaveToStream();
        // Inserting at the end is expected to return 1 for bytes like these. The stream saved
        // before and after must match, and the failure logs a second line.
        QCOMPARE(doc.InsertStream(doc.ItemCount(), bytes), 1);
        QCOMPARE(doc.SaveToStream(), before);
        QCOMPARE(log.Lines.size(), 2);
    }

    // Numbers outside what they can mean are left out, so that nothing absurd
    // reaches the layout (a font of a million points, a border as wide as a
    // page, a colour beyond 32 bits, an alignment that is no flag set).
    void OutOfRangeNumbersAreLeftOut()
    {
        // Every character value here is out of range: a million-point size, weight 5000, underline
        // style 99 and a colour that needs 33 bits. Only the text should survive.
        const QCborMap run{{QStringLiteral("t"), QStringLiteral("x")},
                           {QStringLiteral("f"),
                            QCborMap{{QStringLiteral("size"), 1e6},
                                     {QStringLiteral("weight"), 5000},
                                     {QStringLiteral("underline"), 99},
                                     {QStringLiteral("color"), qint64(0x1FFFFFFFFLL)}}}};
        // The alignment sets all 31 low bits and the indent is 100000, so both are dropped. The
        // 12.5 left margin is a control showing that an in-range value in the same map is still
        // read.
        const QCborMap paragraph{{QStringLiteral("p"),
                                  QCborMap{{QStringLiteral("align"), 0x7FFFFFFF},
                                           {QStringLiteral("indent"), 100000},
                                           {QStringLiteral("left"), 12.5}}},
                                 {QStringLiteral("runs"), QCborArray{run}}};
        TQmRichDocument doc;
        // Unlike the refused rows above, bad numbers do not fail the load; each one only loses its
        // own property.
        QVERIFY(doc.LoadFromStream(Stream(Top(QCborArray{paragraph}))));
        const QTextBlock block = doc.Document().begin();
        QCOMPARE(block.text(), QStringLiteral("x"));
        const QTextBlockFormat format = block.blockFormat();
        QVERIFY(!format.hasProperty(QTextFormat::BlockAlignment));
        QVERIFY(!format.hasProperty(QTextFormat::BlockIndent));
        QCOMPARE(format.leftMargin(), 12.5); // a sensible number is read
        const QTextCharFormat chars = block.begin().fragment().charFormat();
        QVERIFY(!chars.hasProperty(QTextFormat::FontPointSize));
        QVERIFY(!chars.hasProperty(QTextFormat::FontWeight));
        QVERIFY(!chars.hasProperty(QTextFormat::TextUnderlineStyle));
        QVERIFY(!chars.hasProperty(QTextFormat::ForegroundBrush));
    }

    void StructureCharactersInRunsStayText()
    {
        // A newline, a paragraph separator and an object replacement character inside run text
        // must not split the block or insert an object.
        const QByteArray bytes = Stream(Top(
            QCborArray{Paragraph(QStringLiteral("a\nb") + QChar(QChar::ParagraphSeparator) +
                                 QStringLiteral("c") + QChar(QChar::ObjectReplacementCharacter))}));
        TQmRichDocument doc;
        QVERIFY(doc.LoadFromStream(bytes));
        QCOMPARE(doc.Document().blockCount(), 1);
        // The newline and the separator read as spaces and the replacement character leaves
        // nothing, so the single block reads "a b c".
        QCOMPARE(doc.Document().toPlainText(), QStringLiteral("a b c"));
    }

    // The saved sample is loaded into a plain QTextDocument, shown in a read-only QTextEdit and
    // checked on screen. It is then printed to PDF, so the stream must work without the rich
    // document wrapper.
    void StoredDocumentShowsAndPrintsInTextViewer()
    {
        TQmRichDocument doc;
        QmFillSampleDocument(doc);
        const QByteArray saved = doc.SaveToStream();

        QTextEdit viewer;
        viewer.setReadOnly(true);
        viewer.resize(700, 900);
        QTextDocument shown;
        QVERIFY(QmRichLoadDocument(shown, saved));
        viewer.setDocument(&shown);
        viewer.show();
        // The widget must be exposed before grabbing its viewport, or the grab would not show the
        // laid-out document.
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(viewer.toPlainText().contains(QStringLiteral("Качество")));

        // The merged header cell shows in its colour.
        const QImage screen = viewer.viewport()->grab().toImage();
        bool headerColour = false;
        // The scan stops at the first pixel that exactly equals the header colour, so the cell
        // must be painted in that colour unblended somewhere.
        for (int y = 0; y < screen.height() && !headerColour; ++y)
            for (int x = 0; x < screen.width() && !headerColour; ++x)
                headerColour = QColor(screen.pixel(x, y)) == QmSampleHeaderColor;
        QVERIFY(headerColour);

        TQmTestAppFolder folder;
        const QString pdf = folder.File(QStringLiteral("sample.pdf"));
        // The landscape orientation goes through the print settings and is read back for the
        // printer, then set back to portrait once printing is done.
        QmPrintSettings().SetOrientation(QPageLayout::Landscape);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QmPrintSettings().Orientation());
        shown.print(&printer);
        QmPrintSettings().SetOrientation(QPageLayout::Portrait);

        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // The page break gives two pages.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                     bytes.count("/Type /Page "),
                 2);
    }
};

QM_TEST_MAIN(TestRichTextStream)
#include "tst_richtextstream.moc"
