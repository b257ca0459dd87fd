// The RTF writer: a small tokenizer checks that groups balance and that the
// control words a word processor needs are there, on the sample document
// (Cyrillic text, a list, a link, a picture, a page break, a table merged
// across with a nested table) and on a table merged both ways.

#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichRtf.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/support/QmTestSupport.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextTable>

namespace {

// The control words of an RTF text in order ("b", "fs20", ...), or an
// error when its braces do not balance into one group.
struct TRtfTokens
{
    QStringList Words;
    QString Error;

    int Count(const QString& Word) const { return static_cast<int>(Words.count(Word)); }
    // The number of the first word Name<number>; -1 without one.
    int Value(const QString& Name) const
    {
        const QRegularExpression re(QStringLiteral("^%1(-?\\d+)$").arg(Name));
        for (const QString& word : Words)
            if (const auto m = re.match(word); m.hasMatch())
                return m.captured(1).toInt();
        return -1;
    }
};

TRtfTokens Tokenize(const QByteArray& Rtf)
{
    TRtfTokens tokens;
    int depth = 0;
    int groups = 0;
    for (qsizetype i = 0; i < Rtf.size(); ++i) {
        const char ch = Rtf.at(i);
        if (ch == '{') {
            if (depth == 0)
                ++groups;
            ++depth;
        } else if (ch == '}') {
            if (--depth < 0) {
                tokens.Error = QStringLiteral("} without { at %1").arg(i);
                return tokens;
            }
        } else if (ch == '\\' && i + 1 < Rtf.size()) {
            const char next = Rtf.at(i + 1);
            if (std::isalpha(static_cast<unsigned char>(next))) {
                qsizetype j = i + 1;
                while (j < Rtf.size() && std::isalpha(static_cast<unsigned char>(Rtf.at(j))))
                    ++j;
                if (j < Rtf.size() && (Rtf.at(j) == '-' || std::isdigit(Rtf.at(j)))) {
                    ++j;
                    while (j < Rtf.size() && std::isdigit(static_cast<unsigned char>(Rtf.at(j))))
                        ++j;
                }
                tokens.Words.append(QString::fromLatin1(Rtf.mid(i + 1, j - i - 1)));
                i = j - 1;
            } else {
                ++i; // a control symbol: \' is followed by two hex digits
                if (next == '\'')
                    i += 2;
            }
        } else if (static_cast<unsigned char>(ch) >= 0x80) {
            tokens.Error = QStringLiteral("byte outside ASCII at %1").arg(i);
            return tokens;
        }
    }
    if (depth != 0 || groups != 1)
        tokens.Error = QStringLiteral("unbalanced: depth %1, %2 groups").arg(depth).arg(groups);
    return tokens;
}

// The \cellx count of each top-level row: those of its properties, which
// come before its first paragraph (nested rows' properties come later).
QList<int> CellsPerRow(const TRtfTokens& Tokens)
{
    QList<int> rows;
    int cells = 0;
    bool open = false;
    bool counting = false;
    for (const QString& word : Tokens.Words) {
        if (word == QLatin1String("trowd") && !open) {
            open = counting = true;
            cells = 0;
        } else if (word == QLatin1String("pard")) {
            counting = false;
        } else if (word.startsWith(QLatin1String("cellx")) && counting) {
            ++cells;
        } else if (word == QLatin1String("row") && open) {
            rows.append(cells);
            open = false;
        }
    }
    return rows;
}

} // namespace

