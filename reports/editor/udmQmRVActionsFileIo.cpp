// Saving the document to a file ("save as", also behind "Сохранить в Word")
// and opening a file in the editor.

#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "platform/QmBusy.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/editor/uQmRVEFiles.h"
#include "reports/editor/udmQmRVActions.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <future>

// Two actions are made here: one saves the document to a file and the other opens a file. Each
// passes an image index and a lambda to NewAction. The save action calls SaveAsDialog with no
// argument and ignores its result. The open action calls OpenDialog with false, which replaces the
// document. The insert-file action elsewhere calls the same OpenDialog with true.
void TdmQmRvActions::CreateFileIoActions()
{
    rvActionSaveAs1 =
        NewAction("rvActionSaveAs1", QStringLiteral("Сохранить &как..."),
                  QStringLiteral("Сохранить документ в файл RTF, текст, HTML или ODT"), 37,
                  QKeySequence(), [this] { SaveAsDialog(); });
    rvActionOpen1 = NewAction("rvActionOpen1", QStringLiteral("&Открыть..."),
                              QStringLiteral("Открыть документ из файла"), 38,
                              QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenDialog(false); });
}

// Saving only needs an editor, because it reads the document. Opening needs Editable(), because it
// replaces the editor's content.
void TdmQmRvActions::UpdateFileIoActions()
{
    rvActionSaveAs1->setEnabled(m_editor != nullptr);
    rvActionOpen1->setEnabled(Editable());
}

// Returns true only after a name was chosen and the document was handed to SaveDocumentAs. It
// returns false when there is no editor, when the file dialog is cancelled, or when the
// Windows-1251 question is cancelled. OpenDialog relies on this to stop opening when the changes
// were not saved.
bool TdmQmRvActions::SaveAsDialog(int Format)
{
    if (!m_editor)
        return false;
    const QStringList filters = QmRVESaveFilters();
    // A Format outside the filter list, such as -1, leaves m_saveFormat as it was, so the dialog
    // preselects the filter used last.
    if (Format >= 0 && Format < filters.size())
        m_saveFormat = Format;
    // The start folder is created first, so the dialog can open in it even on first use.
    QDir().mkpath(SaveFolder);
    QString chosenFilter = filters.at(m_saveFormat);
    QString fileName =
        QFileDialog::getSaveFileName(m_editor, QStringLiteral("Сохранить как"), SaveFolder,
                                     filters.join(QStringLiteral(";;")), &chosenFilter);
    if (fileName.isEmpty())
        return false;
    // indexOf gives -1 if the returned filter matches none in the list, and max turns that into 0.
    // For example, choosing the third filter stores 2.
    m_saveFormat = std::max(0, static_cast<int>(filters.indexOf(chosenFilter)));
    // QmRVESaveTarget may change the typed name and the selected format, so both are taken from
    // its result from here on.
    const TQmRVESaveTarget target =
        QmRVESaveTarget(fileName, static_cast<TQmRVEFileFormat>(m_saveFormat));
    fileName = target.FileName;
    auto format = target.Format;
    if (format == TQmRVEFileFormat::TextAnsi) {
        const QString lacking = QmRVECharsOutsideAnsi(*m_editor->document());
        if (!lacking.isEmpty()) {
            // For the single-byte text format, the characters that the code page lacks are shown
            // first, at most the first 20 of them. Cancel stops the save, No switches to Unicode
            // text, and Yes keeps Windows-1251.
            const int answer = QmDialog.Show(
                QStringLiteral("В кодировке Windows-1251 нет знаков «%1»: в файле они будут "
                               "заменены на «?».\n\nСохранить всё же в Windows-1251? "
                               "«Нет» сохранит текст в Юникоде.")
                    .arg(lacking.left(20)),
                mtWarning, mbYes | mbNo | mbCancel);
            if (answer == mrCancel)
                return false;
            if (answer == mrNo)
                format = TQmRVEFileFormat::TextUnicode;
        }
    }
    SaveDocumentAs(fileName, static_cast<int>(format));
    // The folder of the saved file becomes the start folder for the next save, open or picture
    // dialog.
    SaveFolder = QFileInfo(fileName).absolutePath();
    return true;
}

