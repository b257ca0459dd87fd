/*
 * Runs the print preview of a report held as a memory stream. FormatPreview copies the stream into
 * a fresh rich document, passes it through the process-wide copy hook when one is set, and starts
 * a TQmPaginator on the current print settings. It lays out pages for about 30 ms and hands them
 * to the page view with a header and footer decoration; a zero-time single-shot timer then lays
 * out the rest in 40 ms steps, so the window keeps answering. Printing, saving as PDF and going to
 * the last page each call FinishPages first. Orientation, page set-up and zoom changes go through
 * the global QmPrintSettings, and the first two reformat the whole preview.
 */
#include "reports/preview/ufPrint.h"

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "reports/preview/ufPageSetup.h"
#include "reports/preview/ufPrintView.h"
#include "reports/uQmRVUtils.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this free function outside the
// anonymous one.
static void InitPreviewResources()
{
    Q_INIT_RESOURCE(preview);
}

namespace {

// The program passes level 7 for every error it logs.
constexpr quint8 ErrorLevel = 7;

// How long the preview lays out pages before it shows the first ones, and
// how long each step in the background takes (the window answers between
// steps).
constexpr int FirstLayoutMs = 30;
constexpr int LayoutStepMs = 40;

const QString PageWidthText = QStringLiteral("По ширине страницы");
const QString WholePageText = QStringLiteral("Страница целиком");

TQmPrintCopyHook& CopyHook()
{
    // There is one hook for the whole process, shared by every preview and by printing a
    // selection.
    static TQmPrintCopyHook hook;
    return hook;
}

QLabel* NewToolLabel(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setContentsMargins(6, 0, 2, 0);
    return label;
}

} // namespace

TQmPrintCopyHook SetPrintCopyHook(TQmPrintCopyHook Hook)
{
    // Returns the hook that was set before, so a caller can put it back.
    return std::exchange(CopyHook(), std::move(Hook));
}

int TfPrint::Execute(TQmMemoryStream* Stream, TQmMemoryStream* Selection)
{
    // The form is deleted when ShowModal returns; the result is its modal result.
    auto form = std::make_unique<TfPrint>(Stream, Selection);
    return form->ShowModal();
}

