#include "app/results/ufCheckSecretKey.h"

#include "foundation/uDBObjectsGroups.h"
#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsSecret.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmGlobalsDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The stored password may hold at most this many characters.
constexpr int SecretKeyLength = 10;

} // namespace

TfCheckSecretKey::TfCheckSecretKey(QWidget* Parent) : TfQmDialog(Parent)
{
    setObjectName(QStringLiteral("fCheckSecretKey"));
    setWindowTitle(QStringLiteral("Получение доступа к результатам"));

    lblSecretKey = new QLabel(QStringLiteral("Для продолжения введите пароль:"), ClientArea());
    lblSecretKey->setObjectName(QStringLiteral("lblSecretKey"));
    eSecretKey = new QLineEdit(ClientArea());
    eSecretKey->setObjectName(QStringLiteral("eSecretKey"));
    eSecretKey->setMaxLength(SecretKeyLength);
    eSecretKey->setEchoMode(QLineEdit::Password);
    lblSecretKey->setBuddy(eSecretKey);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(lblSecretKey);
    layout->addWidget(eSecretKey);
    layout->addStretch(1);

    // Only a right password ends the dialog as OK: OK sets no result itself.
    SetButtonModalResult(btnOK, mrNone);
    resize(320, 1);
}

TfCheckSecretKey::~TfCheckSecretKey() = default;

int TfCheckSecretKey::Execute(TQmProfile* Profile)
{
    return ExecuteDialog<TfCheckSecretKey>(
        [Profile](TfCheckSecretKey& Dialog) { Dialog.Profile = Profile; });
}

void TfCheckSecretKey::btnOKClick()
{
    // A password changed meanwhile counts. When the child cannot be read (the
    // command has said why), nothing is opened.
    if (!Profile || !TDBProfileReadCmd::Execute(Profile))
        return;
    if (SecretKeyMatches(Profile->GetAsString(KeySecretKey), eSecretKey->text())) {
        SetModalResult(mrOk);
        return;
    }
    QmDialog.Show(QStringLiteral("Пароль не верен. Спросите пароль у руководителя."), mtWarning,
                  mbOK, 0, QString(), false, 0, true);
}
