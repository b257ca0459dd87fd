// Pages of a document: page count, page breaks, margins, tables broken
// between rows with their heading rows repeated, the same lines on devices of
// any resolution, and printing page ranges and copies.

#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichPages.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmTextRecorder.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace {

QPageLayout A4(QPageLayout::Orientation Orientation = QPageLayout::Portrait)
{
    return QPageLayout(QPageSize(QPageSize::A4), Orientation, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}

// What page PageNo shows on a device of Dpi.
QList<TQmDrawnText> PageTexts(const TQmPaginator& Pages, int PageNo, int Dpi)
{
    const QSizeF size = Pages.PageSizeOn(Dpi, Dpi);
    TQmTextRecorder device(size.toSize(), Dpi);
    QPainter painter(&device);
    Pages.DrawPage(PageNo, painter, QPointF(0, 0));
    painter.end();
    return device.Texts;
}

QStringList Words(const QList<TQmDrawnText>& Texts)
{
    QStringList words;
    for (const TQmDrawnText& text : Texts)
        words += text.Text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words;
}

// A table of one heading row and Rows numbered rows.
void AddNumberedTable(TQmRichDocument& Doc, int Rows)
{
    TQmRichTable& table = Doc.CreateTable(Rows + 1, 2);
    table.SetHeadingRowCount(1);
    table.AddCellParagraph(0, 0, QStringLiteral("Заголовок"), 0, 0);
    table.AddCellParagraph(0, 1, QStringLiteral("Оценка"), 0, 0);
    for (int r = 1; r <= Rows; ++r) {
        table.AddCellParagraph(r, 0, QStringLiteral("строка%1").arg(r), 0, 0);
        table.AddCellParagraph(r, 1, QString::number(r % 5), 0, 0);
    }
    Doc.MoveCaretToEnd();
    Doc.InsertTable(table);
}

} // namespace

class TestRichTextPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void EmptyDocumentIsOneEmptyPage()
    {
        TQmRichDocument doc;
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QCOMPARE(pages.PageCount(), 1);
        QVERIFY(PageTexts(pages, 1, 96).isEmpty());
        // No page 0 and none beyond the count.
        QVERIFY(PageTexts(pages, 2, 96).isEmpty());
    }

    void PageBreaksStartPages()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("один"), 0, 0);
        doc.MoveCaretToEnd();
        doc.InsertPageBreak();
        doc.AddParagraph(QStringLiteral("два"), 0, 0);
        doc.MoveCaretToEnd();
        doc.InsertPageBreak();
        doc.AddParagraph(QStringLiteral("три"), 0, 0);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QCOMPARE(pages.PageCount(), 3);
        QCOMPARE(Words(PageTexts(pages, 1, 96)), QStringList{QStringLiteral("один")});
        QCOMPARE(Words(PageTexts(pages, 2, 96)), QStringList{QStringLiteral("два")});
        QCOMPARE(Words(PageTexts(pages, 3, 96)), QStringList{QStringLiteral("три")});
    }

    void TextStartsInThePrintArea()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Первая строка"), 0, 0);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        // 20 mm at 96 dpi: 75.6 pixels; A4 is 210 x 297 mm.
        QCOMPARE(pages.PageSize().width(), 210 / 25.4 * 96);
        QCOMPARE(pages.PrintArea().left(), 20 / 25.4 * 96);
        QCOMPARE(pages.PrintArea().bottom(), 277 / 25.4 * 96);
        for (const int dpi : {96, 600}) {
            const QList<TQmDrawnText> texts = PageTexts(pages, 1, dpi);
            QVERIFY(!texts.isEmpty());
            const double margin = 20 / 25.4 * dpi;
            QVERIFY2(qAbs(texts.first().At.x() - margin) < dpi / 96.0,
                     qPrintable(QString::number(dpi)));
            // The first baseline lies one line below the top margin.
            QVERIFY(texts.first().At.y() > margin);
            QVERIFY(texts.first().At.y() < margin + 20.0 * dpi / 96);
        }
    }

    void LandscapeHoldsFewerLinesAPage()
    {
        TQmRichDocument doc;
        for (int i = 1; i <= 150; ++i)
            doc.AddParagraph(QStringLiteral("Абзац %1").arg(i), 0, 0);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        const int portrait = pages.PageCount();
        pages.Format(A4(QPageLayout::Landscape));
        const int landscape = pages.PageCount();
        QVERIFY2(portrait >= 2 && landscape > portrait,
                 qPrintable(QStringLiteral("%1 %2").arg(portrait).arg(landscape)));
        // Every paragraph is on exactly one page, in order.
        QStringList all;
        for (int p = 1; p <= landscape; ++p)
            all += Words(PageTexts(pages, p, 96));
        QCOMPARE(all.count(QStringLiteral("Абзац")), 150);
        QCOMPARE(all.last(), QStringLiteral("150"));
    }

    void TablesBreakBetweenRowsAndRepeatTheirHeading()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Сводная"), 0, 0);
        AddNumberedTable(doc, 120);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QVERIFY(pages.PageCount() >= 2);
        int nextRow = 1;
        for (int p = 1; p <= pages.PageCount(); ++p) {
            const QStringList words = Words(PageTexts(pages, p, 96));
            const int heading = int(words.indexOf(QStringLiteral("Заголовок")));
            QVERIFY2(heading >= 0, qPrintable(QStringLiteral("страница %1").arg(p)));
            for (const QString& word : words) {
                if (!word.startsWith(QStringLiteral("строка")))
                    continue;
                // Rows follow each other across pages: none twice, none lost.
                QCOMPARE(word, QStringLiteral("строка%1").arg(nextRow));
                ++nextRow;
            }
        }
        QCOMPARE(nextRow, 121);
    }

    void SameLinesOnEveryResolution()
    {
        TQmRichDocument doc;
        for (int i = 0; i < 40; ++i)
            doc.AddParagraph(QStringLiteral("Ребёнок проявляет интерес к окружающему миру, "
                                            "задаёт вопросы и отвечает на них полным ответом %1")
                                 .arg(i),
                             0, 0);
        AddNumberedTable(doc, 40);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QVERIFY(pages.PageCount() >= 2);
        for (int p = 1; p <= pages.PageCount(); ++p) {
            const QList<TQmDrawnText> screen = PageTexts(pages, p, 96);
            const QList<TQmDrawnText> paper = PageTexts(pages, p, 1200);
            QCOMPARE(paper.size(), screen.size());
            for (qsizetype i = 0; i < screen.size(); ++i) {
                QCOMPARE(paper[i].Text, screen[i].Text);
                const QPointF scaled = paper[i].At / 12.5;
                QVERIFY2((scaled - screen[i].At).manhattanLength() < 0.5,
                         qPrintable(screen[i].Text));
            }
        }
    }

    void PrintsRangesAndCopies_data()
    {
        QTest::addColumn<int>("From");
        QTest::addColumn<int>("To");
        QTest::addColumn<int>("Copies");
        QTest::addColumn<bool>("Collate");
        QTest::addColumn<QList<int>>("Printed");
        QTest::newRow("all") << 1 << 3 << 1 << true << QList<int>{1, 2, 3};
        QTest::newRow("range collated") << 2 << 3 << 2 << true << QList<int>{2, 3, 2, 3};
        QTest::newRow("range uncollated") << 2 << 3 << 2 << false << QList<int>{2, 2, 3, 3};
        QTest::newRow("range beyond the pages") << 0 << 9 << 1 << true << QList<int>{1, 2, 3};
        QTest::newRow("nothing") << 3 << 2 << 1 << true << QList<int>{};
    }

    void PrintsRangesAndCopies()
    {
        QFETCH(int, From);
        QFETCH(int, To);
        QFETCH(int, Copies);
        QFETCH(bool, Collate);
        QFETCH(QList<int>, Printed);
        TQmRichDocument doc;
        for (const char* word : {"один", "два", "три"}) {
            if (!doc.IsEmpty()) {
                doc.MoveCaretToEnd();
                doc.InsertPageBreak();
            }
            doc.AddParagraph(QString::fromUtf8(word), 0, 0);
        }
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        QList<int> printed;
        QList<QRectF> areas;
        QString error;
        const bool ok = pages.Print(
            writer, From, To, Copies, Collate,
            [&](int PageNo, QPainter&, const QRectF&, const QRectF& PrintArea) {
                printed.append(PageNo);
                areas.append(PrintArea);
            },
            error);
        QCOMPARE(ok, !Printed.isEmpty());
        QCOMPARE(error.isEmpty(), ok);
        QCOMPARE(printed, Printed);
        if (!ok)
            return;
        QCOMPARE(QmPdfPageCount(buffer.data()), int(Printed.size()));
        // The print area on a 300 dpi device: 20 mm = 236.2 pixels from the
        // paper's corner, which is the device's origin.
        QVERIFY(qAbs(areas.first().left() - 20 / 25.4 * 300) < 0.01);
        QVERIFY(qAbs(areas.first().top() - 20 / 25.4 * 300) < 0.01);
    }
};

QM_TEST_MAIN(TestRichTextPages)
#include "tst_richtextpages.moc"
