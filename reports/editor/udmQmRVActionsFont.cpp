// The font actions of the action module: the font dialog, the styles of the
// characters (bold ... superscript), their size and colours.

#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/dialogs/ufRVETable.h"
#include "reports/editor/uQmRVEFormatOps.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVEOps.h"

#include <QAction>
#include <QFontDialog>
#include <QTextCharFormat>

namespace {

// A character style that an action switches on and off.
struct TFontStyle
{
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Image;
    QKeyCombination Keys;
    // Tells whether a character format has the style. It is used both for the toggle and for the
    // check mark.
    bool (*IsOn)(const QTextCharFormat&);
    // Writes the style, on or off, into an empty format, which is then merged into the selection.
    void (*Set)(QTextCharFormat&, bool);
};

// True when the format's vertical alignment is exactly Script, so superscript does not count as
// subscript.
bool IsScript(const QTextCharFormat& Format, QTextCharFormat::VerticalAlignment Script)
{
    return Format.verticalAlignment() == Script;
}

// The table order is also the order of FontStyleActions, which UpdateFontActions matches by index.
// Bold counts as on from DemiBold upward, and switching it off sets Normal; for example, a Medium
// weight reads as off and toggles to Bold.
const TFontStyle FontStyles[] = {
    {"rvActionFontBold1", "Полу&жирный", "Полужирный шрифт", 10, Qt::CTRL | Qt::Key_B,
     [](const QTextCharFormat& F) { return F.fontWeight() >= QFont::DemiBold; },
     [](QTextCharFormat& F, bool On) { F.setFontWeight(On ? QFont::Bold : QFont::Normal); }},
    {"rvActionFontItalic1", "&Курсив", "Курсив", 11, Qt::CTRL | Qt::Key_I,
     [](const QTextCharFormat& F) { return F.fontItalic(); },
     [](QTextCharFormat& F, bool On) { F.setFontItalic(On); }},
    {"rvActionFontUnderline1", "&Подчёркнутый", "Подчёркнутый шрифт", 12, Qt::CTRL | Qt::Key_U,
     [](const QTextCharFormat& F) { return F.fontUnderline(); },
     [](QTextCharFormat& F, bool On) { F.setFontUnderline(On); }},
    {"rvActionFontStrikeout1", "&Зачёркнутый", "Зачёркнутый шрифт", 13, QKeyCombination(),
     [](const QTextCharFormat& F) { return F.fontStrikeOut(); },
     [](QTextCharFormat& F, bool On) { F.setFontStrikeOut(On); }},
    {"rvActionFontAllCaps1", "&Все прописные", "Все буквы прописные", -1, QKeyCombination(),
     [](const QTextCharFormat& F) { return F.fontCapitalization() == QFont::AllUppercase; },
     [](QTextCharFormat& F, bool On) {
         // Off sets MixedCase, so the merged format also clears AllUppercase.
         F.setFontCapitalization(On ? QFont::AllUppercase : QFont::MixedCase);
     }},
    {"rvActionFontOverline1", "&Надчёркнутый", "Черта над текстом", -1, QKeyCombination(),
     [](const QTextCharFormat& F) { return F.fontOverline(); },
     [](QTextCharFormat& F, bool On) { F.setFontOverline(On); }},
    {"rvActionSubscript1", "Подстрочный", "Подстрочный индекс", 14, QKeyCombination(),
     [](const QTextCharFormat& F) { return IsScript(F, QTextCharFormat::AlignSubScript); },
     [](QTextCharFormat& F, bool On) {
         // Subscript and superscript share the vertical alignment property, so turning one on
         // replaces the other, and turning it off resets to normal.
         F.setVerticalAlignment(On ? QTextCharFormat::AlignSubScript
                                   : QTextCharFormat::AlignNormal);
     }},
    {"rvActionSuperscript1", "Надстрочный", "Надстрочный индекс", 15, QKeyCombination(),
     [](const QTextCharFormat& F) { return IsScript(F, QTextCharFormat::AlignSuperScript); },
     [](QTextCharFormat& F, bool On) {
         // Off sets normal alignment, which clears subscript as well as superscript.
         F.setVerticalAlignment(On ? QTextCharFormat::AlignSuperScript
                                   : QTextCharFormat::AlignNormal);
     }},
};

} // namespace

