// Russian hyphenation: syllable patterns, break classes of both variants,
// the backward break search, and soft hyphens in copies that are shown or
// printed (the preview's copy ends lines of a cell inside words, with a
// drawn hyphen, while the document it came from stays as it was).

#include "foundation/uQmGlobalsObject.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichPages.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/help/uQmRVHyphen.h"
#include "reports/preview/ufPrint.h"
#include "tests/reports/support/QmEditorTest.h"
#include "tests/support/QmTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace {

const QChar Shy(0x00AD);

QByteArray ToCp1251(const QString& Text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(Text);
}

// The text of every line of the first block whose text (without soft
// hyphens) is Word, as Qt laid it out.
QStringList LinesOf(QTextDocument& Doc, const QString& Word)
{
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
        if (HyphWithoutSoftHyphens(block.text()) != Word)
            continue;
        QStringList lines;
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength());
        }
        return lines;
    }
    return {};
}

// A table of Cols equal columns across a landscape A4 page, "молоко" in
// every cell of its one row.
QByteArray NarrowCellsStream(int Cols)
{
    TQmRichDocument doc;
    doc.AddParagraph(QStringLiteral("Сводная таблица"), 0, 0);
    TQmRichTable& table = doc.CreateTable(1, Cols);
    table.SetBestWidth(-100);
    for (int c = 0; c < Cols; ++c) {
        table.SetCellBestWidth(0, c, -100 / Cols);
        table.AddCellParagraph(0, c, QStringLiteral("молоко"), 0, 0);
    }
    doc.MoveCaretToEnd();
    doc.InsertTable(table);
    return doc.SaveToStream();
}

// The words of a long cell's text, of several lengths, again and again.
const QString MilkWords =
    QStringLiteral("молоко сметана кефир творог ряженка простокваша ").repeated(12).trimmed();

// A table whose second column holds MilkWords, which wrap over several lines.
QByteArray LongCellStream()
{
    TQmRichDocument doc;
    TQmRichTable& table = doc.CreateTable(1, 2);
    table.SetBestWidth(-100);
    table.AddCellParagraph(0, 0, QStringLiteral("1"), 0, 0);
    table.AddCellParagraph(0, 1, MilkWords, 0, 0);
    doc.MoveCaretToEnd();
    doc.InsertTable(table);
    return doc.SaveToStream();
}

// The number of dark pixels right of x = From in Image.
int InkRightOf(const QImage& Image, int From)
{
    int ink = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = From; x < Image.width(); ++x)
            ink += qGray(Image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

} // namespace

