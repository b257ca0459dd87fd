#pragma once

// The print preview (module ufPrint): a modal, maximised window that shows a
// document page by page with zoom and page navigation, switches the page
// orientation, opens the page set-up, prints the pages and saves them as a
// PDF file. It keeps its own hidden copy of the document, loaded from the
// caller's stream at every formatting and never written back; the header
// and footer of the print settings are drawn on every page, on screen, on
// paper and in the PDF alike. A long document shows its first pages at once
// while the rest are laid out in the background, the page count growing;
// printing, saving as PDF and going to the last page wait for all of them.

#include "foundation/widgets/ufQmForm.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichPages.h"
#include "reports/preview/ufPrintPages.h"

#include <QList>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolBar;
class TQmMemoryStream;
class TQmPageView;

// Prepares a preview's copy of a document after it is loaded and before it
// is laid out in pages (none at first). The copy is what the screen, the
// printer and the PDF show; the caller's document never sees the change.
using TQmPrintCopyHook = std::function<void(QTextDocument& Copy)>;
// Installs Hook and returns the one in place before.
TQmPrintCopyHook SetPrintCopyHook(TQmPrintCopyHook Hook);

class TfPrint : public TfQmForm
{
    Q_OBJECT

public:
    // Creates the preview without owner on the document held in Stream (and
    // the editor's selection in Selection, when there is one), shows it
    // modally, frees it and returns the modal result. The streams stay the
    // caller's; they are only read.
    static int Execute(TQmMemoryStream* Stream, TQmMemoryStream* Selection = nullptr);

    explicit TfPrint(TQmMemoryStream* Stream, TQmMemoryStream* Selection = nullptr);
    ~TfPrint() override;

    // Formats the pages, then centres the window in the work area and
    // maximises it.
    void LoadForm() override;
    // Runs the action the shortcut table binds to the key for this window;
    // nothing else (Ctrl+W does not close the preview).
    bool FormKeyDown(QKeyEvent* Key) override;

    // Loads the copy from the stream and lays out its first pages in pages
    // of the print settings (the rest follow in the background); with
    // RefreshControls then UpdateControls and ApplyZoom.
    void FormatPreview(bool RefreshControls);
    // Lays out every page that is still to come.
    void FinishPages();
    bool PagesFinished() const;
    // Refreshes the actions (UpdateActions), shows the page count and the
    // page shown.
    void UpdateControls();
    // Applies the zoom box's text; a text that is no zoom gives a warning
    // and keeps the zoom. The pages take the focus.
    void ApplyZoom();
    // Shows page PageNo (kept within the pages), then UpdateControls.
    void GoToPage(int PageNo);

    // The pages laid out so far (all of them once PagesFinished).
    int PageCount() const;
    int CurrentPage() const;

    // Prints on Printer as its print range says (all pages, pages from-to or
    // the selection); failures are shown and logged. The printer comes from
    // the print dialog; tests give one that prints to a file.
    bool PrintTo(QPrinter& Printer);
    // Saves every page as a PDF file; failures are shown and logged.
    bool SavePdf(const QString& FileName);

    // The actions of the window, as the shortcut table names them.
    QList<QAction*> Actions;

protected:
    // Navigation enabled for the page shown; the orientation of the print
    // settings checked.
    void UpdateActions() override;

private:
    void CreateActions();
    void CreateToolBar();
    QAction* NewAction(const char* Name, const QString& Caption, const QString& Hint,
                       const QString& Icon, int Tag = 0);

    void actPrintExecute();
    void actSavePdfExecute();
    void actPrintSetupExecute();
    void SetOrientation(const QAction* Sender);
    void PageBoxChanged();
    void ShowZoom();
    bool HasSelection() const;
    void ReportFailure(const QString& Text);
    // Lays out more pages for about Ms milliseconds (at least one page).
    void LayOutFor(int Ms);
    void LayOutInBackground();
    void PagesGrew();

    TQmMemoryStream* m_stream;
    TQmMemoryStream* m_selection;
    // The hidden copy of the document and its pages.
    std::unique_ptr<TQmRichDocument> m_copy;
    std::unique_ptr<TQmPaginator> m_pages;
    std::unique_ptr<TQmPageDecoration> m_decoration;
    QTimer* m_layoutTimer = nullptr;

    QToolBar* tbPreview = nullptr;
    TQmPageView* RVPP = nullptr;
    QComboBox* cbZoom = nullptr;
    QSpinBox* sePageNo = nullptr;
    QLabel* lblPages = nullptr;
    QPushButton* btnExit = nullptr;
    QAction* actPrint = nullptr;
    QAction* actSavePdf = nullptr;
    QAction* actPrintSetup = nullptr;
    QAction* actOrientationPortrait = nullptr;
    QAction* actOrientationAlbum = nullptr;
    QAction* actFirst = nullptr;
    QAction* actPrior = nullptr;
    QAction* actNext = nullptr;
    QAction* actLast = nullptr;
    QAction* actHelp = nullptr;

    TQmZoomMode m_zoomMode = TQmZoomMode::Percent;
    int m_zoomPercent = 100;
    bool m_applyingZoom = false;
};
