// The print preview: header and footer codes and where they land on the
// pages, zoom and page texts, navigation, orientation kept for the run,
// printing to a file through the routine of paper and PDF, PDF files and
// their failures, and the window's keys.

#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsShortCuts.h"
#include "reports/preview/ufPageSetup.h"
#include "reports/preview/ufPrint.h"
#include "reports/preview/ufPrintPages.h"
#include "reports/preview/ufPrintView.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmTextRecorder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

namespace {

// 29 January 2016, 9:05.
TDateTime FixedNow()
{
    // A fixed moment, so that the &d and &t codes expand to constant texts; the seconds given here
    // never show, since the "time" row expects hours and minutes only.
    return QDateTimeToDateTime(QDateTime(QDate(2016, 1, 29), QTime(9, 5, 30)));
}

// A document stream of Pages pages, one word each, split by page breaks.
QByteArray PagedStream(int Pages)
{
    // Each page after the first starts with a page break, so page N holds only the word
    // "СтраницаN". For 3 pages the document is Страница1, break, Страница2, break, Страница3, and
    // the navigation tests count on exactly that many pages.
    TQmRichDocument doc;
    for (int p = 1; p <= Pages; ++p) {
        if (p > 1) {
            doc.MoveCaretToEnd();
            doc.InsertPageBreak();
        }
        doc.AddParagraph(QStringLiteral("Страница%1").arg(p), 0, 0);
    }
    return doc.SaveToStream();
}

// Paragraphs with no page breaks, so the page count comes from the layout alone. The tests rely on
// 150 of them filling more pages in landscape than in portrait, and 8000 of them filling more than
// 100 pages.
QByteArray LongStream(int Paragraphs)
{
    TQmRichDocument doc;
    for (int i = 1; i <= Paragraphs; ++i)
        doc.AddParagraph(QStringLiteral("Абзац %1").arg(i), 0, 0);
    return doc.SaveToStream();
}

// An empty array when the file cannot be opened, so a file that is missing compares unequal to any
// expected content and gives QmPdfPageCount nothing to count.
QByteArray FileBytes(const QString& Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The columns of Image's rows Top to Bottom that hold ink: the first and the
// last one (-1, -1 without ink).
std::pair<int, int> InkColumns(const QImage& Image, int Top, int Bottom)
{
    // Both start at -1, so the first dark pixel sets first, and later ones only move it left. Rows
    // are clamped to the image, so a Top of -1 or a Bottom past the height is allowed. Ink means
    // qGray below 128, so the preview's grey ground (128, 128, 128) is not ink.
    int first = -1;
    int last = -1;
    for (int y = std::max(0, Top); y <= std::min(Image.height() - 1, Bottom); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qGray(Image.pixel(x, y)) < 128) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// A page of Pages rendered at 96 dpi with the decoration of Settings.
QImage RenderPage(const TQmPaginator& Pages, int PageNo, const TQmPrintSettings& Settings)
{
    // 3780 dots per metre is 96 dpi (96 / 0.0254 ≈ 3779.5), the same resolution as the page size.
    // Filling with white first means only what DrawPage paints can count as ink.
    QImage image(Pages.PageSizeOn(96, 96).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The decoration takes the page count for &P and the fixed moment for &d and &t; it stays
    // alive for the whole DrawPage call that uses its callback.
    const TQmPageDecoration decoration(Settings, Pages.PageCount(), FixedNow());
    Pages.DrawPage(PageNo, painter, QPointF(0, 0), decoration.Callback());
    return image;
}

// A preview on a stream, shown (so it formats its pages) and ready.
class TOpenPreview
{
public:
    // Members are built in declaration order, so both streams exist before Form receives their
    // addresses. An empty Selection passes a null pointer, which means the preview has no
    // selection to print.
    explicit TOpenPreview(const QByteArray& Bytes, const QByteArray& Selection = QByteArray())
        : Stream(Bytes), SelectionStream(Selection),
          Form(&Stream, Selection.isEmpty() ? nullptr : &SelectionStream)
    {
        Form.show();
    }
    template <class T> T* Find(const char* Name)
    {
        // Looks a child up by object name and returns null when there is none; callers dereference
        // the result directly.
        return Form.findChild<T*>(QString::fromLatin1(Name));
    }
    QAction* Action(const char* Name) { return Find<QAction>(Name); }

    // Stream and SelectionStream are declared before Form and must stay that way: Form holds their
    // addresses, so moving them after it would hand Form streams that are not yet built.
    TQmMemoryStream Stream;
    TQmMemoryStream SelectionStream;
    TfPrint Form;
};

} // namespace

// Each private slot is one test. cleanup runs after every one of them, so print settings and
// recorded messages never carry over from one test to the next.
class TestUfPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // QmPrintSettings() is assignable shared state that every preview reads. Putting the
        // defaults back matters most after LandscapeStaysForTheRun, which leaves landscape in it.
        QmPrintSettings() = TQmPrintSettings();
        // Clears the recorded messages so that each test's Presenter.Shown checks start from
        // nothing.
        Presenter.Reset();
    }

    // &p is the page and &P the count, "&&" gives one "&", and an unknown code or a trailing "&"
    // is kept as it stands. The first page number shifts &p: page 3 with a first number of 5 gives
    // 5 + 3 - 1 = 7.
    void ExpandsCodes_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("PageNo");
        QTest::addColumn<int>("PageCount");
        QTest::addColumn<int>("FirstPageNo");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("page 2") << "&p" << 2 << 5 << 1 << "2";
        QTest::newRow("page and count") << "Стр. &p из &P" << 3 << 5 << 1 << "Стр. 3 из 5";
        QTest::newRow("count first") << "&P/&p" << 3 << 5 << 1 << "5/3";
        QTest::newRow("doubled ampersand") << "A && B" << 1 << 1 << 1 << "A & B";
        QTest::newRow("other character") << "&x&p" << 4 << 5 << 1 << "&x4";
        QTest::newRow("one character") << "Q" << 1 << 1 << 1 << "Q";
        QTest::newRow("character after the code") << "&p." << 3 << 5 << 1 << "3.";
        QTest::newRow("trailing ampersand") << "конец&" << 1 << 1 << 1 << "конец&";
        QTest::newRow("ampersand code then p") << "&&p" << 2 << 5 << 1 << "&p";
        QTest::newRow("first page number 5") << "&p" << 1 << 3 << 5 << "5";
        QTest::newRow("first page number 5, page 3") << "- &p -" << 3 << 3 << 5 << "- 7 -";
        QTest::newRow("date") << "&d" << 1 << 1 << 1 << "29.01.2016";
        QTest::newRow("time") << "в &t" << 1 << 1 << 1 << "в 9:05";
        QTest::newRow("empty") << "" << 1 << 1 << 1 << "";
    }