TfPrint::TfPrint(TQmMemoryStream* Stream, TQmMemoryStream* Selection)
    : m_stream(Stream), m_selection(Selection), m_copy(std::make_unique<TQmRichDocument>()),
      m_pages(std::make_unique<TQmPaginator>(m_copy->Document()))
{
    InitPreviewResources();
    setObjectName(QStringLiteral("fPrint"));
    setWindowTitle(QStringLiteral("Печать"));
    setMinimumSize(799, 550);

    // The actions are created before the toolbar, which places them.
    CreateActions();
    CreateToolBar();

    RVPP = new TQmPageView(this);
    RVPP->setObjectName(QStringLiteral("RVPP"));
    // Every page change in the view refreshes the actions, the page box and the page count.
    connect(RVPP, &TQmPageView::CurrentPageChanged, this, [this] { UpdateControls(); });

    m_layoutTimer = new QTimer(this);
    // The timer is single shot and restarted after each step, so the event loop runs between
    // layout steps.
    m_layoutTimer->setSingleShot(true);
    connect(m_layoutTimer, &QTimer::timeout, this, [this] { LayOutInBackground(); });

    btnExit = new QPushButton(QStringLiteral("Выход"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->hide();
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbPreview);
    layout->addWidget(RVPP, 1);
}

TfPrint::~TfPrint()
{
    // The boxes lose the focus while the window's children go: their edits
    // no longer reach a window that is half gone.
    m_layoutTimer->stop();
    cbZoom->lineEdit()->disconnect(this);
    sePageNo->findChild<QLineEdit*>()->disconnect(this);
    // The view goes with the window's children, after the pages it borrows.
    RVPP->SetPages(nullptr, {});
}

QAction* TfPrint::NewAction(const char* Name, const QString& Caption, const QString& Hint,
                            const QString& Icon, int Tag)
{
    auto* action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    // Icons come from the preview resources, as ":/preview/<Icon>.png".
    if (!Icon.isEmpty())
        action->setIcon(QIcon(QStringLiteral(":/preview/") + Icon + QStringLiteral(".png")));
    QString hint = Hint.isEmpty() ? Caption : Hint;
    // The print hint already names its shortcut, so only the other actions get one added.
    if (action->objectName() != QStringLiteral("actPrint"))
        AddShortCutToHint(action, hint, QString::fromLatin1(metaObject()->className()), QString());
    action->setToolTip(hint);
    // The tag tells the orientation actions apart (0 for portrait, 1 for landscape), and
    // ShowHelpByTag reads it from actHelp.
    SetQmTag(action, Tag);
    // Actions is the list that FormKeyDown searches for shortcuts.
    Actions.append(action);
    return action;
}

void TfPrint::CreateActions()
{
    actPrint = NewAction("actPrint", QStringLiteral("Печать"),
                         QStringLiteral("Печать") + CRLF + QStringLiteral("(Ctrl+P)"),
                         QStringLiteral("print"));
    actSavePdf = NewAction("actSavePdf", QStringLiteral("Сохранить\nв PDF"),
                           QStringLiteral("Сохранить в PDF"), QStringLiteral("pdf"));
    actPrintSetup = NewAction("actPrintSetup", QStringLiteral("Параметры\nстраницы"),
                              QStringLiteral("Параметры страницы"), QStringLiteral("setup"));
    actOrientationPortrait = NewAction("actOrientationPortrait", QStringLiteral("Книжная"),
                                       QStringLiteral("Книжная ориентация листа"), QString(), 0);
    actOrientationAlbum = NewAction("actOrientationAlbum", QStringLiteral("Альбомная"),
                                    QStringLiteral("Альбомная ориентация листа"), QString(), 1);
    actOrientationPortrait->setCheckable(true);
    actOrientationAlbum->setCheckable(true);
    actFirst = NewAction("actFirst", QStringLiteral("Первая страница"), QStringLiteral("К первой"),
                         QStringLiteral("first"));
    actPrior = NewAction("actPrior", QStringLiteral("Предыдущая  страница"),
                         QStringLiteral("К предыдущей"), QStringLiteral("prior"));
    actNext = NewAction("actNext", QStringLiteral("Следующая страница"),
                        QStringLiteral("К следующей"), QStringLiteral("next"));
    actLast = NewAction("actLast", QStringLiteral("Последняя страница"),
                        QStringLiteral("К последней"), QStringLiteral("last"));
    actHelp =
        NewAction("actHelp", QStringLiteral("Справка"), QString(), QStringLiteral("help"), 10);

    connect(actPrint, &QAction::triggered, this,
            [this] { RunOperation([this] { actPrintExecute(); }); });
    connect(actSavePdf, &QAction::triggered, this,
            [this] { RunOperation([this] { actSavePdfExecute(); }); });
    connect(actPrintSetup, &QAction::triggered, this,
            [this] { RunOperation([this] { actPrintSetupExecute(); }); });
    for (QAction* orientation : {actOrientationPortrait, actOrientationAlbum})
        connect(orientation, &QAction::triggered, this,
                [this, orientation] { SetOrientation(orientation); });
    connect(actFirst, &QAction::triggered, this, [this] { GoToPage(1); });
    connect(actPrior, &QAction::triggered, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(actNext, &QAction::triggered, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(actLast, &QAction::triggered, this, [this] {
        // The last page is known only once layout is complete.
        FinishPages();
        GoToPage(PageCount());
    });
    connect(actHelp, &QAction::triggered, this, [this] { ShowHelpByTag(actHelp); });
}

void TfPrint::CreateToolBar()
{
    tbPreview = new QToolBar(this);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbPreview->setIconSize(QSize(24, 24));

    auto addButton = [this](QAction* Action, Qt::ToolButtonStyle Style) {
        tbPreview->addAction(Action);
        if (auto* button = qobject_cast<QToolButton*>(tbPreview->widgetForAction(Action))) {
            button->setToolButtonStyle(Style);
            // Buttons are named after their action without the "act" prefix, so actPrint gives
            // btnPrint.
            button->setObjectName(QStringLiteral("btn") + Action->objectName().mid(3));
        }
    };
    addButton(actPrint, Qt::ToolButtonTextUnderIcon);
    if (QWidget* button = tbPreview->widgetForAction(actPrint)) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
    addButton(actSavePdf, Qt::ToolButtonTextUnderIcon);
    addButton(actPrintSetup, Qt::ToolButtonTextUnderIcon);
    tbPreview->addSeparator();
    tbPreview->addWidget(NewToolLabel(QStringLiteral("Ориен-\nтация:"), tbPreview));
    addButton(actOrientationPortrait, Qt::ToolButtonTextOnly);
    addButton(actOrientationAlbum, Qt::ToolButtonTextOnly);
    tbPreview->addSeparator();

    QLabel* zoomLabel = NewToolLabel(QStringLiteral("Масштаб:"), tbPreview);
    zoomLabel->setToolTip(QStringLiteral("Выбор масштаба при просмотре страницы"));
    tbPreview->addWidget(zoomLabel);
    cbZoom = new QComboBox(tbPreview);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->setEditable(true);
    // Typed values are not added as items. Index 2 is "100%".
    cbZoom->setInsertPolicy(QComboBox::NoInsert);
    cbZoom->setFixedWidth(150);
    cbZoom->setMaxVisibleItems(15);
    cbZoom->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
                      QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%"),
                      QStringLiteral("10%"), PageWidthText, WholePageText});
    cbZoom->setCurrentIndex(2);
    AdjustDropDownWidth(cbZoom, 10, 1900);
    // Both a chosen item and a finished edit apply the zoom; ApplyZoom's guard keeps the two from
    // nesting.
    connect(cbZoom, &QComboBox::activated, this, [this] { ApplyZoom(); });
    connect(cbZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { ApplyZoom(); });
    tbPreview->addWidget(cbZoom);
    tbPreview->addSeparator();

    for (QAction* action : {actFirst, actPrior, actNext, actLast})
        addButton(action, Qt::ToolButtonIconOnly);
    tbPreview->addWidget(NewToolLabel(QStringLiteral("Стра-\nница:"), tbPreview));
    sePageNo = new QSpinBox(tbPreview);
    sePageNo->setObjectName(QStringLiteral("sePageNo"));
    // The box allows a single page until the pages are known; UpdateControls widens the range.
    sePageNo->setRange(1, 1);
    sePageNo->setMinimumWidth(60);
    // The box's own text, also while it is no number (the box's signals
    // wait for a valid one).
    connect(sePageNo->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
            [this] { PageBoxChanged(); });
    connect(sePageNo, &QSpinBox::valueChanged, this, [this] { PageBoxChanged(); });
    tbPreview->addWidget(sePageNo);
    lblPages = NewToolLabel(QString(), tbPreview);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    tbPreview->addWidget(lblPages);

    // The spacer pushes the help button to the toolbar's right end.
    auto* spacer = new QWidget(tbPreview);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbPreview->addWidget(spacer);
    addButton(actHelp, Qt::ToolButtonTextUnderIcon);
}

void TfPrint::LoadForm()
{
    FormatPreview(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CenterInRect(this, screen->availableGeometry());
    // The centred geometry is the one the window keeps for when it is later restored from
    // maximized.
    setWindowState(windowState() | Qt::WindowMaximized);
    RVPP->setFocus();
}

bool TfPrint::FormKeyDown(QKeyEvent* Key)
{
    // A key that matches an action is consumed even when the action is disabled. Other keys return
    // false and get normal handling.
    QAction* action = ActionByShortCut(this, Actions, Key->key(), Key->modifiers());
    if (!action)
        return false;
    if (action->isEnabled())
        action->trigger();
    return true;
}

void TfPrint::FormatPreview(bool RefreshControls)
{
    // A fresh copy each time: loading into a document laid out in pages
    // would lay every page out again after each paragraph read.
    m_layoutTimer->stop();
    // The view lets go of the pages, and the paginator goes, before the document it was built on
    // is replaced.
    RVPP->SetPages(nullptr, {});
    m_pages.reset();
    m_copy = std::make_unique<TQmRichDocument>();
    m_pages = std::make_unique<TQmPaginator>(m_copy->Document());
    // Prepare runs before loading, while the document is still empty.
    m_pages->Prepare();
    LoadRVFStream(*m_copy, m_stream, false);
    if (CopyHook())
        CopyHook()(m_copy->Document());
    // Begin only starts the layout; LayOutFor then lays out pages for about FirstLayoutMs.
    m_pages->Begin(QmPrintSettings().PageLayout());
    LayOutFor(FirstLayoutMs);
    // The decoration gets the page count found so far, and PagesGrew updates it as layout goes on.
    m_decoration = std::make_unique<TQmPageDecoration>(QmPrintSettings(), m_pages->PageCount());
    RVPP->SetPages(m_pages.get(), m_decoration->Callback());
    if (!m_pages->Finished())
        m_layoutTimer->start(0);
    if (RefreshControls) {
        UpdateControls();
        ApplyZoom();
    }
}

void TfPrint::LayOutFor(int Ms)
{
    QElapsedTimer timer;
    timer.start();
    // At least one step always runs. The loop ends when LayOutMore reports nothing left or when Ms
    // has passed, so the last step can overrun Ms by its own length.
    while (m_pages->LayOutMore(1) && timer.elapsed() < Ms) {
    }
}

void TfPrint::LayOutInBackground()
{
    LayOutFor(LayoutStepMs);
    // Each step may add pages, so the decoration, the view and the controls catch up here.
    PagesGrew();
    if (!m_pages->Finished())
        m_layoutTimer->start(0);
}

void TfPrint::PagesGrew()
{
    m_decoration->SetPageCount(m_pages->PageCount());
    if (m_pages->Finished())
        // The pages drawn so far may show a page count ("&P") that was
        // still growing.
        RVPP->SetPages(m_pages.get(), m_decoration->Callback());
    else
        RVPP->PagesAdded();
    UpdateControls();
}

void TfPrint::FinishPages()
{
    if (PagesFinished())
        return;
    m_layoutTimer->stop();
    // The timer stops before the rest is laid out at once, so no background step follows.
    m_pages->Finish();
    PagesGrew();
}

bool TfPrint::PagesFinished() const
{
    return m_pages->Finished();
}

int TfPrint::PageCount() const
{
    return m_pages->PageCount();
}

int TfPrint::CurrentPage() const
{
    // The page is clamped to those laid out so far: a view reporting page 12 of 10 gives 10, and
    // one reporting 0 gives 1.
    return std::clamp(RVPP->CurrentPage(), 1, PageCount());
}

void TfPrint::UpdateActions()
{
    const int page = CurrentPage();
    const int count = PageCount();
    // Next and Last follow the count laid out so far, which may still grow.
    actFirst->setEnabled(page >= 2);
    actPrior->setEnabled(page >= 2);
    actNext->setEnabled(count > page);
    actLast->setEnabled(count > page);
    const bool landscape = QmPrintSettings().IsLandscape();
    actOrientationPortrait->setChecked(!landscape);
    actOrientationAlbum->setChecked(landscape);
}

void TfPrint::UpdateControls()
{
    RefreshActions();
    const int count = PageCount();
    lblPages->setText(QStringLiteral("из %1").arg(count));
    // A text being typed that is no number yet stays in the box.
    bool typedNumber = false;
    sePageNo->text().toInt(&typedNumber);
    if (typedNumber || !sePageNo->hasFocus()) {
        // The blocker keeps the box's valueChanged from calling PageBoxChanged while the box is
        // refreshed. An empty text in a focused box, for example, is left for the user to finish.
        const QSignalBlocker blocker(sePageNo);
        sePageNo->setRange(1, count);
        sePageNo->setValue(CurrentPage());
    }
}

void TfPrint::ShowZoom()
{
    switch (m_zoomMode) {
    case TQmZoomMode::PageWidth:
        RVPP->SetZoomMode(TQmPageView::FitToWidth);
        cbZoom->setEditText(PageWidthText);
        break;
    case TQmZoomMode::WholePage:
        RVPP->SetZoomMode(TQmPageView::FitInView);
        cbZoom->setEditText(WholePageText);
        break;
    case TQmZoomMode::Percent:
        // Example: 75 percent sets a factor of 0.75. In this mode the box keeps its text as typed.
        RVPP->SetZoomFactor(m_zoomPercent / 100.0);
        break;
    }
}

void TfPrint::ApplyZoom()
{
    if (m_applyingZoom)
        return;
    m_applyingZoom = true;
    if (!ParseZoomText(cbZoom->currentText(), m_zoomMode, m_zoomPercent)) {
        // The zoom stays, and so the box shows it again.
        cbZoom->setEditText(
            m_zoomMode == TQmZoomMode::Percent
                ? QString::number(m_zoomPercent) + QLatin1Char('%')
                : (m_zoomMode == TQmZoomMode::PageWidth ? PageWidthText : WholePageText));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Предварительный просмотр"),
                        QStringLiteral("Пожалуйста, введите число от 10 до 500"), QMessageBox::Ok,
                        this);
        QmMessagePresenter().Present(box, nullptr);
    }
    ShowZoom();
    RVPP->setFocus();
    m_applyingZoom = false;
}

void TfPrint::GoToPage(int PageNo)
{
    // The view settles the page, and UpdateControls then shows the number it took.
    RVPP->SetCurrentPage(PageNo);
    UpdateControls();
}

void TfPrint::PageBoxChanged()
{
    // The box's text, its last valid value and the page count go to PageOfPageBox, which picks the
    // page.
    GoToPage(PageOfPageBox(sePageNo->text(), sePageNo->value(), PageCount()));
}

void TfPrint::SetOrientation(const QAction* Sender)
{
    // Tag 0 is the portrait action and any other is the landscape one, as set in CreateActions.
    const bool portrait = QmTag(Sender) == 0;
    actOrientationPortrait->setChecked(portrait);
    actOrientationAlbum->setChecked(!portrait);
    QmPrintSettings().SetOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // A new orientation changes every page, so the preview is formatted again from the start.
    FormatPreview(true);
}

void TfPrint::actPrintSetupExecute()
{
    if (TfPageSetup::Execute(QmPrintSettings()) == mrOk)
        FormatPreview(true);
}

bool TfPrint::HasSelection() const
{
    // No selection stream, or an empty one, means there is no selection.
    return m_selection && m_selection->Size() > 0;
}

void TfPrint::actPrintExecute()
{
    // All pages are laid out first, so the dialog's page range ends at the true last page.
    FinishPages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QmPrintSettings().PageLayout());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, PageCount());
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies;
    // Printing the selection is offered only when there is one.
    if (HasSelection())
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

