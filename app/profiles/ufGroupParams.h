#pragma once

// The group dialog of the profiles tab: the group's title and, on request,
// the children of another group made members of this one. Nothing is written
// to the database here but the drawing of a new group's identifier; the
// caller saves the group (with SAVE_PROFILES its copied children are linked).

#include "foundation/widgets/ufQmDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TQmGroup;
class TQmGroupList;

class TfGroupParams : public TfQmDialog
{
    Q_OBJECT

public:
    explicit TfGroupParams(QWidget* Parent = nullptr);
    ~TfGroupParams() override;

    // The edited group and the list of all groups; both borrowed.
    TQmGroup* Group = nullptr;
    TQmGroupList* Groups = nullptr;

    // On mrOk the group holds the new title, has an "ID" and may hold copied
    // children (SAVE_PROFILES set).
    static int Execute(TQmGroup* Group, TQmGroupList* Groups);

    // Captions from the terms; the other groups in cbGroups; the title.
    void LoadForm() override;
    // OK only with a title that is not blank.
    void UpdateOKEnabled() override;
    // The title as typed; a new group's "ID" drawn; the chosen group's
    // children that this group lacks appended as copies keeping their "ID".
    // A failed drawing keeps the dialog open with the group unchanged.
    void SaveForm() override;

    QLabel* lblTitle = nullptr;
    QLineEdit* eTitle = nullptr;
    QCheckBox* chkCopyProfiles = nullptr;
    QComboBox* cbGroups = nullptr;

private:
    void CopyProfilesFrom(TQmGroup* Source);
};