// Writes the whole document and then clears the modified flag, so OpenDialog stops asking about
// these changes. If QmRVESaveDocument throws, the flag stays set.
void TdmQmRvActions::SaveDocumentAs(const QString& FileName, int Format)
{
    if (!m_editor)
        return;
    QmRVESaveDocument(*m_editor->document(), FileName, static_cast<TQmRVEFileFormat>(Format));
    m_editor->document()->setModified(false);
}

void TdmQmRvActions::OpenDialog(bool Insert)
{
    if (!Editable())
        return;
    // The question is asked only when replacing the document, when the editor's AskToSaveProperty
    // is true, and when there are unsaved changes.
    if (!Insert && m_editor->property(AskToSaveProperty).toBool() &&
        m_editor->document()->isModified()) {
        const int answer = QmDialog.Show(QStringLiteral("Сохранить изменения?"), mtConfirmation,
                                         mbYes | mbNo | mbCancel);
        // Cancel stops, and so does Yes when the save dialog is then cancelled. No goes on and
        // drops the changes.
        if (answer == mrCancel || (answer == mrYes && !SaveAsDialog()))
            return;
    }
    const QString fileName = QFileDialog::getOpenFileName(
        m_editor, Insert ? QStringLiteral("Вставить файл") : QStringLiteral("Открыть"), SaveFolder,
        QmRVEOpenFilter());
    // Cancelling the open dialog gives an empty name and leaves the document as it was.
    if (!fileName.isEmpty())
        OpenDocument(fileName, Insert);
}

namespace {

// Reads the file FileName on a thread of its own while this one waits: a
// large page takes Qt's HTML reader seconds in one call, which gives no
// chance to repaint. Once the reading has taken half a second, the wait
// window shows with its clock. The document comes back belonging to this
// thread; the lines on pictures left out go to the log from here.
std::unique_ptr<TQmRichDocument> ReadWaiting(const QString& FileName)
{
    QThread* const here = QThread::currentThread();
    QStringList notes;
    // notes and FileName are captured by reference. They outlive the worker because the wait loop
    // and get below finish with it before the function returns.
    auto reading = std::async(std::launch::async, [&] {
        std::unique_ptr<TQmRichDocument> doc = QmRVEReadDocument(FileName, &notes);
        // Qt only lets the owning thread push an object to another thread, so the worker moves the
        // document to here itself, before returning it.
        doc->Document().moveToThread(here);
        return doc;
    });
    TQmFormInfoDeferred wait(QStringLiteral("Информация"),
                             QStringLiteral("Открывается документ.\nПожалуйста, подождите..."),
                             true);
    // Each pass waits QmBusyWaitStepMs for the result, then advances the wait window and pumps
    // pending events so the window keeps repainting.
    while (reading.wait_for(std::chrono::milliseconds(QmBusyWaitStepMs)) !=
           std::future_status::ready) {
        wait.Step();
        QmFormInfo().Pump();
    }
    // get returns the document, or rethrows here any exception thrown while reading.
    std::unique_ptr<TQmRichDocument> doc = reading.get();
    // notes is read only after get, when the worker can no longer write to it.
    for (const QString& note : notes)
        QmRichLog(FileName + QStringLiteral(": ") + note);
    return doc;
}

} // namespace

void TdmQmRvActions::OpenDocument(const QString& FileName, bool Insert)
{
    if (!Editable())
        return;
    // ReadWaiting returns once the file is read, with the document owned by this thread.
    std::unique_ptr<TQmRichDocument> doc = ReadWaiting(FileName);
    if (Insert) {
        // When inserting, the read document is turned into a stream and inserted at the caret, and
        // then it is released at the end of scope.
        m_editor->InsertStream(doc->SaveToStream());
        return;
    }
    // SetDocument takes ownership of the read document, and UpdateActions then refreshes the
    // actions for it.
    m_editor->SetDocument(std::move(doc));
    UpdateActions();
}
