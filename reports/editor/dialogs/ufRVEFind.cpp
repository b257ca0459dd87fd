/*
 * Finds and replaces text in a QTextEdit. QmFindInEditor searches forward from the editor's cursor
 * and selects the match. TfRVEFind is a find or find-and-replace dialog whose text and flags drive
 * that search. ReplaceOne replaces the current selection and moves on, while ReplaceAllOccurrences
 * rewrites the whole document in one undo step.
 */
#include "reports/editor/dialogs/ufRVEFind.h"

#include "foundation/widgets/uQmGlobalsDialog.h"
#include "reports/editor/uQmRVEFormatOps.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

bool QmFindInEditor(QTextEdit* Editor, const QString& Text, int Flags)
{
    // The search starts at the editor's current cursor, so repeated calls advance past each
    // selected match.
    const QTextCursor found =
        FindFrom(*Editor->document(), Editor->textCursor(), Text, QTextDocument::FindFlags(Flags));
    // On a miss the editor's cursor is left where it was.
    if (found.isNull())
        return false;
    Editor->setTextCursor(found);
    return true;
}

// Without Replace, edReplace stays null and the replace buttons are never created.
TfRVEFind::TfRVEFind(QTextEdit* Editor, bool Replace, const QString& Text, int Flags)
    : QDialog(Editor), m_editor(Editor)
{
    setObjectName(QStringLiteral("fRVEFind"));
    setWindowTitle(Replace ? QStringLiteral("Заменить") : QStringLiteral("Найти"));
    auto* layout = new QHBoxLayout(this);
    auto* fields = new QFormLayout;
    layout->addLayout(fields);
    edFind = new QLineEdit(Text, this);
    fields->addRow(QStringLiteral("&Найти:"), edFind);
    if (Replace) {
        edReplace = new QLineEdit(this);
        fields->addRow(QStringLiteral("&Заменить на:"), edReplace);
    }
    cbCase = new QCheckBox(QStringLiteral("С учётом &регистра"), this);
    cbCase->setChecked(Flags & QTextDocument::FindCaseSensitively);
    cbWholeWords = new QCheckBox(QStringLiteral("Только слово &целиком"), this);
    cbWholeWords->setChecked(Flags & QTextDocument::FindWholeWords);
    fields->addRow(cbCase);
    fields->addRow(cbWholeWords);

    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    const auto button = [&](const QString& Caption, auto Slot) {
        auto* b = new QPushButton(Caption, this);
        // Auto-default is turned off so that Enter triggers only "Найти далее", which is made the
        // default.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, Slot);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("Найти &далее"), [this] { FindNext(); })->setDefault(true);
    if (Replace) {
        button(QStringLiteral("&Заменить"), [this] { ReplaceOne(); });
        button(QStringLiteral("Заменить &все"), [this] { ReplaceAllOccurrences(); });
    }
    button(QStringLiteral("Закрыть"), [this] { accept(); });
    buttons->addStretch(1);
}

QString TfRVEFind::Text() const
{
    return edFind->text();
}

int TfRVEFind::Flags() const
{
    // Rebuilds the same flag bits the constructor reads, so the caller can keep them between
    // dialogs.
    int flags = 0;
    if (cbCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (cbWholeWords->isChecked())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

bool TfRVEFind::FindNext()
{
    if (QmFindInEditor(m_editor, Text(), Flags()))
        return true;
    QmDialog.Show(QStringLiteral("Текст «%1» не найден.").arg(Text()), mtInformation, mbOK);
    return false;
}

void TfRVEFind::ReplaceOne()
{
    QTextCursor cursor = m_editor->textCursor();
    const Qt::CaseSensitivity cs = cbCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The selection is replaced only when it equals the search text (case-sensitive if the box is
    // checked) and the editor is writable. Otherwise this acts as a plain "find next".
    if (cursor.hasSelection() && cursor.selectedText().compare(Text(), cs) == 0 &&
        !m_editor->isReadOnly()) {
        cursor.insertText(edReplace ? edReplace->text() : QString());
        m_editor->setTextCursor(cursor);
    }
    // Moves to the next match, or shows the not-found message.
    FindNext();
}

int TfRVEFind::ReplaceAllOccurrences()
{
    // A read-only editor returns 0 without showing a message.
    if (m_editor->isReadOnly())
        return 0;
    // One edit block lets a single undo revert every replacement.
    QTextCursor block(m_editor->document());
    block.beginEditBlock();
    const int count =
        ReplaceAll(*m_editor->document(), Text(), edReplace ? edReplace->text() : QString(),
                   QTextDocument::FindFlags(Flags()));
    block.endEditBlock();
    QmDialog.Show(QStringLiteral("Заменено: %1.").arg(count), mtInformation, mbOK);
    return count;
}
