// The ruler of the editor frame: the button that shows and hides it.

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
}

void TfrmRVE::btnShowRulerToggled(bool Checked)
{
    Q_UNUSED(Checked);
}

void TfrmRVE::HideRuler()
{
    btnShowRuler->setChecked(false);
}
