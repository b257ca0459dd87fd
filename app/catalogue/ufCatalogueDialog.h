#pragma once

// What the catalogue dialogs with a rich-text field share: the editor frame
// frmRVE bound to one of the object's "RV_" streams, so the edited document
// is in the object when the dialog returns. Enter goes to the editor (no
// default button); the editing shortcuts work from every control but the
// text boxes, which keep their own editing keys; closing with a changed
// document asks "Сохранить изменения?" (Yes presses an enabled OK, No
// presses Cancel, Cancel keeps the dialog open); the frame lets go of the
// shared editing actions when the dialog goes.

#include "foundation/widgets/ufQmDialog.h"

class QLabel;
class TQmMemoryStream;
class TfrmRVE;

class TfCatalogueDialog : public TfQmDialog
{
    Q_OBJECT

public:
    explicit TfCatalogueDialog(QWidget* Parent = nullptr);
    ~TfCatalogueDialog() override;

    // The size the dialogs with an editor open in: the editor's toolbars
    // need the width.
    static constexpr int DialogWidth = 720;
    static constexpr int DialogHeight = 560;

    TfrmRVE* frmRVE = nullptr;

    // Ctrl+Enter presses OK; then the keys of the editing actions.
    bool FormKeyDown(QKeyEvent* Key) override;

protected:
    void FormClose(TCloseAction& Action) override;
    // Whether the close question must be asked although the shown document
    // is unchanged (a task with another tab changed).
    virtual bool ChangedElsewhere() const { return false; }

    // The stream of Key of the edited object, attached empty when it holds
    // none.
    TQmMemoryStream* StreamOf(const QString& Key) const;
    // Shows the stream of Key in the editor, as not changed. A stream that
    // holds no document shows PlainText (a title stored without its rich
    // text) instead.
    void LoadStream(const QString& Key, const QString& PlainText = QString());
    // Writes the editor into the stream it shows; the document's text on one
    // line.
    QString SaveStream();
};

class QPlainTextEdit;

// A title and a comment: the dialogs of a section and of a quality. The title
// is stored on one line (every line break becomes a blank); OK needs a title
// that is not blank; Esc cancels at once.
class TfTitleParams : public TfCatalogueDialog
{
    Q_OBJECT

public:
    // CaptionKey: the term of the window caption.
    explicit TfTitleParams(const QString& CaptionKey, QWidget* Parent = nullptr);
    ~TfTitleParams() override;

    void LoadForm() override;
    void SaveForm() override;
    void UpdateOKEnabled() override;
    bool FormKeyDown(QKeyEvent* Key) override;

    QLabel* lblTitle = nullptr;
    QPlainTextEdit* eTitle = nullptr;
    QLabel* lblComment = nullptr;

private:
    QString m_captionKey;
};

// Text with every line break (CR LF, LF or CR) replaced by one blank.
QString OneLineTitle(const QString& Text);
