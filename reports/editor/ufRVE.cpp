/*
 * Shows a generated document in a modal, maximised window built around the editor frame. Execute
 * creates the window, loads the stream into the frame before showing it, and frees the window when
 * the modal loop ends; InstallAsPresenter routes the program's documents to Execute. On creation
 * the shared action module's save folder is set inside the application folder, and a timer that
 * stops on its first tick brings the window forward; closing a changed document asks to save it.
 */
#include "reports/editor/ufRVE.h"

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "platform/desktop/QmDesktop.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/uQmDocumentPresenter.h"

#include <QTimer>
#include <QVBoxLayout>
#include <memory>

int TfRVE::Execute(TQmMemoryStream* Stream)
{
    auto form = std::make_unique<TfRVE>(Stream);
    form->frmRVE->LoadFromStream(Stream);
    form->setGeometry(QmWorkArea());
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
    return form->ShowModal();
}

void TfRVE::InstallAsPresenter()
{
    SetQmDocumentPresenter([](TQmMemoryStream& Stream) { Execute(&Stream); });
}

TfRVE::TfRVE(TQmMemoryStream* Stream) : m_stream(Stream)
{
    setObjectName(QStringLiteral("fRVE"));
    setWindowTitle(QStringLiteral("Редактор"));
    setMinimumSize(799, 550);
    frmRVE = new TfrmRVE(this);
    // Opening a file over a changed document asks first.
    frmRVE->Editor()->setProperty(TdmQmRvActions::AskToSaveProperty, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frmRVE);
}

TfRVE::~TfRVE()
{
    // Detaches the shared action module from this frame's editor while both still exist.
    frmRVE->UnbindActions();
}

void TfRVE::FormCreate()
{
    if (dmQmRvActions)
        dmQmRvActions->SaveFolder = AppPath + QStringLiteral("Документы");
    tmr->start();
}

void TfRVE::FormClose(TCloseAction& Action)
{
    QTextDocument* doc = frmRVE->Editor()->document();
    if (!doc->isModified())
        return;
    const int answer = QmDialog.Show(QStringLiteral("Сохранить изменения?"), mtConfirmation,
                                     mbYes | mbNo | mbCancel);
    // Yes also keeps the window open when there is no action module.
    if (answer == mrCancel ||
        (answer == mrYes && !(dmQmRvActions && dmQmRvActions->SaveAsDialog())))
        Action = caNone;
}

void TfRVE::tmrTimer()
{
    tmr->stop();
    raise();
    activateWindow();
}

void TfRVE::UpdateActions()
{
    if (dmQmRvActions)
        dmQmRvActions->UpdateActions();
}
