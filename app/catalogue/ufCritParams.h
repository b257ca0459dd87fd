#pragma once

// The dialog of a criterion: its title, its comment, and the mark bound and
// direction at which its recommendation is given.

#include "app/catalogue/ufCatalogueDialog.h"

class QLineEdit;
class TFrmBound;
class TQmCrit;

class TfCritParams : public TfCatalogueDialog
{
    Q_OBJECT

public:
    explicit TfCritParams(QWidget* Parent = nullptr);
    ~TfCritParams() override;

    // On mrOk the criterion holds the new title, comment, bound and
    // direction; the caller saves it.
    static int Execute(TQmCrit* Crit);

    void LoadForm() override;
    // "RECOM_DIRECT": 0 below, 1 above, -1 when no direction is chosen.
    void SaveForm() override;
    // OK needs a title that is not blank.
    void UpdateOKEnabled() override;

    QLabel* lblTitle = nullptr;
    QLineEdit* eTitle = nullptr;
    QLabel* lblComment = nullptr;
    TFrmBound* FrmBound = nullptr;
};
