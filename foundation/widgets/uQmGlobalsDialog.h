#pragma once

// The one message box of the program and the presenter that shows it. Part of
// the module uQmGlobals (the log and the box types are in
// foundation/uQmGlobalsLog.h).

#include "foundation/uQmGlobalsLog.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QCheckBox;
class QMessageBox;
class QObject;
class QTimer;
class TQmDialog;

// Shows message boxes. The program's presenter runs the box modally; tests
// install one that records what would have been shown and answers for the
// user, so no test ever blocks on a modal box.
class TQmMessagePresenter
{
public:
    virtual ~TQmMessagePresenter() = default;
    // Shows Box modally and returns the modal result of the button pressed
    // (mrCancel for the close box or a countdown). Dialog is the TQmDialog that
    // built the box, or nullptr for the plain boxes of the log.
    virtual int Present(QMessageBox& Box, TQmDialog* Dialog) = 0;
};

TQmMessagePresenter& QmMessagePresenter();

// The program ends at once (a logout or Ctrl+C): every modal window and box
// on the screen is hidden now, which ends its modal loop as its close button
// would, and none is shown modally any more: the program's presenter and
// TfQmForm::ShowModal then give mrCancel at once. There is no way back.
void EndModalWindows();
bool ModalWindowsEnded();
// Installs Presenter (borrowed; nullptr restores the program's own) and returns
// the previous one (nullptr when it was the program's own).
TQmMessagePresenter* SetQmMessagePresenter(TQmMessagePresenter* Presenter);

// The modal result a button of a box stands for (set on every button the
// program puts on a box).
int QmButtonModalResult(const QObject* Button);

// The boxes of the core (the log's and QmMessageDlg) as the program shows
// them: through QmDialog and the message presenter. InitQmGlobalsWindows
// installs it.
TQmBoxPresenter& QmBoxPresenter();

// The one message box of the program: a standard message box with Russian
// captions that can carry a check box, close itself after a countdown and
// open at the mouse pointer.
class TQmDialog
{
public:
    TQmDialog();
    ~TQmDialog();

    // Shows the box modally and returns the modal result of the button pressed.
    // HelpCtx is accepted and not used; an empty CheckCaption means no check
    // box; CountdownSec 0 means no countdown.
    int Show(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0,
             const QString& CheckCaption = QString(), bool CheckState = false, int CountdownSec = 0,
             bool AtCursor = false);

    // The box while it is shown, and its check box (or nullptr).
    QMessageBox* Form = nullptr;
    QCheckBox* CheckBox = nullptr;
    int SecondsLeft = 0;
    QString CheckCaption;
    QString FormCaption;
    // The state of the check box when the box closed (false without one).
    bool CheckBoxState = false;

    // One step of the countdown (run by the box's timer every second, and once
    // when the box opens): shows the seconds left in the check box caption or
    // else the box caption, and closes the box with mrCancel at 0.
    void CountdownTick();

    // Caption of a box by its type.
    static QString CaptionOf(TMsgDlgType DlgType);
    // Top-left corner of a box of Size centred on Cursor and kept inside WorkArea.
    static QPoint PlaceAtCursor(const QSize& Size, const QPoint& Cursor, const QRect& WorkArea);

private:
    std::unique_ptr<QTimer> m_timer;
};

// The message box instance of the program.
extern TQmDialog QmDialog;

// Msg in an information box with one OK button, opened at the mouse pointer.
void ShowInformationAtCursor(const QString& Msg);
