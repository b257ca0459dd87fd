/*
 * Builds and runs the dialog of a task's answer. The constructor places the base dialog's
 * rich-text editor above a row with the mark box, followed by a hidden description box. LoadForm
 * fills these controls from the answer, and SaveForm writes them back into it. FormKeyDown lets a
 * Ctrl+Alt digit set the mark from any control. Execute binds the answer and runs the dialog.
 */
#include "app/catalogue/ufQuestAnswerParams.h"

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "reports/dialogs/frRcmBound.h"
#include "reports/editor/ufrmRVE.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfQuestAnswerParams::TfQuestAnswerParams(QWidget* Parent) : TfCatalogueDialog(Parent)
{
    setObjectName(QStringLiteral("fQuestAnswerParams"));
    // With no cancel button set, Esc is bound to no button.
    SetCancelButton(nullptr);
    QWidget* client = ClientArea();
    lblMark = new QLabel(client);
    lblMark->setObjectName(QStringLiteral("lblMark"));
    eMark = new TQmDecimalSpinEdit(client);
    eMark->setObjectName(QStringLiteral("eMark"));
    lblMark->setBuddy(eMark);
    lblDesc = new QLabel(QStringLiteral("Что означает ответ, комментарий"), client);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    eDesc = new QPlainTextEdit(client);
    eDesc->setObjectName(QStringLiteral("eDesc"));
    lblDesc->hide();
    eDesc->hide();

    auto* mark = new QHBoxLayout;
    mark->addWidget(lblMark);
    mark->addWidget(eMark);
    mark->addStretch(1);
    auto* layout = new QVBoxLayout(client);
    // The editor takes all the spare height with stretch 1, while the mark row and the description
    // keep their natural size.
    layout->addWidget(frmRVE, 1);
    layout->addLayout(mark);
    layout->addWidget(lblDesc);
    layout->addWidget(eDesc);
    setTabOrder(frmRVE, eMark);
    resize(DialogWidth, DialogHeight - 160);
}

TfQuestAnswerParams::~TfQuestAnswerParams() = default;

int TfQuestAnswerParams::Execute(TQmQuestAnswer* Answer)
{
    return TfQmDialog::Execute<TfQuestAnswerParams>(Answer);
}

void TfQuestAnswerParams::LoadForm()
{
    setWindowTitle(Term(QStringLiteral("QuestAnswer")));
    lblMark->setText(Term(QStringLiteral("QuestAnswer4_low"), QStringLiteral("Баллов за ")));
    eDesc->setPlainText(Object->GetAsString(KeyDescription));
    eMark->setValue(Object->GetAsFloat(KeyMark));
    // The rich text is loaded from the answer's KeyRvTitle stream, with the current title passed
    // alongside it. The base LoadForm runs last, after every field is filled.
    LoadStream(KeyRvTitle, Object->GetAsString(KeyTitle));
    TfCatalogueDialog::LoadForm();
}

void TfQuestAnswerParams::SaveForm()
{
    // SaveStream yields the document's text, and that text becomes the answer's title.
    Object->SetAsString(KeyTitle, SaveStream());
    Object->SetAsString(KeyDescription, eDesc->toPlainText());
    Object->SetAsFloat(KeyMark, eMark->value());
}

bool TfQuestAnswerParams::FormKeyDown(QKeyEvent* Key)
{
    // The digit keys of the main block with exactly Ctrl and Alt held.
    const bool keypad = Key->modifiers() & Qt::KeypadModifier;
    // The keypad flag is stripped, so the comparison sees only Ctrl, Alt, Shift and Meta. Keypad
    // digits are rejected by the separate keypad test.
    const Qt::KeyboardModifiers mods = Key->modifiers() & ~Qt::KeypadModifier;
    if (!keypad && mods == (Qt::ControlModifier | Qt::AltModifier) && Key->key() >= Qt::Key_0 &&
        Key->key() <= Qt::Key_9) {
        // Qt::Key_0 to Qt::Key_9 are consecutive codes, so the difference is the digit itself:
        // Ctrl+Alt+7 sets the mark to 7. Focus then moves to the mark box, and the key is
        // consumed.
        eMark->setValue(Key->key() - Qt::Key_0);
        eMark->setFocus();
        return true;
    }
    // Every other key falls through to the base dialog's handling.
    return TfCatalogueDialog::FormKeyDown(Key);
}
