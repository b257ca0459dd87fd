// Saving the document to a file ("save as", also behind "Сохранить в Word")
// and opening a file in the editor.

#include "foundation/widgets/uQmGlobalsDialog.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/uQmRVEFiles.h"
#include "reports/editor/udmQmRVActions.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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

void TdmQmRvActions::UpdateFileIoActions()
{
    rvActionSaveAs1->setEnabled(m_editor != nullptr);
    rvActionOpen1->setEnabled(Editable());
}

bool TdmQmRvActions::SaveAsDialog(int Format)
{
    if (!m_editor)
        return false;
    const QStringList filters = QmRVESaveFilters();
    if (Format >= 0 && Format < filters.size())
        m_saveFormat = Format;
    QDir().mkpath(SaveFolder);
    QString chosenFilter = filters.at(m_saveFormat);
    QString fileName =
        QFileDialog::getSaveFileName(m_editor, QStringLiteral("Сохранить как"), SaveFolder,
                                     filters.join(QStringLiteral(";;")), &chosenFilter);
    if (fileName.isEmpty())
        return false;
    m_saveFormat = std::max(0, static_cast<int>(filters.indexOf(chosenFilter)));
    auto format = static_cast<TQmRVEFileFormat>(m_saveFormat);
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + QmRVEExtension(format);
    if (format == TQmRVEFileFormat::TextAnsi) {
        const QString lacking = QmRVECharsOutsideAnsi(*m_editor->document());
        if (!lacking.isEmpty()) {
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
    SaveFolder = QFileInfo(fileName).absolutePath();
    return true;
}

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
    if (!Insert && m_editor->property(AskToSaveProperty).toBool() &&
        m_editor->document()->isModified()) {
        const int answer = QmDialog.Show(QStringLiteral("Сохранить изменения?"), mtConfirmation,
                                         mbYes | mbNo | mbCancel);
        if (answer == mrCancel || (answer == mrYes && !SaveAsDialog()))
            return;
    }
    const QString fileName = QFileDialog::getOpenFileName(
        m_editor, Insert ? QStringLiteral("Вставить файл") : QStringLiteral("Открыть"), SaveFolder,
        QmRVEOpenFilter());
    if (!fileName.isEmpty())
        OpenDocument(fileName, Insert);
}

void TdmQmRvActions::OpenDocument(const QString& FileName, bool Insert)
{
    if (!Editable())
        return;
    const QByteArray stream = QmRVEReadFile(FileName);
    if (Insert) {
        m_editor->InsertStream(stream);
        return;
    }
    auto doc = std::make_unique<TQmRichDocument>();
    doc->Document().setUndoRedoEnabled(false);
    if (!doc->LoadFromStream(stream))
        throw EQmError(QStringLiteral("Документ из файла %1 не прочитан").arg(FileName));
    doc->Document().setUndoRedoEnabled(true);
    m_editor->SetDocument(std::move(doc));
    UpdateActions();
}
