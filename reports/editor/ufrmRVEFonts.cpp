// The font boxes of the editor frame: the font list with the usual fonts
// first, the sizes, applying a choice to the selection and showing the font
// at the caret.

#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/ufQmForm.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/editor/uQmRVEFormatOps.h"
#include "reports/editor/ufrmRVEOps.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QToolBar>

void TfrmRVE::CreateFontBoxes()
{
    cbFont = new QComboBox(tbFont);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    cbFont->setMaxVisibleItems(24);
    cbFont->setMinimumWidth(200);
    cbFont->setToolTip(QStringLiteral("Шрифт"));
    // Qt emits activated only for a choice the user makes, so setting the index from code
    // (CurrentFormatChanged) applies nothing even before Updating is checked.
    connect(cbFont, &QComboBox::activated, this,
            [this] { RunFormHandler([this] { cbFontApply(); }); });
    tbFont->addWidget(cbFont);

    cbFontSize = new QComboBox(tbFont);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setEditable(true);
    // Sizes typed into the box are applied but never added to the list.
    cbFontSize->setInsertPolicy(QComboBox::NoInsert);
    cbFontSize->setMinimumWidth(60);
    cbFontSize->setToolTip(QStringLiteral("Размер шрифта"));
    for (const int size : FontSizeList())
        cbFontSize->addItem(QString::number(size));
    connect(cbFontSize, &QComboBox::activated, this,
            [this] { RunFormHandler([this] { cbFontSizeApply(); }); });
    // Enter can emit both activated and editingFinished; the second call finds the box unmodified
    // and showing m_shownSize, so it returns.
    connect(cbFontSize->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { RunFormHandler([this] { cbFontSizeApply(); }); });
    tbFont->addWidget(cbFontSize);
}

void TfrmRVE::FillFontList()
{
    // The list is filled only once; later calls keep it as it is.
    if (cbFont->count() > 0)
        return;
    // The previous value is restored afterwards rather than cleared, so a call made while Updating
    // is already set leaves it set.
    const bool updating = std::exchange(Updating, true);
    SetupFontCombo(cbFont, 300, 14);
    const QStringList preferred = PreferredFontNames(QFontDatabase::families());
    // Inserting at 0 in reverse keeps the preferred names in their own order at the top: for A, B,
    // B goes in first and then A before it.
    for (auto it = preferred.crbegin(); it != preferred.crend(); ++it)
        cbFont->insertItem(0, *it);
    Updating = updating;
}

void TfrmRVE::cbFontApply()
{
    if (Updating)
        return;
    const QString chosen = cbFont->currentIndex() >= 0 ? cbFont->itemText(cbFont->currentIndex())
                                                       : cbFont->currentText();
    // The match ignores case, and the family applied is spelled as the list spells it; a name not
    // in the list applies nothing.
    const int found = cbFont->findText(chosen, Qt::MatchFixedString);
    if (found < 0)
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{cbFont->itemText(found)});
    rve->mergeCurrentCharFormat(format);
    rve->setFocus();
}

void TfrmRVE::cbFontSizeApply()
{
    if (Updating)
        return;
    const QString text = cbFontSize->currentText();
    // Leaving the box without a change applies nothing.
    if (!cbFontSize->lineEdit()->isModified() && text == QString::number(m_shownSize))
        return;
    const int size = FontSizeOfText(text, CurrentFontSize());
    m_shownSize = size;
    {
        // The box shows the size actually applied, and its edit is marked unmodified so the next
        // editingFinished does nothing.
        const bool updating = std::exchange(Updating, true);
        cbFontSize->setEditText(QString::number(size));
        cbFontSize->lineEdit()->setModified(false);
        Updating = updating;
    }
    QTextCharFormat format;
    format.setFontPointSize(size);
    rve->mergeCurrentCharFormat(format);
    rve->setFocus();
}

int TfrmRVE::CurrentFontSize() const
{
    // Properties the caret's format leaves unset come from the document's default font, so plain
    // text still yields a size; 10.5 points rounds to 11.
    const QFont font = rve->currentCharFormat().font().resolve(rve->document()->defaultFont());
    return qRound(font.pointSizeF());
}

void TfrmRVE::CurrentFormatChanged(const QTextCharFormat& Format)
{
    const QFont font = Format.font().resolve(rve->document()->defaultFont());
    const bool updating = std::exchange(Updating, true);
    // A family missing from the list gives index -1, which leaves the font box empty.
    cbFont->setCurrentIndex(cbFont->findText(font.family(), Qt::MatchFixedString));
    m_shownSize = qRound(font.pointSizeF());
    cbFontSize->setEditText(QString::number(m_shownSize));
    cbFontSize->lineEdit()->setModified(false);
    Updating = updating;
}
