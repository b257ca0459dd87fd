#pragma once

// The base of every parameter dialog: a form with OK at the bottom left and
// Cancel at the bottom right. The dialog fills its controls from the edited
// object when shown (LoadForm), writes them back on OK (SaveForm, which may
// keep the dialog open by setting the modal result back to mrNone), enables
// OK only while the input is valid (UpdateOKEnabled, called by descendants at
// creation and after every change of an input control). Enter presses OK,
// Ctrl+Enter presses an enabled OK from any control, Esc presses Cancel;
// Ctrl+W does nothing here.
//
// A dialog is opened through a class-level Execute that creates it without
// owner, gives it the borrowed objects, shows it modally, frees it and
// returns the modal result; the caller saves the object when it is mrOk.

#include "foundation/widgets/ufQmForm.h"

#include <memory>
#include <utility>

class QPushButton;
class TQmObject;

class TfQmDialog : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfQmDialog(QWidget* Parent = nullptr);
    ~TfQmDialog() override;

    // Width of a dialog when it opens, in pixels.
    static constexpr int DefaultWidth = 440;

    // The edited object: borrowed, the caller owns it.
    TQmObject* Object = nullptr;

    // Starts tmr, which takes the selection out of the focused edit box once
    // the dialog is on the screen. Descendants fill their controls and then
    // call this.
    void LoadForm() override;
    // Empty here: descendants write their controls into the object.
    void SaveForm() override;
    // Decides whether OK may be pressed: here it is always enabled.
    virtual void UpdateOKEnabled();
    // Ctrl+Enter presses OK when it is enabled and goes no further either
    // way; no other key is handled (so Ctrl+W does not close a dialog).
    bool FormKeyDown(QKeyEvent* Key) override;

    // Where a dialog puts its controls: the area above the buttons. It has no
    // layout of its own.
    QWidget* ClientArea() const { return m_client; }

    // The button Enter presses (OK at first; nullptr: Enter presses nothing)
    // and the one Esc presses (Cancel at first; nullptr: Esc does nothing).
    void SetDefaultButton(QPushButton* Button);
    void SetCancelButton(QPushButton* Button);
    QPushButton* DefaultButton() const { return m_defaultButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // The class-level Execute of the base: a TDialog (default constructor)
    // for Object.
    template <class TDialog = TfQmDialog> static int Execute(TQmObject* Object)
    {
        return ExecuteDialog<TDialog>([Object](TDialog& Dialog) { Dialog.Object = Object; });
    }

    // Creates a TDialog without owner, lets Setup hand it its borrowed
    // objects, shows it modally, frees it and returns the modal result.
    template <class TDialog, class TSetup> static int ExecuteDialog(TSetup&& Setup)
    {
        auto dialog = std::make_unique<TDialog>();
        std::forward<TSetup>(Setup)(*dialog);
        return dialog->ShowModal();
    }

protected:
    // Calls UpdateOKEnabled, gives the dialog its height, gives the focus to
    // the first control above the buttons (unless the descendant chose one)
    // and centres the dialog in the screen's work area (CenterInRect: the work
    // area's width and height from the screen's top-left corner).
    void FormCreate() override;
    // Stops tmr; when the focused control is a one- or multi-line edit box,
    // its selection shrinks to nothing at the selection's start.
    void tmrTimer() override;
    // The click handler of OK: SaveForm. OK has already set the modal result
    // to mrOk; SaveForm may set it back to mrNone to keep the dialog open.
    virtual void btnOKClick();

    // Enter and Esc that no control took.
    void keyPressEvent(QKeyEvent* Event) override;

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    QWidget* m_client = nullptr;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