bool TfPrint::PrintTo(QPrinter& Printer)
{
    FinishPages();
    QString error;
    bool ok = false;
    if (Printer.printRange() == QPrinter::Selection && HasSelection()) {
        // The selection is laid out alone, in pages of its own.
        TQmRichDocument selection;
        LoadRVFStream(selection, m_selection, false);
        if (CopyHook())
            CopyHook()(selection.Document());
        TQmPaginator pages(selection.Document());
        pages.Format(QmPrintSettings().PageLayout());
        // The selection has its own decoration, so "&P" shows the selection's page count, not the
        // report's.
        const TQmPageDecoration decoration(QmPrintSettings(), pages.PageCount());
        ok = PrintPagesOn(Printer, pages, 1, pages.PageCount(), decoration, error);
    } else {
        int from = 1;
        int to = PageCount();
        // A from page of 0 means no range was set, and a to page of 0 prints up to the last page.
        // Example: 3 to 5 prints pages 3, 4 and 5.
        if (Printer.printRange() == QPrinter::PageRange && Printer.fromPage() > 0) {
            from = Printer.fromPage();
            to = Printer.toPage() > 0 ? Printer.toPage() : to;
        }
        const TQmPageDecoration decoration(QmPrintSettings(), PageCount());
        ok = PrintPagesOn(Printer, *m_pages, from, to, decoration, error);
    }
    if (!ok)
        ReportFailure(QStringLiteral("Документ не напечатан: ") + error);
    return ok;
}

