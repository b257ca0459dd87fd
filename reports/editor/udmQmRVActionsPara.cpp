// The paragraph actions of the action module: the paragraph dialog, the
// alignments, lists, word wrap, indents, line spacing and the paragraph's
// background.

#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/dialogs/ufRVEParagraph.h"
#include "reports/editor/dialogs/ufRVETable.h"
#include "reports/editor/uQmRVEFormatOps.h"
#include "reports/editor/udmQmRVActions.h"

#include <QAction>
#include <QActionGroup>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextList>

namespace {

// One row of the alignment table: the action's object name, caption and hint, its image index, the
// key pressed with Ctrl, and the alignment the action applies and is checked against.
struct TAlign
{
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Image;
    Qt::Key Key;
    Qt::Alignment Align;
};

// UpdateParaActions pairs AlignActions[i] with Aligns[i], and CreateParaActions appends the
// actions in this order, so rows may be added or moved here but the two lists stay in step only
// through this single table.
const TAlign Aligns[] = {
    {"rvActionAlignLeft1", "По &левому краю", "Выровнять абзац по левому краю", 20, Qt::Key_L,
     Qt::AlignLeft},
    {"rvActionAlignCenter1", "По &центру", "Выровнять абзац по центру", 21, Qt::Key_E,
     Qt::AlignHCenter},
    {"rvActionAlignRight1", "По &правому краю", "Выровнять абзац по правому краю", 22, Qt::Key_R,
     Qt::AlignRight},
    {"rvActionAlignJustify1", "По &ширине", "Выровнять абзац по ширине", 23, Qt::Key_J,
     Qt::AlignJustify},
};

// The horizontal alignment of a paragraph, left when none is set.
Qt::Alignment HorizontalOf(const QTextBlockFormat& Format)
{
    // Justify is tested first and right last. Example: AlignRight | AlignAbsolute keeps both bits
    // after the mask and comes back as AlignRight, and no alignment at all gives AlignLeft. The
    // result is always one of the four Aligns values, so UpdateParaActions can compare it by
    // equality.
    const Qt::Alignment align = Format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignJustify)
        return Qt::AlignJustify;
    if (align & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (align & (Qt::AlignRight | Qt::AlignTrailing))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace

bool TdmQmRvActions::Editable() const
{
    // False with no editor bound as well as for a read-only one; the paragraph actions reach this
    // check either directly or through EditSelection.
    return m_editor && !m_editor->isReadOnly();
}

// Runs Change on a copy of the editor's cursor as one undo step, then hands the cursor back so the
// editor shows the selection Change left, and refreshes the enabled and checked states. When not
// Editable, nothing runs, not even the refresh.
void TdmQmRvActions::EditSelection(const std::function<void(QTextCursor&)>& Change)
{
    if (!Editable())
        return;
    QTextCursor cursor = m_editor->textCursor();
    {
        // m_editing is true only while Change runs and gets its earlier value back when the scope
        // ends, also when Change throws.
        const QScopedValueRollback<bool> editing(m_editing, true);
        cursor.beginEditBlock();
        Change(cursor);
        cursor.endEditBlock();
    }
    m_editor->setTextCursor(cursor);
    UpdateActions();
}

void TdmQmRvActions::CreateParaActions()
{
    rvActionParagraph1 = NewAction(
        "rvActionParagraph1", QStringLiteral("&Абзац..."),
        QStringLiteral("Выравнивание, отступы и интервалы абзаца"), 24, QKeySequence(), [this] {
            // Checked before the cursor is read, since m_editor may be null.
            if (!Editable())
                return;
            // The dialog starts from the caret's paragraph; on OK the edited format is passed to
            // MergeBlocks for the whole selection.
            QTextBlockFormat format = m_editor->textCursor().blockFormat();
            if (TfRVEParagraph::Execute(m_editor, format))
                EditSelection([&](QTextCursor& C) { MergeBlocks(C, format); });
        });
    // The group makes the four alignment actions exclusive: checking one unchecks the others.
    auto* aligns = new QActionGroup(this);
    for (const TAlign& align : Aligns) {
        QAction* action =
            NewAction(align.Name, QString::fromUtf8(align.Caption), QString::fromUtf8(align.Hint),
                      align.Image, QKeySequence(Qt::CTRL | align.Key), [this, &align] {
                          // A format holding only the alignment, so nothing but the alignment is
                          // handed to MergeBlocks.
                          QTextBlockFormat format;
                          format.setAlignment(align.Align);
                          EditSelection([&](QTextCursor& C) { MergeBlocks(C, format); });
                      });
        action->setCheckable(true);
        aligns->addAction(action);
        AlignActions.append(action);
    }
    rvActionParaList1 =
        NewAction("rvActionParaList1", QStringLiteral("&Маркеры и нумерация..."),
                  QStringLiteral("Вид маркеров и нумерации списка"), 25, QKeySequence(), [this] {
                      if (!Editable())
                          return;
                      QTextListFormat::Style style = ListStyleAt(m_editor->textCursor());
                      if (TfRVEParagraph::ChooseListStyle(m_editor, style))
                          EditSelection([style](QTextCursor& C) { SetListStyle(C, style); });
                  });
    // Builds the handler of a list button: inside a list of that same style it passes
    // ListStyleUndefined, otherwise Style. Example: with the caret in a ListDisc list, Bullets
    // passes ListStyleUndefined and Numbering passes ListDecimal.
    const auto toggleList = [this](QTextListFormat::Style Style) {
        return [this, Style] {
            EditSelection([Style](QTextCursor& C) {
                SetListStyle(C,
                             ListStyleAt(C) == Style ? QTextListFormat::ListStyleUndefined : Style);
            });
        };
    };
    rvActionParaBullets1 = NewAction("rvActionParaBullets1", QStringLiteral("&Маркеры"),
                                     QStringLiteral("Маркированный список"), 26, QKeySequence(),
                                     toggleList(QTextListFormat::ListDisc));
    rvActionParaNumbering1 = NewAction("rvActionParaNumbering1", QStringLiteral("&Нумерация"),
                                       QStringLiteral("Нумерованный список"), 27, QKeySequence(),
                                       toggleList(QTextListFormat::ListDecimal));
    rvActionParaBullets1->setCheckable(true);
    rvActionParaNumbering1->setCheckable(true);
    rvActionWordWrap1 = NewAction(
        "rvActionWordWrap1", QStringLiteral("П&еренос по словам"),
        QStringLiteral("Переносить строки абзаца по словам"), -1, QKeySequence(), [this] {
            QTextBlockFormat format;
            // The new value is the opposite of the caret's paragraph, applied to every paragraph
            // of the selection; the action shows as checked when nonBreakableLines is false.
            format.setNonBreakableLines(!m_editor->textCursor().blockFormat().nonBreakableLines());
            EditSelection([&](QTextCursor& C) { MergeBlocks(C, format); });
        });
    rvActionWordWrap1->setCheckable(true);
    rvActionIndentDec1 =
        NewAction("rvActionIndentDec1", QStringLiteral("&Уменьшить отступ"),
                  QStringLiteral("Уменьшить отступ абзаца"), 28, QKeySequence(),
                  [this] { EditSelection([](QTextCursor& C) { ChangeIndent(C, -IndentStep); }); });
    rvActionIndentInc1 =
        NewAction("rvActionIndentInc1", QStringLiteral("У&величить отступ"),
                  QStringLiteral("Увеличить отступ абзаца"), 29, QKeySequence(),
                  [this] { EditSelection([](QTextCursor& C) { ChangeIndent(C, IndentStep); }); });
    auto* spacings = new QActionGroup(this);
    // UpdateParaActions checks action i when the spacing equals 100 + 50 * i, so these rows must
    // stay in the order 100, 150, 200 (i = 1 gives 150).
    for (const auto& [name, percent, caption] :
         {std::tuple{"rvActionLineSpacing1001", 100, "Одинарный интервал"},
          std::tuple{"rvActionLineSpacing1501", 150, "Полуторный интервал"},
          std::tuple{"rvActionLineSpacing2001", 200, "Двойной интервал"}}) {
        // A plain int copy of the binding, for the lambda to capture by value.
        const int p = percent;
        QAction* action =
            NewAction(name, QString::fromUtf8(caption),
                      QStringLiteral("Междустрочный интервал %1 %").arg(p), -1, QKeySequence(),
                      [this, p] { EditSelection([p](QTextCursor& C) { SetLineSpacing(C, p); }); });
        action->setCheckable(true);
        spacings->addAction(action);
        LineSpacingActions.append(action);
    }
    rvActionParaColor1 =
        NewAction("rvActionParaColor1", QStringLiteral("&Цвет фона абзаца..."),
                  QStringLiteral("Изменить цвет фона абзаца"), 30, QKeySequence(), [this] {
                      if (!Editable())
                          return;
                      const QColor color = QmChooseColor(
                          m_editor, m_editor->textCursor().blockFormat().background().color(),
                          QStringLiteral("Цвет фона абзаца"));
                      // An invalid colour from the chooser leaves the paragraph as it is.
                      if (!color.isValid())
                          return;
                      QTextBlockFormat format;
                      format.setBackground(color);
                      EditSelection([&](QTextCursor& C) { MergeBlocks(C, format); });
                  });
}

void TdmQmRvActions::UpdateParaActions()
{
    const bool editable = Editable();
    // With no editor the null cursor yields an empty block format, which reads as left-aligned and
    // wrapping; the checks below are cleared anyway because editable is false.
    const QTextCursor cursor = m_editor ? m_editor->textCursor() : QTextCursor();
    const QTextBlockFormat format = cursor.blockFormat();
    for (qsizetype i = 0; i < AlignActions.size(); ++i) {
        AlignActions[i]->setEnabled(editable);
        AlignActions[i]->setChecked(editable && HorizontalOf(format) == Aligns[i].Align);
    }
    const QTextListFormat::Style list =
        editable ? ListStyleAt(cursor) : QTextListFormat::ListStyleUndefined;
    // Only the disc and decimal styles check a button; any other list style leaves both unchecked.
    rvActionParaBullets1->setChecked(list == QTextListFormat::ListDisc);
    rvActionParaNumbering1->setChecked(list == QTextListFormat::ListDecimal);
    rvActionWordWrap1->setChecked(editable && !format.nonBreakableLines());
    const int spacing = LineSpacingOf(format);
    for (qsizetype i = 0; i < LineSpacingActions.size(); ++i) {
        LineSpacingActions[i]->setEnabled(editable);
        // A spacing other than 100, 150 or 200 percent checks none of the three.
        LineSpacingActions[i]->setChecked(editable && spacing == 100 + 50 * i);
    }
    for (QAction* action :
         {rvActionParagraph1, rvActionParaList1, rvActionParaBullets1, rvActionParaNumbering1,
          rvActionWordWrap1, rvActionIndentInc1, rvActionParaColor1})
        action->setEnabled(editable);
    rvActionIndentDec1->setEnabled(editable);
}
