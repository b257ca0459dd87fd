#include "foundation/widgets/ufQmDialog.h"

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "platform/desktop/QmDesktop.h"

#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QSize ButtonSize(75, 32);

bool IsEnterKey(const QKeyEvent* Key)
{
    return Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
}

// The selection of Edit shrinks to nothing at its start.
void CollapseSelection(QLineEdit* Edit)
{
    if (Edit && Edit->hasSelectedText())
        Edit->setCursorPosition(Edit->selectionStart());
}

template <class TTextEdit> void CollapseSelection(TTextEdit* Edit)
{
    QTextCursor cursor = Edit->textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.setPosition(cursor.selectionStart());
    Edit->setTextCursor(cursor);
}

} // namespace

TfQmDialog::TfQmDialog(QWidget* Parent) : TfQmForm(Parent, Qt::Dialog)
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("pnlClient"));

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setFixedSize(ButtonSize);
    btnCancel = new QPushButton(QStringLiteral("От&мена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFixedSize(ButtonSize);
    SetDefaultButton(btnOK);
    SetCancelButton(btnCancel);

    // OK sets the modal result before its click handler runs.
    SetButtonModalResult(btnOK, mrOk);
    SetButtonModalResult(btnCancel, mrCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (!RunOperation([this] { btnOKClick(); }))
            SetModalResult(mrNone); // a failed save never ends as OK
    });

    // OK keeps to the bottom-left corner, Cancel to the bottom-right one.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_client, 1);
    root->addLayout(buttons);

    resize(DefaultWidth, 1);
}

TfQmDialog::~TfQmDialog() = default;

void TfQmDialog::LoadForm()
{
    tmr->start();
}

void TfQmDialog::SaveForm() {}

void TfQmDialog::UpdateOKEnabled()
{
    btnOK->setEnabled(true);
}

void TfQmDialog::btnOKClick()
{
    SaveForm();
}

void TfQmDialog::FormCreate()
{
    UpdateOKEnabled();
    if (layout())
        layout()->activate();
    resize(width(), qMax(height(), sizeHint().height()));
    // The buttons were made before the descendant's controls, so they come
    // first in the focus ring: the focus starts at the first control after
    // them instead, unless the descendant chose one.
    if (!focusWidget()) {
        for (QWidget* w = btnCancel->nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
                w->isVisibleTo(this)) {
                w->setFocus();
                break;
            }
    }
    CenterInRect(this, QmWorkArea());
}

void TfQmDialog::tmrTimer()
{
    tmr->stop();
    QWidget* focused = focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focused))
        CollapseSelection(line);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(focused))
        CollapseSelection(spin->findChild<QLineEdit*>());
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(focused))
        CollapseSelection(memo);
    else if (auto* rich = qobject_cast<QTextEdit*>(focused))
        CollapseSelection(rich);
}

bool TfQmDialog::FormKeyDown(QKeyEvent* Key)
{
    const Qt::KeyboardModifiers mods = Key->modifiers() & ~Qt::KeypadModifier;
    if (IsEnterKey(Key) && mods == Qt::ControlModifier) {
        if (btnOK->isEnabled() && btnOK->isVisible())
            btnOK->click();
        return true;
    }
    return false;
}

void TfQmDialog::keyPressEvent(QKeyEvent* Event)
{
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    QPushButton* target = nullptr;
    if (IsEnterKey(Event) && mods == Qt::NoModifier) {
        // A focused button takes Enter itself; otherwise the default button.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        target = focused && isAncestorOf(focused) ? focused : m_defaultButton;
    } else if (Event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        target = m_cancelButton;
    } else {
        TfQmForm::keyPressEvent(Event);
        return;
    }
    if (!target || !target->isVisible()) {
        Event->ignore();
        return;
    }
    if (target->isEnabled())
        target->click();
    Event->accept();
}

void TfQmDialog::SetDefaultButton(QPushButton* Button)
{
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = Button;
    if (m_defaultButton) {
        // Enter is handled here: the button's own automatic default handling
        // is meant for QDialog and would lose the mark on leaving the focus.
        m_defaultButton->setAutoDefault(false);
        m_defaultButton->setDefault(true);
    }
}

void TfQmDialog::SetCancelButton(QPushButton* Button)
{
    m_cancelButton = Button;
}