void TfPrint::actSavePdfExecute()
{
    const QString folder = AppPath + QStringLiteral("Документы");
    // mkpath also succeeds when the folder already exists.
    QDir().mkpath(folder);
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить в PDF"),
                                                    folder + QStringLiteral("/Документ.pdf"),
                                                    QStringLiteral("Документ PDF (*.pdf)"));
    if (fileName.isEmpty())
        return;
    // Example: "report" becomes "report.pdf", while "report.PDF" stays as it is.
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".pdf");
    SavePdf(fileName);
}

bool TfPrint::SavePdf(const QString& FileName)
{
    FinishPages();
    QString error;
    const TQmPageDecoration decoration(QmPrintSettings(), PageCount());
    // All pages go into the file, and the decoration counts all of them.
    if (SavePagesAsPdf(FileName, *m_pages, decoration, error))
        return true;
    ReportFailure(QStringLiteral("Файл PDF не сохранён: ") + QDir::toNativeSeparators(FileName) +
                  CRLF + error);
    return false;
}

void TfPrint::ReportFailure(const QString& Text)
{
    // With a logger, the text is written to its file and shown at the program's error level.
    // Without one, it appears only in a message box.
    if (Logger)
        Logger->LogTo(Text, ErrorLevel, ltFile | ltMessageBox);
    else
        QmDialog.Show(Text, mtError, mbOK);
}