    void ExpandsCodes()
    {
        QFETCH(QString, Text);
        QFETCH(int, PageNo);
        QFETCH(int, PageCount);
        QFETCH(int, FirstPageNo);
        QFETCH(QString, Expected);
        QCOMPARE(ExpandHeaderFooterCodes(Text, PageNo, PageCount, FirstPageNo, FixedNow()),
                 Expected);
    }

    // Default settings with two pages. Below the print area, page 1 must stay blank and page 2
    // must carry ink; above it, page 2 must stay blank.
    void DefaultFooterIsThePageNumberFromPageTwo()
    {
        TQmRichDocument doc;
        doc.LoadFromStream(PagedStream(2));
        TQmPaginator pages(doc.Document());
        const TQmPrintSettings settings;
        pages.Format(settings.PageLayout());
        QCOMPARE(pages.PageCount(), 2);
        const QRectF area = pages.PrintArea();
        // Below the print area (757.8 of 1122.5 pixels at 96 dpi; 20 mm
        // margins) only the footer may draw.
        const int below = int(area.bottom()) + 1;
        // The last pixel row of the paper, so the footer band runs from just under the print area
        // to the page edge.
        const int paperBottom = int(pages.PageSize().height()) - 1;
        QCOMPARE(InkColumns(RenderPage(pages, 1, settings), below, paperBottom),
                 std::make_pair(-1, -1));
        // first > 0 means some ink was found, and not in column 0.
        QVERIFY(InkColumns(RenderPage(pages, 2, settings), below, paperBottom).first > 0);
        // Above the print area nothing: the header is empty.
        QCOMPARE(InkColumns(RenderPage(pages, 2, settings), 0, int(area.top()) - 1),
                 std::make_pair(-1, -1));

        // What is drawn there is "2", starting 1/20 inch (4.8 pixels at 96 dpi)
        // below the print area: its baseline lies within a line of that.
        TQmTextRecorder device(pages.PageSizeOn(96, 96).toSize(), 96);
        // The recorder keeps each drawn text together with its position, and the footer is the
        // last text drawn on the page.
        QPainter painter(&device);
        const TQmPageDecoration decoration(settings, pages.PageCount(), FixedNow());
        pages.DrawPage(2, painter, QPointF(0, 0), decoration.Callback());
        painter.end();
        QCOMPARE(device.Texts.last().Text, QStringLiteral("2"));
        // 96 / 20 is integer division and gives 4, so the baseline must lie more than 4 and less
        // than 24 pixels below the print area.
        QVERIFY(device.Texts.last().At.y() > area.bottom() + 96 / 20);
        QVERIFY(device.Texts.last().At.y() < area.bottom() + 96 / 20 + 20);
    }

