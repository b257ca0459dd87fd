// The ruler of the editor frame: the button that shows and hides it.

#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRuler.h"
#include "reports/editor/ufrmRVE.h"

#include <QAction>
#include <QToolBar>

void TfrmRVE::CreateRulerButton()
{
    btnShowRuler = new QAction(QStringLiteral("Линейка"), this);
    btnShowRuler->setObjectName(QStringLiteral("btnShowRuler"));
    btnShowRuler->setCheckable(true);
    btnShowRuler->setChecked(true);
    btnShowRuler->setStatusTip(QStringLiteral("Показать или скрыть линейку"));
    connect(btnShowRuler, &QAction::toggled, this, &TfrmRVE::btnShowRulerToggled);
    tbMain->addSeparator();
    tbMain->addAction(btnShowRuler);
    btnShowRulerToggled(true);
}

void TfrmRVE::btnShowRulerToggled(bool Checked)
{
    // A hidden ruler lets go of the editor (it follows nothing then).
    rvr->SetEditor(Checked ? rve : nullptr);
    rvr->setVisible(Checked);
}

void TfrmRVE::HideRuler()
{
    btnShowRuler->setChecked(false);
}
