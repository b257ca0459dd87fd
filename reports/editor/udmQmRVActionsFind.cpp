// The editing actions beyond the clipboard's: paste in a chosen format,
// find, find next, replace, change case, page breaks and the special
// characters shown.

#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichHtml.h"
#include "reports/editor/dialogs/ufRVEFind.h"
#include "reports/editor/uQmRVEFormatOps.h"
#include "reports/editor/udmQmRVActions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputDialog>
#include <QMimeData>
#include <QTextOption>

namespace {

// The formats paste special offers, as the clipboard holds them.
enum class TPasteAs
{
    // Each value selects one branch of the paste-special switch. PasteFormats offers them in this
    // order.
    Document,
    Html,
    Text,
    Picture
};

// Lists the formats Data holds in a fixed order: the editor's own stream, HTML, plain text, then a
// picture. That order becomes the order of the choice list, so item 0, which is preselected, is
// the first format present. Null data gives an empty list.
QList<std::pair<TPasteAs, QString>> PasteFormats(const QMimeData* Data)
{
    QList<std::pair<TPasteAs, QString>> formats;
    if (!Data)
        return formats;
    // The editor's own MIME type carries the document stream with its full formatting.
    if (Data->hasFormat(QString::fromLatin1(QmRichStreamMimeType)))
        formats.append({TPasteAs::Document, QStringLiteral("Документ с оформлением")});
    if (Data->hasHtml())
        formats.append({TPasteAs::Html, QStringLiteral("HTML")});
    if (Data->hasText())
        formats.append({TPasteAs::Text, QStringLiteral("Неформатированный текст")});
    if (Data->hasImage())
        formats.append({TPasteAs::Picture, QStringLiteral("Рисунок")});
    return formats;
}

} // namespace

void TdmQmRvActions::CreateFindActions()
{
    rvActionPasteSpecial1 = NewAction(
        "rvActionPasteSpecial1", QStringLiteral("Специальная вст&авка..."),
        QStringLiteral("Вставить содержимое буфера обмена в выбранном формате"), 31, QKeySequence(),
        [this] {
            if (!Editable())
                return;
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            const auto formats = PasteFormats(data);
            // If the clipboard holds none of the four formats, the action ends with no message.
            if (formats.isEmpty())
                return;
            QStringList names;
            for (const auto& format : formats)
                names.append(format.second);
            // getItem is not editable, so when ok is true, chosen is one of names.
            bool ok = false;
            const QString chosen =
                QInputDialog::getItem(m_editor, QStringLiteral("Специальная вставка"),
                                      QStringLiteral("Вставить как:"), names, 0, false, &ok);
            if (!ok)
                return;
            // names and formats are built in the same order, and their captions differ. So the
            // index of the chosen caption finds its format; for example, if the clipboard holds
            // only HTML and text, choosing the second caption gives Text.
            switch (formats.at(names.indexOf(chosen)).first) {
            case TPasteAs::Document:
                // The raw bytes of the internal format go straight to InsertStream.
                m_editor->InsertStream(data->data(QString::fromLatin1(QmRichStreamMimeType)));
                break;
            case TPasteAs::Html:
                // HTML is converted to the editor's stream first, so it goes through the same
                // InsertStream path as the internal format.
                m_editor->InsertStream(QmRichHtmlToStream(data->html()));
                break;
            case TPasteAs::Text:
                m_editor->insertPlainText(data->text());
                break;
            case TPasteAs::Picture:
                // imageData returns a QVariant, and qvariant_cast extracts the QImage from it.
                m_editor->InsertPicture(qvariant_cast<QImage>(data->imageData()));
                break;
            }
        });
    rvActionFind1 = NewAction("rvActionFind1", QStringLiteral("&Найти..."),
                              QStringLiteral("Найти текст в документе"), 32,
                              QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FindDialog(false); });
    rvActionFindNext1 = NewAction("rvActionFindNext1", QStringLiteral("Найти &далее"),
                                  QStringLiteral("Найти следующее вхождение текста"), 33,
                                  QKeySequence(Qt::Key_F3), [this] { FindNext(); });
    rvActionReplace1 = NewAction("rvActionReplace1", QStringLiteral("&Заменить..."),
                                 QStringLiteral("Найти и заменить текст в документе"), 34,
                                 QKeySequence(Qt::CTRL | Qt::Key_H), [this] { FindDialog(true); });
    // ChangeCase is applied through EditSelection to the cursor's selection.
    rvActionChangeCase1 =
        NewAction("rvActionChangeCase1", QStringLiteral("&Регистр"),
                  QStringLiteral("Сменить регистр букв: строчные, Каждое Слово, ПРОПИСНЫЕ"), -1,
                  QKeySequence(Qt::SHIFT | Qt::Key_F3),
                  [this] { EditSelection([](QTextCursor& C) { ChangeCase(C); }); });
    // The page break goes through EditSelection. UpdateFindActions disables this action when the
    // caret is in a table.
    rvActionInsertPageBreak1 =
        NewAction("rvActionInsertPageBreak1", QStringLiteral("Вставить ра&зрыв страницы"),
                  QStringLiteral("Начать с этого места новую страницу"), 35,
                  QKeySequence(Qt::CTRL | Qt::Key_Return),
                  [this] { EditSelection([](QTextCursor& C) { InsertPageBreakAt(C); }); });
    rvActionRemovePageBreak1 =
        NewAction("rvActionRemovePageBreak1", QStringLiteral("&Удалить разрыв страницы"),
                  QStringLiteral("Удалить разрыв страницы перед абзацем"), -1, QKeySequence(),
                  [this] { EditSelection([](QTextCursor& C) { RemovePageBreakAt(C); }); });
    rvActionShowSpecialCharacters1 =
        NewAction("rvActionShowSpecialCharacters1", QStringLiteral("&Непечатаемые знаки"),
                  QStringLiteral("Показать или скрыть пробелы, табуляции и концы абзацев"), 36,
                  QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_8), [this] {
                      if (!m_editor)
                          return;
                      // The document's default text option is copied, changed and set back as a
                      // whole.
                      QTextOption option = m_editor->document()->defaultTextOption();
                      const QTextOption::Flags marks = QTextOption::ShowTabsAndSpaces |
                                                       QTextOption::ShowLineAndParagraphSeparators;
                      // XOR flips both flags together. If both are off, both turn on; if both are
                      // on, both turn off.
                      option.setFlags(option.flags() ^ marks);
                      m_editor->document()->setDefaultTextOption(option);
                      // UpdateActions brings the check mark in line with the new flags.
                      UpdateActions();
                  });
    // The action is checkable so that UpdateFindActions can show the current state through
    // setChecked.
    rvActionShowSpecialCharacters1->setCheckable(true);
}