    // Both footer and header have left and right rows, but only the footer has a centre row.
    void FooterAndHeaderAlignments_data()
    {
        QTest::addColumn<int>("Alignment");
        QTest::addColumn<bool>("AtTop");
        QTest::newRow("footer left") << int(Qt::AlignLeft) << false;
        QTest::newRow("footer centre") << int(Qt::AlignHCenter) << false;
        QTest::newRow("footer right") << int(Qt::AlignRight) << false;
        QTest::newRow("header left") << int(Qt::AlignLeft) << true;
        QTest::newRow("header right") << int(Qt::AlignRight) << true;
    }

    // An empty document gives one page, so the only ink outside the print area comes from the
    // record under test.
    void FooterAndHeaderAlignments()
    {
        QFETCH(int, Alignment);
        QFETCH(bool, AtTop);
        TQmRichDocument doc;
        TQmPaginator pages(doc.Document());
        TQmPrintSettings settings;
        // A reference into settings, so changing it changes the settings handed to RenderPage.
        TQmHeaderFooter& record = AtTop ? settings.Header : settings.Footer;
        if (AtTop)
            settings.Footer.Text.clear();
        record.Text = QStringLiteral("ШШШШ");
        record.Alignment = Qt::Alignment(Alignment);
        // Page 1 is the page rendered, and the record would not print there otherwise.
        record.PrintOnFirstPage = true;
        pages.Format(settings.PageLayout());
        const QRectF area = pages.PrintArea();
        const QImage image = RenderPage(pages, 1, settings);
        const auto [first, last] =
            AtTop ? InkColumns(image, 0, int(area.top()) - 1)
                  : InkColumns(image, int(area.bottom()) + 1, image.height() - 1);
        QVERIFY(first > 0);
        // The midpoint of the ink is compared with the centre of the print area; like the edge
        // checks below, it is allowed 4 pixels.
        const double middle = (first + last) / 2.0;
        if (Alignment == Qt::AlignLeft)
            QVERIFY(qAbs(first - area.left()) < 4);
        else if (Alignment == Qt::AlignRight)
            QVERIFY(qAbs(last - area.right()) < 4);
        else
            QVERIFY(qAbs(middle - area.center().x()) < 4);
        // Not on the first page unless told.
        record.PrintOnFirstPage = false;
        // Only the decoration changed, not the page layout, so the pages are not formatted again
        // before this render.
        const QImage plain = RenderPage(pages, 1, settings);
        QCOMPARE(AtTop ? InkColumns(plain, 0, int(area.top()) - 1)
                       : InkColumns(plain, int(area.bottom()) + 1, plain.height() - 1),
                 std::make_pair(-1, -1));
    }

