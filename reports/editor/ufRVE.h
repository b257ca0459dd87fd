#pragma once

// The document window (module ufRVE): "Редактор", a window filled by the
// editor frame, in which a teacher reads, edits, previews and prints a
// generated document. The window writes nothing back into the caller's
// stream: the document stays as generated unless it is saved to a file or
// printed.

#include "foundation/widgets/ufQmForm.h"

class TQmMemoryStream;
class TfrmRVE;

class TfRVE : public TfQmForm
{
    Q_OBJECT

public:
    // Creates the window without owner on the document held in Stream (the
    // caller keeps and frees it), fills the work area of the screen with it
    // maximised, shows it modally, frees it and returns the modal result.
    static int Execute(TQmMemoryStream* Stream);
    // Makes this window the program's document presenter (the program's
    // start calls it): generated documents then open here.
    static void InstallAsPresenter();

    explicit TfRVE(TQmMemoryStream* Stream);
    ~TfRVE() override;

    TfrmRVE* frmRVE = nullptr;

protected:
    // "Save as" starts in the folder "Документы" of the application folder;
    // the timer brings the window to the front once it is on the screen.
    void FormCreate() override;
    void tmrTimer() override;
    // Closing while the document has changes not saved to a file asks
    // "Сохранить изменения?": Yes saves it as a file first (the window
    // stays when that is cancelled), No closes, Cancel stays.
    void FormClose(TCloseAction& Action) override;
    void UpdateActions() override;

private:
    TQmMemoryStream* m_stream;
};