void TdmQmRvActions::CreateFontActions()
{
    rvActionFonts1 =
        NewAction("rvActionFonts1", QStringLiteral("&Шрифт..."),
                  QStringLiteral("Изменить шрифт выделенного текста"), 9, QKeySequence(), [this] {
                      if (!m_editor)
                          return;
                      bool ok = false;
                      const QFont font =
                          QFontDialog::getFont(&ok, m_editor->currentCharFormat().font(), m_editor,
                                               QStringLiteral("Шрифт"));
                      if (!ok)
                          return;
                      QTextCharFormat format;
                      // FontPropertiesSpecifiedOnly copies only the properties marked as set in
                      // the chosen font. MergeChars then leaves each character's other format
                      // properties as they were.
                      format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
                      EditSelection([&](QTextCursor& C) { MergeChars(C, format); });
                  });
    // The lambda keeps a reference to an entry of the namespace-scope FontStyles array, which
    // lives as long as the program.
    for (const TFontStyle& style : FontStyles) {
        // A default QKeyCombination has Qt::Key_unknown as its key, and that case is given an
        // empty QKeySequence, so the action has no shortcut.
        QAction* action = NewAction(
            style.Name, QString::fromUtf8(style.Caption), QString::fromUtf8(style.Hint),
            style.Image,
            style.Keys.key() != Qt::Key_unknown ? QKeySequence(style.Keys) : QKeySequence(),
            [this, &style] {
                if (!m_editor)
                    return;
                QTextCharFormat format;
                // The new state is the opposite of the style at the caret, and it is applied to
                // the whole selection whatever its mixed formats. For example, a bold caret makes
                // the whole selection not bold.
                style.Set(format, !style.IsOn(m_editor->currentCharFormat()));
                EditSelection([&](QTextCursor& C) { MergeChars(C, format); });
            });
        action->setCheckable(true);
        FontStyleActions.append(action);
    }
    // sizer wraps a function from point size to point size into an action body, which applies it
    // to the selection through ChangeFontSizes.
    const auto sizer = [this](double (*Change)(double)) {
        return [this, Change] {
            EditSelection([Change](QTextCursor& C) { ChangeFontSizes(C, Change); });
        };
    };
    rvActionFontShrink1 =
        NewAction("rvActionFontShrink1", QStringLiteral("&Уменьшить шрифт"),
                  QStringLiteral("Уменьшить размер шрифта до предыдущего размера списка"), 16,
                  QKeySequence(), sizer(ShrinkFontSize));
    rvActionFontGrow1 =
        NewAction("rvActionFontGrow1", QStringLiteral("У&величить шрифт"),
                  QStringLiteral("Увеличить размер шрифта до следующего размера списка"), 17,
                  QKeySequence(), sizer(GrowFontSize));
    // One point down, clamped at MinFontSize: 12 gives 11, and a size at MinFontSize stays there.
    rvActionFontShrinkOnePoint1 =
        NewAction("rvActionFontShrinkOnePoint1", QStringLiteral("Уменьшить на &1 пункт"),
                  QStringLiteral("Уменьшить размер шрифта на один пункт"), 16, QKeySequence(),
                  sizer([](double S) { return std::max<double>(S - 1, MinFontSize); }));
    // One point up, clamped at MaxFontSize: 11 gives 12, and a size at MaxFontSize stays there.
    rvActionFontGrowOnePoint1 =
        NewAction("rvActionFontGrowOnePoint1", QStringLiteral("Увеличить на 1 п&ункт"),
                  QStringLiteral("Увеличить размер шрифта на один пункт"), 17, QKeySequence(),
                  sizer([](double S) { return std::min<double>(S + 1, MaxFontSize); }));
    // The text colour and its background, chosen in Qt's colour dialog.
    const auto colorer = [this](int Property, const QString& Title) {
        // Property and Title are copied into the returned lambda because colorer's parameters end
        // with this call.
        return [this, Property, Title] {
            if (!m_editor)
                return;
            // The dialog starts from the colour of the property at the caret. An invalid result
            // ends the action with no change.
            const QColor color = QmChooseColor(
                m_editor, m_editor->currentCharFormat().brushProperty(Property).color(), Title);
            if (!color.isValid())
                return;
            QTextCharFormat format;
            // Only this one brush property is set, so merging leaves the other character
            // properties as they were.
            format.setProperty(Property, QBrush(color));
            EditSelection([&](QTextCursor& C) { MergeChars(C, format); });
        };
    };
    rvActionFontColor1 =
        NewAction("rvActionFontColor1", QStringLiteral("&Цвет текста..."),
                  QStringLiteral("Изменить цвет выделенного текста"), 18, QKeySequence(),
                  colorer(QTextFormat::ForegroundBrush, QStringLiteral("Цвет текста")));
    rvActionFontBackColor1 =
        NewAction("rvActionFontBackColor1", QStringLiteral("Цвет &фона текста..."),
                  QStringLiteral("Изменить цвет фона выделенного текста"), 19, QKeySequence(),
                  colorer(QTextFormat::BackgroundBrush, QStringLiteral("Цвет фона текста")));
}

void TdmQmRvActions::UpdateFontActions()
{
    const bool editable = Editable();
    // A default-constructed format lets IsOn be called even when there is no editor.
    const QTextCharFormat format = m_editor ? m_editor->currentCharFormat() : QTextCharFormat();
    for (qsizetype i = 0; i < FontStyleActions.size(); ++i) {
        FontStyleActions[i]->setEnabled(editable);
        // FontStyleActions was filled with one action per FontStyles entry in table order, so
        // index i matches FontStyles[i].
        FontStyleActions[i]->setChecked(editable && FontStyles[i].IsOn(format));
    }
    for (QAction* action :
         {rvActionFonts1, rvActionFontShrink1, rvActionFontGrow1, rvActionFontShrinkOnePoint1,
          rvActionFontGrowOnePoint1, rvActionFontColor1, rvActionFontBackColor1})
        action->setEnabled(editable);
}