    // A percentage is accepted from 10 to 500 inclusive, with an optional "%" and surrounding
    // blanks. The two named entries choose a mode, and with them the percent must end up 0.
    void ZoomTexts_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<bool>("Valid");
        QTest::addColumn<int>("Mode");
        QTest::addColumn<int>("Percent");
        QTest::newRow("75") << "75" << true << int(TQmZoomMode::Percent) << 75;
        QTest::newRow("75%") << "75%" << true << int(TQmZoomMode::Percent) << 75;
        QTest::newRow("blanks") << " 150% " << true << int(TQmZoomMode::Percent) << 150;
        QTest::newRow("10") << "10" << true << int(TQmZoomMode::Percent) << 10;
        QTest::newRow("500") << "500%" << true << int(TQmZoomMode::Percent) << 500;
        QTest::newRow("9") << "9" << false << 0 << 0;
        QTest::newRow("501") << "501" << false << 0 << 0;
        QTest::newRow("word") << "много" << false << 0 << 0;
        QTest::newRow("empty") << "" << false << 0 << 0;
        QTest::newRow("width") << "По ширине страницы" << true << int(TQmZoomMode::PageWidth) << 0;
        QTest::newRow("page") << "Страница целиком" << true << int(TQmZoomMode::WholePage) << 0;
    }

    void ZoomTexts()
    {
        QFETCH(QString, Text);
        QFETCH(bool, Valid);
        QFETCH(int, Mode);
        QFETCH(int, Percent);
        // Preset values: for invalid rows they are not compared at all, and for the named modes
        // percent is expected to stay 0.
        TQmZoomMode mode = TQmZoomMode::Percent;
        int percent = 0;
        QCOMPARE(ParseZoomText(Text, mode, percent), Valid);
        if (Valid) {
            QCOMPARE(int(mode), Mode);
            QCOMPARE(percent, Percent);
        }
    }

    // Each bad text must produce exactly one message, leave the factor at 0.75, and put "75%" back
    // in the box. Presenter is reset inside the loop so that every text counts from zero.
    void ZoomBoxWarnsAndKeepsTheZoom()
    {
        TOpenPreview preview(PagedStream(1));
        auto* zoom = preview.Find<QComboBox>("cbZoom");
        auto* view = preview.Find<TQmPageView>("RVPP");
        QCOMPARE(zoom->currentText(), QStringLiteral("100%"));
        QCOMPARE(view->ZoomFactor(), 1.0);
        zoom->setEditText(QStringLiteral("75"));
        preview.Form.ApplyZoom();
        QCOMPARE(view->ZoomFactor(), 0.75);
        QVERIFY(Presenter.Shown.isEmpty());
        for (const char* bad : {"9", "501", "много"}) {
            zoom->setEditText(QString::fromUtf8(bad));
            preview.Form.ApplyZoom();
            QCOMPARE(Presenter.Shown.size(), 1);
            QCOMPARE(Presenter.Shown.first().Caption, QStringLiteral("Предварительный просмотр"));
            QCOMPARE(Presenter.Shown.first().Text,
                     QStringLiteral("Пожалуйста, введите число от 10 до 500"));
            QCOMPARE(view->ZoomFactor(), 0.75);
            QCOMPARE(zoom->currentText(), QStringLiteral("75%"));
            Presenter.Reset();
        }
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("По ширине страницы")));
        preview.Form.ApplyZoom();
        QCOMPARE(view->ZoomMode(), TQmPageView::FitToWidth);
    }

    // Traced with a count of 3: "2" gives 2; "abc", "", and "0" give 1; "9" gives 3; and a value
    // of 7 gives 3 even though the text reads "2".
    void PageBoxTexts_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Value");
        QTest::addColumn<int>("Page");
        QTest::newRow("a page") << "2" << 2 << 2;
        QTest::newRow("no number") << "abc" << 2 << 1;
        QTest::newRow("empty") << "" << 3 << 1;
        QTest::newRow("above the count") << "9" << 9 << 3;
        QTest::newRow("value above, text in range") << "2" << 7 << 3;
        QTest::newRow("zero") << "0" << 0 << 1;
    }

    // The page count is fixed at 3 for every row.
    void PageBoxTexts()
    {
        QFETCH(QString, Text);
        QFETCH(int, Value);
        QFETCH(int, Page);
        QCOMPARE(PageOfPageBox(Text, Value, 3), Page);
    }

    void OnePageDisablesNavigation()
    {
        // Braces, not parentheses: "preview(QByteArray())" would declare a function, not an
        // object. No selection argument means no selection stream.
        TOpenPreview preview{QByteArray()}; // an empty document is one empty page
        QCOMPARE(preview.Form.PageCount(), 1);
        for (const char* name : {"actFirst", "actPrior", "actNext", "actLast"})
            QVERIFY2(!preview.Action(name)->isEnabled(), name);
        QCOMPARE(preview.Find<QLabel>("lblPages")->text(), QStringLiteral("из 1"));
    }

    // The spin box, the four actions, and scrolling must always agree on the current page.
    void NavigatesThreePages()
    {
        TOpenPreview preview(PagedStream(3));
        TfPrint& form = preview.Form;
        QCOMPARE(form.PageCount(), 3);
        QCOMPARE(preview.Find<QLabel>("lblPages")->text(), QStringLiteral("из 3"));
        auto* box = preview.Find<QSpinBox>("sePageNo");
        // Enabled flags of First, Prior, Next, and Last as 1s and 0s, then the page box value; on
        // page 1 that reads "0011 1".
        const auto states = [&] {
            QString s;
            for (const char* name : {"actFirst", "actPrior", "actNext", "actLast"})
                s += preview.Action(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return s + QLatin1Char(' ') + QString::number(box->value());
        };
        QCOMPARE(states(), QStringLiteral("0011 1"));
        preview.Action("actNext")->trigger();
        QCOMPARE(form.CurrentPage(), 2);
        QCOMPARE(states(), QStringLiteral("1111 2"));
        preview.Action("actLast")->trigger();
        QCOMPARE(states(), QStringLiteral("1100 3"));
        preview.Action("actPrior")->trigger();
        QCOMPARE(states(), QStringLiteral("1111 2"));
        preview.Action("actFirst")->trigger();
        QCOMPARE(states(), QStringLiteral("0011 1"));

        // The page box: a page, a text that is no number, a value above.
        box->setValue(3);
        QCOMPARE(form.CurrentPage(), 3);
        // Typing text that is not a number into the box's editor moves the form to page 1 and sets
        // the box value to 1.
        box->findChild<QLineEdit*>()->setText(QStringLiteral("abc"));
        QCOMPARE(form.CurrentPage(), 1);
        QCOMPARE(box->value(), 1);
        // A page past the count lands on the last page.
        form.GoToPage(7);
        QCOMPARE(form.CurrentPage(), 3);
    }

    // The viewport's top-left corner is the grey ground, and 40 pixels down the middle is the
    // white page. Scrolling to the bottom must move the current page past 1, with the box and
    // actions following.
    void ScreenShowsThePagesAndFollowsScrolling()
    {
        TOpenPreview preview(PagedStream(3));
        auto* view = preview.Find<TQmPageView>("RVPP");
        const QImage shot = view->viewport()->grab().toImage();
        // A white page on the grey ground, with the first page's word on it.
        QCOMPARE(shot.pixelColor(2, 2), QColor(128, 128, 128));
        const QPoint inPage(shot.width() / 2, 40);
        QCOMPARE(shot.pixelColor(inPage), QColor(Qt::white));
        QVERIFY(InkColumns(shot, 0, shot.height() - 1).first > 0);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QVERIFY(preview.Form.CurrentPage() > 1);
        QCOMPARE(preview.Find<QSpinBox>("sePageNo")->value(), preview.Form.CurrentPage());
        QVERIFY(preview.Action("actFirst")->isEnabled());
    }

    // The first preview is destroyed before the second opens, so the second can only learn the
    // orientation from the shared settings. cleanup later resets them to portrait.
    void LandscapeStaysForTheRun()
    {
        const QByteArray stream = LongStream(150);
        int portrait = 0;
        int landscape = 0;
        {
            TOpenPreview preview(stream);
            portrait = preview.Form.PageCount();
            QVERIFY(preview.Action("actOrientationPortrait")->isChecked());
            preview.Action("actOrientationAlbum")->trigger();
            landscape = preview.Form.PageCount();
            QVERIFY(QmPrintSettings().IsLandscape());
            QVERIFY(preview.Action("actOrientationAlbum")->isChecked());
            QVERIFY(!preview.Action("actOrientationPortrait")->isChecked());
            QCOMPARE(preview.Find<TQmPageView>("RVPP")->PageCount(), landscape);
        }
        QVERIFY(landscape > portrait);
        TOpenPreview next(stream);
        QCOMPARE(next.Form.PageCount(), landscape);
        QVERIFY(next.Action("actOrientationAlbum")->isChecked());
    }

    // The saved PDF must have exactly as many pages as the preview shows, and saving must not show
    // any message.
    void PdfHasThePreviewsPages()
    {
        TQmTestAppFolder folder;
        TOpenPreview preview(LongStream(120));
        const int count = preview.Form.PageCount();
        QVERIFY(count >= 2);
        QCOMPARE(preview.Find<TQmPageView>("RVPP")->PageCount(), count);
        const QString file = folder.File(QStringLiteral("отчёт.pdf"));
        QVERIFY(preview.Form.SavePdf(file));
        const QByteArray pdf = FileBytes(file);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(QmPdfPageCount(pdf), count);
        QVERIFY(Presenter.Shown.isEmpty());
    }

    // A long document shows its first pages while the rest are laid out in
    // the background: the page count and the page box grow to the count of a
    // layout at once; going to the last page, and the PDF, wait for all.
    void LongDocumentShowsItsFirstPagesFirst()
    {
        // A separate paginator on the same layout gives the page count the background layout has
        // to reach.
        TQmTestAppFolder folder;
        const QByteArray stream = LongStream(8000);
        TQmRichDocument whole;
        QVERIFY(whole.LoadFromStream(stream));
        TQmPaginator pages(whole.Document());
        pages.Format(QmPrintSettings().PageLayout());
        const int count = pages.PageCount();
        QVERIFY(count > 100);

        TOpenPreview preview(stream);
        TQmPageView* view = preview.Find<TQmPageView>("RVPP");
        // Right after opening, only part of the pages are laid out, so the count is at least 1 and
        // below the full count.
        QVERIFY(!preview.Form.PagesFinished());
        const int first = preview.Form.PageCount();
        QVERIFY(first >= 1 && first < count);
        QCOMPARE(view->PageCount(), first);
        // Waits up to 120 seconds for the background layout to finish.
        QTRY_VERIFY_WITH_TIMEOUT(preview.Form.PagesFinished(), 120000);
        QCOMPARE(preview.Form.PageCount(), count);
        QCOMPARE(view->PageCount(), count);
        QCOMPARE(preview.Find<QLabel>("lblPages")->text(), QStringLiteral("из %1").arg(count));

        TOpenPreview again(stream);
        QVERIFY(!again.Form.PagesFinished());
        // Going to the last page waits for all pages, so the layout is finished as soon as the
        // trigger returns.
        again.Action("actLast")->trigger();
        QVERIFY(again.Form.PagesFinished());
        QCOMPARE(again.Form.CurrentPage(), count);

        // A fresh preview, so that saving, not an earlier wait, is what has to finish the layout.
        TOpenPreview saved(stream);
        const QString file = folder.File(QStringLiteral("длинный.pdf"));
        QVERIFY(saved.Form.SavePdf(file));
        QCOMPARE(QmPdfPageCount(FileBytes(file)), count);
    }

    // Saving into a folder that does not exist returns false, leaves no file, and shows one
    // critical message with the prefix checked below.
    void PdfThatCannotBeWrittenLeavesNothing()
    {
        TQmTestAppFolder folder;
        TOpenPreview preview(PagedStream(2));
        const QString file = folder.File(QStringLiteral("нет такой папки/отчёт.pdf"));
        QVERIFY(!preview.Form.SavePdf(file));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(Presenter.Shown.size(), 1);
        QVERIFY(Presenter.Shown.first().Text.startsWith(QStringLiteral("Файл PDF не сохранён: ")));
        QCOMPARE(Presenter.Shown.first().Icon, QMessageBox::Critical);
        // An existing file stays as it was.
        folder.WriteFile(QStringLiteral("старый.pdf"), QStringLiteral("старое"));
        // The path treats an existing file as a folder, so saving fails; the file's bytes must
        // stay unchanged.
        QVERIFY(!preview.Form.SavePdf(folder.File(QStringLiteral("старый.pdf/x.pdf"))));
        QCOMPARE(FileBytes(folder.File(QStringLiteral("старый.pdf"))),
                 QStringLiteral("старое").toUtf8());
    }

    // A three-page document plus a one-paragraph selection.
    void PrintsRangesAndTheSelectionToAFile()
    {
        TQmTestAppFolder folder;
        TQmRichDocument selectionDoc;
        selectionDoc.AddParagraph(QStringLiteral("Выделено"), 0, 0);
        TOpenPreview preview(PagedStream(3), selectionDoc.SaveToStream());
        // The old file is removed first so a stale file is never counted; the lambda returns -1
        // when PrintTo fails.
        const auto printTo = [&](QPrinter::PrintRange Range, int From, int To) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            const QString file = folder.File(QStringLiteral("печать.pdf"));
            QFile::remove(file);
            printer.setOutputFileName(file);
            printer.setPrintRange(Range);
            printer.setFromTo(From, To);
            const bool ok = preview.Form.PrintTo(printer);
            return ok ? QmPdfPageCount(FileBytes(file)) : -1;
        };
        // All pages give 3, the range 2 to 3 gives 2, and the selection gives its single page.
        QCOMPARE(printTo(QPrinter::AllPages, 0, 0), 3);
        QCOMPARE(printTo(QPrinter::PageRange, 2, 3), 2);
        QCOMPARE(printTo(QPrinter::Selection, 0, 0), 1);
        QVERIFY(Presenter.Shown.isEmpty());
    }

    // The [TfPrint] section binds only PgDn and End, and it is loaded before the preview opens.
    // The view must hold focus for the key clicks to reach it.
    void KeysRunTheBoundActionsOnly()
    {
        TQmTestAppFolder folder;
        folder.WriteFile(QStringLiteral("keys.ini"),
                         QStringLiteral("[TfPrint]\nPgDn=actNext\nEnd=actLast\n"));
        ShortCuts().LoadFromFile(folder.File(QStringLiteral("keys.ini")));
        TOpenPreview preview(PagedStream(3));
        TfPrint& form = preview.Form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        auto* view = preview.Find<TQmPageView>("RVPP");
        view->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), view);
        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(form.CurrentPage(), 2);
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(form.CurrentPage(), 3);
        // Ctrl+W is no key of the preview: the window stays.
        QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(form.isVisible());
        // Unloads the bindings so later tests do not see them.
        FreeShortCuts();
    }

    // Starts from defaults: footer "&p" and 20 mm margins. Index 1 of the paper box is A5, 148 mm
    // wide.
    void PageSetupStoresIntoTheSettings()
    {
        TQmPrintSettings settings;
        TfPageSetup dialog;
        dialog.Settings = &settings;
        dialog.show();
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edFooterText"))->text(),
                 QStringLiteral("&p"));
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("seMarginLeft"))->value(), 20.0);
        dialog.findChild<QComboBox*>(QStringLiteral("cbPaper"))
            ->setCurrentIndex(1); // A5, 148 x 210 mm
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("seMarginTop"))->setValue(15);
        dialog.findChild<QLineEdit*>(QStringLiteral("edHeaderText"))
            ->setText(QStringLiteral("Группа «Солнышко»"));
        dialog.findChild<QComboBox*>(QStringLiteral("cbHeaderAlign"))->setCurrentIndex(2);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbHeaderFirstPage"))->setChecked(true);
        dialog.findChild<QSpinBox*>(QStringLiteral("seFirstPageNo"))->setValue(5);
        // A print area narrower than 20 mm cannot be confirmed: 148 - 65 - 64.
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("seMarginLeft"))->setValue(65);
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("seMarginRight"))->setValue(64);
        // 148 - 65 - 64 = 19 mm of print area, below the 20 mm minimum, so OK is disabled; with a
        // right margin of 20, the area becomes 63 mm.
        QVERIFY(!ok->isEnabled());
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("seMarginRight"))->setValue(20);
        QVERIFY(ok->isEnabled());
        ok->click();
        QCOMPARE(dialog.ModalResult(), mrOk);
        QCOMPARE(settings.Paper, QPageSize::A5);
        // QMarginsF takes left, top, right, bottom; the bottom keeps its default of 20.
        QCOMPARE(settings.MarginsMm, QMarginsF(65, 15, 20, 20));
        QCOMPARE(settings.Header.Text, QStringLiteral("Группа «Солнышко»"));
        QCOMPARE(settings.Header.Alignment, Qt::Alignment(Qt::AlignRight));
        QVERIFY(settings.Header.PrintOnFirstPage);
        // The footer was not touched, so it must still equal the default footer.
        QCOMPARE(settings.Footer, TQmPrintSettings().Footer);
        QCOMPARE(settings.FirstPageNo, 5);
    }

private:
    // Records each message (caption, text, icon) instead of showing it; cleanup clears it after
    // every test.
    TQmRecordingPresenter Presenter;
};

QM_TEST_MAIN(TestUfPrint)
#include "tst_ufPrint.moc"
