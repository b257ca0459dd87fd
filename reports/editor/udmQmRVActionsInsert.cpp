// The insert actions of the action module: a file, a picture, a horizontal
// line, a link and a symbol.

#include "platform/QmError.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichLinks.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/editor/dialogs/ufRVEInsert.h"
#include "reports/editor/uQmRVEFiles.h"
#include "reports/editor/udmQmRVActions.h"

#include <QAction>
#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QTextBlock>

void TdmQmRvActions::CreateInsertActions()
{
    // Shares OpenDialog with Open. Passing true inserts the file at the caret and skips the save
    // question.
    rvActionInsertFile1 = NewAction("rvActionInsertFile1", QStringLiteral("&Файл..."),
                                    QStringLiteral("Вставить содержимое файла"), 60, QKeySequence(),
                                    [this] { OpenDialog(true); });
    rvActionInsertPicture1 = NewAction(
        "rvActionInsertPicture1", QStringLiteral("&Рисунок..."),
        QStringLiteral("Вставить рисунок из файла"), 61, QKeySequence(), [this] {
            if (!Editable())
                return;
            const QString fileName = QFileDialog::getOpenFileName(
                m_editor, QStringLiteral("Вставить рисунок"), SaveFolder,
                QStringLiteral("Рисунки (*.png *.jpg *.jpeg *.bmp *.gif);;Все файлы (*)"));
            if (!fileName.isEmpty())
                InsertPictureFile(fileName);
        });
    rvActionInsertHLine1 =
        NewAction("rvActionInsertHLine1", QStringLiteral("&Горизонтальная линия"),
                  QStringLiteral("Вставить горизонтальную линию"), 62, QKeySequence(), [this] {
                      // The line is a paragraph of its own. The selection is dropped first, so it
                      // is kept rather than replaced.
                      EditSelection([](QTextCursor& C) {
                          C.clearSelection();
                          // At a paragraph start, the current paragraph itself becomes the line.
                          // Elsewhere, a new paragraph is split off at the caret.
                          if (!C.atBlockStart())
                              C.insertBlock();
                          QTextBlockFormat rule;
                          rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                                           QTextLength(QTextLength::PercentageLength, 100));
                          // setBlockFormat replaces the paragraph's format with one that holds
                          // only the full-width ruler.
                          C.setBlockFormat(rule);
                          // A new paragraph with an empty format follows, so typing continues
                          // below the line without the ruler.
                          C.insertBlock(QTextBlockFormat());
                      });
                  });
    rvActionInsertHyperlink1 =
        NewAction("rvActionInsertHyperlink1", QStringLiteral("&Гиперссылка..."),
                  QStringLiteral("Вставить ссылку или сделать ссылкой выделенный текст"), 63,
                  QKeySequence(), [this] {
                      if (!Editable())
                          return;
                      const QTextCursor cursor = m_editor->textCursor();
                      QString text = cursor.selectedText();
                      // The link under the cursor is prefilled, so editing an existing link shows
                      // its address.
                      QString target = cursor.charFormat().anchorHref();
                      // A selection across paragraphs stops the action before the dialog opens. A
                      // cancelled dialog stops it too.
                      if (text.contains(QChar::ParagraphSeparator) ||
                          !TfRVEHyperlink::Execute(m_editor, text, target))
                          return;
                      EditSelection([&](QTextCursor& C) {
                          // The selection is replaced by the text carrying the link. The cursor's
                          // format then has the link removed, so text typed next is not part of
                          // it.
                          const QTextCharFormat link = QmRichLinkFormat(C.charFormat(), target);
                          C.insertText(text, link);
                          C.setCharFormat(QmRichWithoutLink(link));
                      });
                  });
    rvActionInsertSymbol1 = NewAction(
        "rvActionInsertSymbol1", QStringLiteral("&Символ..."),
        QStringLiteral("Вставить символ из таблицы знаков"), 64, QKeySequence(), [this] {
            if (!Editable())
                return;
            QChar symbol;
            // The symbol table is shown in the font at the caret.
            if (TfRVESymbol::Execute(m_editor, m_editor->currentCharFormat().font(), symbol))
                EditSelection([symbol](QTextCursor& C) { C.insertText(QString(symbol)); });
        });
}

void TdmQmRvActions::UpdateInsertActions()
{
    const bool editable = Editable();
    for (QAction* action : {rvActionInsertFile1, rvActionInsertPicture1, rvActionInsertHLine1,
                            rvActionInsertHyperlink1, rvActionInsertSymbol1})
        action->setEnabled(editable);
}

// Reads the file's bytes up to QmRichStreamMaxSize, makes an editor stream holding the picture and
// inserts it at the caret. An empty stream or a failed insert throws EQmError with the reader's
// error text.
void TdmQmRvActions::InsertPictureFile(const QString& FileName)
{
    if (!Editable())
        return;
    const QByteArray bytes = QmRVEPictureFileBytes(FileName, QmRichStreamMaxSize);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader works on the bytes already in memory, so the same bytes reach both the reader and
    // QmRVEPictureStream.
    QImageReader reader(&buffer);
    const QByteArray stream = QmRVEPictureStream(bytes, reader);
    if (stream.isEmpty() || !m_editor->InsertStream(stream))
        throw EQmError(
            QStringLiteral("Рисунок %1 не прочитан: %2").arg(FileName, reader.errorString()));
}
