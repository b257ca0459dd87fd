#include "app/profiles/ufGroupParams.h"

#include "app/profiles/ufProfilesCommon.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfGroupParams::TfGroupParams(QWidget* Parent) : TfQmDialog(Parent)
{
    setObjectName(QStringLiteral("fGroupParams"));
    QWidget* client = ClientArea();
    lblTitle = new QLabel(QStringLiteral("Название"), client);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    eTitle = new QLineEdit(client);
    eTitle->setObjectName(QStringLiteral("eTitle"));
    lblTitle->setBuddy(eTitle);
    chkCopyProfiles = new QCheckBox(client);
    chkCopyProfiles->setObjectName(QStringLiteral("chkCopyProfiles"));
    cbGroups = new QComboBox(client);
    cbGroups->setObjectName(QStringLiteral("cbGroups"));
    cbGroups->setEditable(false);
    cbGroups->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    auto* layout = new QVBoxLayout(client);
    layout->addWidget(lblTitle);
    layout->addWidget(eTitle);
    layout->addSpacing(8);
    layout->addWidget(chkCopyProfiles);
    layout->addWidget(cbGroups);
    layout->addStretch(1);

    setTabOrder(eTitle, chkCopyProfiles);
    setTabOrder(chkCopyProfiles, cbGroups);
    setTabOrder(cbGroups, btnOK);
    setTabOrder(btnOK, btnCancel);

    // OK ends the dialog only once SaveForm has accepted the input: a result
    // set before a failure's message box would close the dialog while the box
    // is open.
    SetButtonModalResult(btnOK, mrNone);
    connect(eTitle, &QLineEdit::textChanged, this, [this] { UpdateOKEnabled(); });
    connect(chkCopyProfiles, &QCheckBox::toggled, this,
            [this](bool Checked) { cbGroups->setVisible(Checked); });
}

TfGroupParams::~TfGroupParams() = default;

int TfGroupParams::Execute(TQmGroup* Group, TQmGroupList* Groups)
{
    return ExecuteDialog<TfGroupParams>([&](TfGroupParams& Dialog) {
        Dialog.Group = Group;
        Dialog.Groups = Groups;
        Dialog.Object = Group;
    });
}

void TfGroupParams::LoadForm()
{
    setWindowTitle(RawTerm(QStringLiteral("Group")));
    chkCopyProfiles->setText(QStringLiteral("Скопировать ") +
                             RawTerm(QStringLiteral("Profiles_low")) + QStringLiteral(" из ") +
                             RawTerm(QStringLiteral("Group2_hi")));
    cbGroups->setVisible(chkCopyProfiles->isChecked());
    cbGroups->clear();
    if (Groups) {
        for (TQmGroup* other : *Groups) {
            if (other != Group)
                cbGroups->addItem(other->GetAsString(KeyTitle),
                                  QVariant::fromValue(static_cast<void*>(other)));
        }
    }
    cbGroups->setCurrentIndex(-1);
    eTitle->setText(Group->GetAsString(KeyTitle));
    TfQmDialog::LoadForm();
}

void TfGroupParams::UpdateOKEnabled()
{
    btnOK->setEnabled(!eTitle->text().trimmed().isEmpty());
}

void TfGroupParams::SaveForm()
{
    // The identifier comes first: when it cannot be drawn (GenId has said
    // why) the group stays as it was and the dialog open.
    if (Group->GetAsString(KeyId).isEmpty()) {
        try {
            Group->SetAsInteger(KeyId, GenId(QStringLiteral("GEN_D_GROUP_ID")));
        } catch (const EQmError&) {
            return;
        }
    }
    Group->SetAsString(KeyTitle, eTitle->text());
    if (chkCopyProfiles->isChecked() && cbGroups->currentIndex() >= 0)
        CopyProfilesFrom(static_cast<TQmGroup*>(cbGroups->currentData().value<void*>()));
    SetModalResult(mrOk);
}

void TfGroupParams::CopyProfilesFrom(TQmGroup* Source)
{
    // The source's children are read into a group of their own: the source's
    // list may already hold them, and reading appends.
    TQmGroup source;
    source.SetAsString(KeyId, Source->GetAsString(KeyId));
    source.SetAsBoolean(KeyReadProfiles, true);
    TDBGroupReadCmd::Execute(&source);
    for (TQmProfile* child : source.Profiles) {
        if (Group->Profiles.FindByValue(KeyId, child->GetAsString(KeyId)))
            continue;
        auto copy = std::make_unique<TQmProfile>();
        copy->Assign(*child);
        // The same stored child, linked to one group more: its row is saved
        // only while it is what was just read.
        copy->StoredRow = child->StoredRow;
        copy->SetAsString(KeyGroupId, Group->GetAsString(KeyId));
        Group->Profiles.Add(std::move(copy));
        Group->SetAsBoolean(KeySaveProfiles, true);
    }
}