// Opens the find dialog, or the replace dialog when Replace is true. It is prefilled with the
// selection or with the last searched text. The text and flags it ends with are kept for FindNext.
void TdmQmRvActions::FindDialog(bool Replace)
{
    // Find works in a read-only editor, while Replace needs an editable one.
    if (!m_editor || (Replace && !Editable()))
        return;
    QString text = FindText;
    const QTextCursor cursor = m_editor->textCursor();
    // A selection across paragraphs contains U+2029 in selectedText, so it is not used as the
    // search text and the previous FindText stays.
    if (cursor.hasSelection() && !cursor.selectedText().contains(QChar::ParagraphSeparator))
        text = cursor.selectedText();
    TfRVEFind dialog(m_editor, Replace, text, FindFlags);
    dialog.exec();
    // The text and flags are stored whatever exec returned.
    FindText = dialog.Text();
    FindFlags = dialog.Flags();
}

void TdmQmRvActions::FindNext()
{
    if (!m_editor)
        return;
    // With no text searched yet, F3 opens the find dialog instead of searching.
    if (FindText.isEmpty()) {
        FindDialog(false);
        return;
    }
    // A miss gives a beep and no message.
    if (!QmFindInEditor(m_editor, FindText, FindFlags))
        QApplication::beep();
}

void TdmQmRvActions::UpdateFindActions()
{
    const bool editable = Editable();
    // && evaluates the editor calls only when editable is true.
    rvActionPasteSpecial1->setEnabled(editable && m_editor->canPaste());
    rvActionFind1->setEnabled(m_editor != nullptr);
    rvActionFindNext1->setEnabled(m_editor != nullptr);
    rvActionReplace1->setEnabled(editable);
    rvActionChangeCase1->setEnabled(editable);
    rvActionInsertPageBreak1->setEnabled(editable && !m_editor->textCursor().currentTable());
    rvActionRemovePageBreak1->setEnabled(editable && HasPageBreak(m_editor->textCursor()));
    rvActionShowSpecialCharacters1->setEnabled(m_editor != nullptr);
    // The check mark follows ShowTabsAndSpaces alone, while the action toggles that flag together
    // with the separators flag.
    rvActionShowSpecialCharacters1->setChecked(
        m_editor &&
        (m_editor->document()->defaultTextOption().flags() & QTextOption::ShowTabsAndSpaces));
}