class TestRichTextRtf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void SampleDocumentAsRtf()
    {
        TQmRichDocument doc;
        QmFillSampleDocument(doc);
        TQmPrintSettings print;
        print.SetOrientation(QPageLayout::Landscape);
        const QByteArray rtf = QmRichToRtf(doc.Document(), print);
        const TRtfTokens t = Tokenize(rtf);
        QVERIFY2(t.Error.isEmpty(), qPrintable(t.Error));
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
        for (const char* word :
             {"fonttbl", "colortbl", "landscape", "pagebb", "field", "fldinst", "pngblip", "pntext",
              "trowd", "clcbpat", "clvertalc", "clvertalb", "nesttableprops", "nestrow", "itap2"})
            QVERIFY2(t.Count(QString::fromLatin1(word)) > 0 ||
                         t.Value(QString::fromLatin1(word)) >= 0,
                     word);
        // A4 landscape: 297 x 210 mm in twips; margins 20 mm = 1134 twips.
        QCOMPARE(t.Value(QStringLiteral("paperw")), 16838);
        QCOMPARE(t.Value(QStringLiteral("paperh")), 11906);
        QCOMPARE(t.Value(QStringLiteral("margl")), 1134);
        // "Карта группы": К is U+041A (1050), CA in Windows-1251.
        QVERIFY(rtf.contains("\\u1050\\'ca"));
        // The link keeps its raw target.
        QVERIFY(rtf.contains("HYPERLINK \"" + QmSampleLink.toLatin1() + '"'));
        // The 16 x 16 picture: 8 pixels of PNG shown 16 pixels (240 twips).
        QCOMPARE(t.Value(QStringLiteral("picw")), 8);
        QCOMPARE(t.Value(QStringLiteral("picwgoal")), 240);
        // Two bullets.
        QCOMPARE(t.Count(QStringLiteral("pnlvlblt")), 2);
        // Three rows of three columns, the heading cell merged across two:
        // the nested table's two cells end with \nestcell, the outer eight
        // with \cell.
        QCOMPARE(CellsPerRow(t), (QList<int>{2, 3, 3}));
        QCOMPARE(t.Count(QStringLiteral("nestcell")), 2);
        QCOMPARE(t.Count(QStringLiteral("cell")), 8);
    }

    void MergesBothWays()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextTableFormat format;
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextTable* table = cursor.insertTable(3, 3, format);
        // Across: (0,0) and (0,1); down: (0,2) and (1,2).
        table->mergeCells(0, 0, 1, 2);
        table->mergeCells(0, 2, 2, 1);
        table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("{Шапка}\\"));
        QTextBlockFormat breakBefore;
        breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock(breakBefore);
        cursor.insertText(QStringLiteral("После"));
        TQmPrintSettings print;
        const QByteArray rtf = QmRichToRtf(doc, print);
        const TRtfTokens t = Tokenize(rtf);
        QVERIFY2(t.Error.isEmpty(), qPrintable(t.Error));
        QCOMPARE(CellsPerRow(t), (QList<int>{2, 3, 3}));
        QCOMPARE(t.Count(QStringLiteral("clvmgf")), 1);
        QCOMPARE(t.Count(QStringLiteral("clvmrg")), 1);
        // The first row's wide cell ends where the second row's second
        // cell does: two thirds of the text width (210 - 40 mm = 9638 twips).
        const QRegularExpression cellx(QStringLiteral("\\\\cellx(\\d+)"));
        QList<int> xs;
        for (auto it = cellx.globalMatch(QString::fromLatin1(rtf)); it.hasNext();)
            xs.append(it.next().captured(1).toInt());
        QCOMPARE(xs.size(), 8);
        QCOMPARE(xs.at(0), xs.at(3));
        QCOMPARE(xs.at(1), xs.at(4));
        QVERIFY(std::abs(xs.at(4) - 9638) <= 3);
        QVERIFY(rtf.contains("\\{\\u1064\\'d8"));
        QVERIFY(rtf.contains("\\}\\\\"));
        QVERIFY(!t.Words.contains(QStringLiteral("landscape")));
        QCOMPARE(t.Count(QStringLiteral("pagebb")), 1);
    }

    void Windows1251Table()
    {
        // Every byte 0xC0 .. 0xFF is А .. я; Ё and ё, №, the dashes and the
        // euro sign have their own; a tick has none.
        for (int i = 0; i < 64; ++i)
            QCOMPARE(int(QmWindows1251Byte(QChar(0x0410 + i))), 0xC0 + i);
        const struct
        {
            char16_t Ch;
            int Byte;
        } rows[] = {{0x0401, 0xA8}, {0x0451, 0xB8}, {0x2116, 0xB9}, {0x2013, 0x96}, {0x2014, 0x97},
                    {0x20AC, 0x88}, {0x00AB, 0xAB}, {'A', 'A'},     {0x2713, 0}};
        for (const auto& row : rows)
            QCOMPARE(int(QmWindows1251Byte(QChar(row.Ch))), row.Byte);
    }
};

QM_TEST_MAIN(TestRichTextRtf)
#include "tst_richtextrtf.moc"
