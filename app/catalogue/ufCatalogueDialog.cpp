/*
 * Implements the shared catalogue dialog around the TfrmRVE editor frame, and the
 * title-and-comment dialog built on it. LoadStream fills the frame from one of Object's streams
 * and marks the document unchanged. A subclass's SaveForm calls SaveStream to write the document
 * back. FormClose turns the frame's save question into a press of OK or Cancel. TfTitleParams
 * places a title box above the editor, enables OK from the title's text and stores the title on
 * one line.
 */
#include "app/catalogue/ufCatalogueDialog.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsObject.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/ufrmRVE.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

TfCatalogueDialog::TfCatalogueDialog(QWidget* Parent) : TfQmDialog(Parent)
{
    frmRVE = new TfrmRVE(ClientArea());
    frmRVE->setObjectName(QStringLiteral("frmRVE"));
    SetDefaultButton(nullptr);
}

TfCatalogueDialog::~TfCatalogueDialog()
{
    frmRVE->UnbindActions();
}

bool TfCatalogueDialog::FormKeyDown(QKeyEvent* Key)
{
    // The base dialog's keys come first; only a key it leaves unhandled can reach the editor's
    // actions.
    if (TfQmDialog::FormKeyDown(Key))
        return true;
    // A text box keeps its own keys (copy, paste, undo...): they must not
    // change the document instead.
    QWidget* focused = focusWidget();
    if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused) ||
        qobject_cast<QAbstractSpinBox*>(focused))
        return false;
    // The result is true only when the key is the shortcut of one of the frame's actions.
    return frmRVE->IsActionShortCut(Key);
}

void TfCatalogueDialog::FormClose(TCloseAction& Action)
{
    // Marking the document as modified makes QuerySaveChanges ask its question. This is skipped
    // after OK, because the data has already been saved then.
    if (ChangedElsewhere() && ModalResult() != mrOk)
        frmRVE->Editor()->document()->setModified(true);
    // Any answer other than Yes or No leaves Action as QuerySaveChanges set it.
    const int answer = frmRVE->QuerySaveChanges(Action, ModalResult());
    if (answer == mrYes) {
        // A disabled OK means the input cannot be stored: nothing is saved
        // and the dialog stays open.
        if (!btnOK->isEnabled()) {
            Action = caNone;
            return;
        }
        // Clicking runs the normal OK path, SaveForm included. If that does not end in mrOk, the
        // dialog stays open.
        btnOK->click();
        if (ModalResult() != mrOk)
            Action = caNone;
    } else if (answer == mrNo) {
        btnCancel->click();
    }
}

TQmMemoryStream* TfCatalogueDialog::StreamOf(const QString& Key) const
{
    return Object->Stream(Key);
}

void TfCatalogueDialog::LoadStream(const QString& Key, const QString& PlainText)
{
    TQmMemoryStream* stream = StreamOf(Key);
    frmRVE->LoadFromStream(stream);
    QTextDocument* doc = frmRVE->Editor()->document();
    // The plain text goes in only when the stream holds no document. The undo history is then
    // cleared so that Undo cannot remove the text that was just inserted.
    if (stream->Size() == 0 && !PlainText.isEmpty()) {
        frmRVE->Editor()->textCursor().insertText(PlainText);
        doc->clearUndoRedoStacks();
    }
    // Reset after any insertion, so closing without edits asks no question.
    doc->setModified(false);
    // The catalogue's texts are short: their editor shows no ruler.
    frmRVE->HideRuler();
}

QString TfCatalogueDialog::SaveStream()
{
    QString text;
    frmRVE->SaveAndGetText(text);
    return text;
}

// Title and comment ---------------------------------------------------------------

QString OneLineTitle(const QString& Text)
{
    QString text = Text;
    // CR LF is replaced first, so that the pair becomes one blank rather than two: "a\r\nb" gives
    // "a b".
    text.replace(CRLF, QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

TfTitleParams::TfTitleParams(const QString& CaptionKey, QWidget* Parent)
    : TfCatalogueDialog(Parent), m_captionKey(CaptionKey)
{
    QWidget* client = ClientArea();
    lblTitle = new QLabel(QStringLiteral("Название"), client);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    eTitle = new QPlainTextEdit(client);
    eTitle->setObjectName(QStringLiteral("eTitle"));
    eTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    eTitle->setTabChangesFocus(true);
    // Three text lines plus 12 pixels for the frame and padding.
    eTitle->setFixedHeight(eTitle->fontMetrics().lineSpacing() * 3 + 12);
    lblTitle->setBuddy(eTitle);
    lblComment = new QLabel(client);
    lblComment->setObjectName(QStringLiteral("lblComment"));
    lblComment->setBuddy(frmRVE);

    auto* layout = new QVBoxLayout(client);
    layout->addWidget(lblTitle);
    layout->addWidget(eTitle);
    layout->addWidget(lblComment);
    layout->addWidget(frmRVE, 1);
    setTabOrder(eTitle, frmRVE);
    resize(DialogWidth, DialogHeight);

    // OK follows the title on every edit, not only when the dialog is opened.
    connect(eTitle, &QPlainTextEdit::textChanged, this, [this] { UpdateOKEnabled(); });
}

TfTitleParams::~TfTitleParams() = default;

void TfTitleParams::LoadForm()
{
    setWindowTitle(Term(m_captionKey));
    lblComment->setText(Term(QStringLiteral("Comments")));
    eTitle->setPlainText(Object->GetAsString(KeyTitle));
    LoadStream(KeyRvComment);
    eTitle->setFocus();
    TfCatalogueDialog::LoadForm();
}

void TfTitleParams::SaveForm()
{
    // The title comes from the plain text box; the text returned by SaveStream is not used here.
    Object->SetAsString(KeyTitle, OneLineTitle(eTitle->toPlainText()));
    SaveStream();
}

void TfTitleParams::UpdateOKEnabled()
{
    // A title made only of blanks or line breaks still disables OK.
    btnOK->setEnabled(!eTitle->toPlainText().trimmed().isEmpty());
}

bool TfTitleParams::FormKeyDown(QKeyEvent* Key)
{
    // The keypad flag is dropped so that Esc counts the same from any key source. Catching Esc
    // before the base keeps it from the editor's shortcuts.
    const Qt::KeyboardModifiers mods = Key->modifiers() & ~Qt::KeypadModifier;
    if (Key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        SetModalResult(mrCancel);
        return true;
    }
    return TfCatalogueDialog::FormKeyDown(Key);
}