class TestUQmRVHyphen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { HyphenMode = 3; }

    void ModeIsThreeFromTheStart() { QCOMPARE(int(HyphenMode), 3); }

    void MarksWords_data()
    {
        QTest::addColumn<QString>("Word");
        QTest::addColumn<QString>("Pattern");
        QTest::newRow("молоко: мо-ло-ко") << "молоко" << "ababaa";
        QTest::newRow("подъезд: по-дъезд") << "подъезд" << "abaaaaa";
        QTest::newRow("поэт: по-эт") << "поэт" << "abaa";
        QTest::newRow("стол") << "стол" << "aaaa";
        QTest::newRow("конь") << "конь" << "aaaa";
        QTest::newRow("ухо: starts with a vowel") << "ухо" << "aaa";
        QTest::newRow("окно: starts with a vowel") << "окно" << "aaaa";
        QTest::newRow("МОЛОКО in capitals") << "МОЛОКО" << "ababaa";
        QTest::newRow("берёза: ё is a vowel") << "берёза" << "ababaa";
        QTest::newRow("one letter") << "я" << "a";
        QTest::newRow("empty word") << "" << "";
    }
    void MarksWords()
    {
        QFETCH(QString, Word);
        QFETCH(QString, Pattern);
        QCOMPARE(HyphMarkWordW(Word), Pattern);
        QCOMPARE(QString::fromLatin1(HyphMarkWordA(ToCp1251(Word))), Pattern);
    }

    void ClassifiesTexts_data()
    {
        QTest::addColumn<int>("Mode");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("ClassesA");
        QTest::addColumn<QString>("ClassesW");
        // мама: ма-ма (abaa). The comma is punctuation only in 8-bit text,
        // "(" only in UTF-16 text; ")" and "!" never break under mode 3.
        QTest::newRow("comma and parentheses")
            << 3 << "мама, (папа)!" << "abaaosaabaaaa"
            << "abaaasoabaaaa";
        // Ё ends a word in 8-bit text: бер + ё + за are marked apart.
        QTest::newRow("ё") << 3 << "берёза" << "aaaaaa" << "ababaa";
        QTest::newRow("closing marks under mode 3")
            << 3 << "\"мама\"» '" << "aabaaaasa" << "aabaaaasa";
        QTest::newRow("closing marks under mode 0")
            << 0 << "\"мама\"» '" << "oabaaooso" << "oabaaooso";
        QTest::newRow("blank, hyphen, punctuation")
            << 3 << "а-б в.г:д;е?ж" << "acasaoaoaoaoa" << "acasaoaoaoaoa";
        QTest::newRow("digits, Latin letters, dashes, no-break space")
            << 3 << "2024 word — «да»\u00A0№5" << "aaaasaaaasasaaaaaaa"
            << "aaaasaaaasasaaaaaaa";
        QTest::newRow("line breaks and brackets")
            << 3 << "а\r\nб[в]{г}" << "aooaoaaoaa" << "aooaoaaoaa";
    }
    void ClassifiesTexts()
    {
        QFETCH(int, Mode);
        QFETCH(QString, Text);
        QFETCH(QString, ClassesA);
        QFETCH(QString, ClassesW);
        HyphenMode = static_cast<quint8>(Mode);
        QCOMPARE(QString::fromLatin1(HyphClassifyTextA(ToCp1251(Text))), ClassesA);
        QCOMPARE(HyphClassifyTextW(Text), ClassesW);
    }

    void FindsBreaks_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Len");
        QTest::addColumn<int>("BreakA");
        QTest::addColumn<int>("BreakW");
        QTest::addColumn<bool>("Hyphen");
        // молоко is ababaa: breaks after мо (2) and моло (4). A looks at the
        // characters before Len and answers one further on.
        QTest::newRow("молоко, whole word") << "молоко" << 6 << 5 << 4 << true;
        QTest::newRow("молоко, 5 fit") << "молоко" << 5 << 5 << 4 << true;
        QTest::newRow("молоко, 4 fit") << "молоко" << 4 << 3 << 4 << true;
        QTest::newRow("молоко, 3 fit") << "молоко" << 3 << 3 << 2 << true;
        QTest::newRow("молоко, 2 fit") << "молоко" << 2 << 0 << 2 << true;
        QTest::newRow("молоко, 1 fits") << "молоко" << 1 << 0 << 0 << false;
        QTest::newRow("Len past the end counts as the end") << "молоко" << 60 << 5 << 4 << true;
        QTest::newRow("Len 0") << "молоко" << 0 << 0 << 0 << false;
        QTest::newRow("Len below 0") << "молоко" << -3 << 0 << 0 << false;
        QTest::newRow("empty text") << "" << 5 << 0 << 0 << false;
        // мы идём: aasaaaa (идём begins with a vowel: no break inside).
        QTest::newRow("after a blank") << "мы идём" << 5 << 4 << 3 << false;
        // северо-запад: ababaa c abaaa; 8 characters reach past the hyphen.
        QTest::newRow("after a hyphen") << "северо-запад" << 8 << 8 << 7 << false;
        // да, нет: the comma breaks only 8-bit text.
        // "да," fits: the breaker passes 3 to W and 3 + 1 to A.
        QTest::newRow("comma, W") << "да, нет" << 3 << 0 << 0 << false;
        QTest::newRow("comma, A") << "да, нет" << 4 << 4 << 4 << false;
        QTest::newRow("no break class") << "«да»" << 4 << 0 << 0 << false;
        QTest::newRow("digits") << "1234567" << 5 << 0 << 0 << false;
        QTest::newRow("Latin word") << "international" << 9 << 0 << 0 << false;
        QTest::newRow("Latin words break at the blank") << "hello world" << 9 << 7 << 6 << false;
    }
    void FindsBreaks()
    {
        QFETCH(QString, Text);
        QFETCH(int, Len);
        QFETCH(int, BreakA);
        QFETCH(int, BreakW);
        QFETCH(bool, Hyphen);
        bool hyphenA = false;
        QCOMPARE(HyphFindBreakA(ToCp1251(Text), Len, hyphenA), BreakA);
        bool hyphenW = false;
        QCOMPARE(HyphFindBreakW(Text, Len, hyphenW), BreakW);
        QCOMPARE(hyphenW, Hyphen);
        if (BreakA)
            QCOMPARE(hyphenA, Hyphen);
    }

    void HyphenFlagIsNeverCleared()
    {
        bool hyphen = true;
        QCOMPARE(HyphFindBreakW(QStringLiteral("мы идём"), 5, hyphen), 3);
        QVERIFY(hyphen);
    }

    void SoftHyphensGoAfterEveryBreakInParagraphsAndCells()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Молоко и подъезд, стол 2024."), 0, 0);
        TQmRichTable& table = doc.CreateTable(1, 2);
        table.AddCellParagraph(0, 0, QStringLiteral("поэт"), 0, 0);
        table.AddCellParagraph(0, 1, QStringLiteral("word окно"), 0, 0);
        doc.MoveCaretToEnd();
        doc.InsertTable(table);

        HyphSoftHyphenate(doc.Document());

        QStringList blocks;
        for (QTextBlock b = doc.Document().begin(); b.isValid(); b = b.next())
            if (!b.text().isEmpty())
                blocks << b.text();
        const QStringList expected = {
            QStringLiteral("Мо") + Shy + QStringLiteral("ло") + Shy + QStringLiteral("ко и по") +
                Shy + QStringLiteral("дъезд, стол 2024."),
            QStringLiteral("по") + Shy + QStringLiteral("эт"), QStringLiteral("word окно")};
        QCOMPARE(blocks, expected);
        QCOMPARE(HyphWithoutSoftHyphens(blocks.first()),
                 QStringLiteral("Молоко и подъезд, стол 2024."));
    }

    // Qt breaks at the soft hyphen and draws a hyphen there: the first line
    // ends with it, and ink lies right of "моло" on that line.
    void QtDrawsTheHyphenWhereItBreaks()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        const QFontMetricsF metrics(font);
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setPlainText(QStringLiteral("мо") + Shy + QStringLiteral("ло") + Shy +
                         QStringLiteral("ко"));
        doc.setTextWidth(metrics.horizontalAdvance(QStringLiteral("моло-")) + 2);
        doc.size(); // lays the document out

        const QStringList lines = LinesOf(doc, QStringLiteral("молоко"));
        QCOMPARE(lines, QStringList({QStringLiteral("мо") + Shy + QStringLiteral("ло") + Shy,
                                     QStringLiteral("ко")}));

        QImage image(200, qCeil(metrics.height()), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        doc.drawContents(&painter);
        painter.end();
        QVERIFY(InkRightOf(image, qCeil(metrics.horizontalAdvance(QStringLiteral("моло"))) + 1) > 0);
    }

    // The preview's copy wraps the text of a cell at syllables too: a line
    // may end inside a word, with a drawn hyphen; the document it was made
    // from never holds a soft hyphen.
    void PreviewCopyHyphenatesWhileTheDocumentStaysClean()
    {
        const QByteArray bytes = LongCellStream();
        QTextDocument* copy = nullptr;
        const TQmPrintCopyHook previous = SetPrintCopyHook([&copy](QTextDocument& Doc) {
            HyphSoftHyphenate(Doc);
            copy = &Doc;
        });
        QmPrintSettings().SetOrientation(QPageLayout::Landscape);
        {
            TQmMemoryStream stream(bytes);
            TfPrint preview(&stream);
            preview.show();
            QVERIFY(copy);
            const QStringList lines = LinesOf(*copy, MilkWords);
            QVERIFY2(lines.size() >= 2, qPrintable(lines.join(QLatin1Char('|'))));
            const auto hyphenated = [](const QString& Line) { return Line.endsWith(Shy); };
            QVERIFY2(std::any_of(lines.begin(), lines.end() - 1, hyphenated),
                     qPrintable(lines.join(QLatin1Char('|'))));
            QCOMPARE(HyphWithoutSoftHyphens(lines.join(QString())), MilkWords);
            // The caller's stream is only read.
            QCOMPARE(stream.Bytes(), bytes);
        }
        SetPrintCopyHook(previous);
        QmPrintSettings() = TQmPrintSettings();

        TQmRichDocument original;
        QVERIFY(original.LoadFromStream(bytes));
        QVERIFY(!original.Document().toPlainText().contains(Shy));
        QVERIFY(!QmRichDump(bytes).contains(Shy));
    }

    // Through the editor: its print command previews a hyphenated copy, while
    // the editor's document, the text SaveAndGetText returns and the stream
    // it writes hold no soft hyphen.
    void EditorPreviewLeavesTheEditorClean()
    {
        TQmTestRvActions actions;
        int shyInCopy = 0;
        const TQmPrintCopyHook previous = SetPrintCopyHook([&shyInCopy](QTextDocument& Doc) {
            HyphSoftHyphenate(Doc);
            shyInCopy = Doc.toPlainText().count(Shy);
        });
        TQmShownFrame frame(NarrowCellsStream(30));
        QVERIFY(frame.Shown());
        TQmPreviewCloser closer;
        frame->PrintHook();
        QTRY_COMPARE(closer.Seen, 1);
        SetPrintCopyHook(previous);

        QVERIFY(shyInCopy > 0);
        QVERIFY(!frame->Editor()->document()->toPlainText().contains(Shy));
        QString text;
        frame->SaveAndGetText(text);
        QVERIFY(text.contains(QStringLiteral("молоко")));
        QVERIFY(!text.contains(Shy));
        QVERIFY(!QmRichDump(frame.Stream.Bytes()).contains(Shy));
    }
};

QM_TEST_MAIN(TestUQmRVHyphen)
#include "tst_uQmRVHyphen.moc"
