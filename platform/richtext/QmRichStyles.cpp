/*
 * Keeps the style sheet's two numbered lists, text styles and paragraph styles, where a style's
 * number is its position in its list. The constructor seeds both lists with built-in styles, and
 * lookups throw EQmError for a number outside the list. Adding, finding and trimming keep the
 * numbers of the remaining styles unchanged. CharFormat and BlockFormat turn a numbered style into
 * a Qt format and tag it with the style number under QmRichProperty ids.
 */
#include "platform/richtext/QmRichStyles.h"

#include "platform/QmError.h"

namespace {

TQmTextStyle BuiltInText(const char* Name, bool Bold, bool Italic, bool Underline, QColor Color)
{
    TQmTextStyle style;
    style.StyleName = QString::fromLatin1(Name);
    style.Bold = Bold;
    style.Italic = Italic;
    style.Underline = Underline;
    style.Color = Color;
    return style;
}

} // namespace

TQmStyleSheet::TQmStyleSheet()
{
    // The order fixes the built-in numbers: text styles 0 to 5 and paragraph styles 0 and 1. An
    // invalid QColor() means the style has no colour of its own.
    m_text.push_back(BuiltInText("Normal text", false, false, false, QColor()));
    m_text.push_back(BuiltInText("Heading", true, false, false, QColor(0, 0, 255)));
    m_text.push_back(BuiltInText("Subheading", true, false, false, QColor(0, 0, 128)));
    m_text.push_back(BuiltInText("Keywords", false, true, false, QColor(128, 0, 0)));
    m_text.push_back(BuiltInText("Jump 1", false, false, true, QColor(0, 128, 0)));
    m_text.push_back(BuiltInText("Jump 2", false, false, true, QColor(0, 128, 0)));

    TQmParaStyle plain;
    plain.StyleName = QStringLiteral("Paragraph Style");
    m_para.push_back(plain);
    TQmParaStyle centred;
    centred.StyleName = QStringLiteral("Centered");
    centred.Alignment = Qt::AlignHCenter;
    m_para.push_back(centred);
}

const TQmTextStyle& TQmStyleSheet::TextStyle(int Index) const
{
    if (Index < 0 || Index >= TextStyleCount())
        throw EQmError(QStringLiteral("Нет стиля текста с номером %1").arg(Index));
    return m_text[static_cast<size_t>(Index)];
}

const TQmParaStyle& TQmStyleSheet::ParaStyle(int Index) const
{
    if (Index < 0 || Index >= ParaStyleCount())
        throw EQmError(QStringLiteral("Нет стиля абзаца с номером %1").arg(Index));
    return m_para[static_cast<size_t>(Index)];
}

int TQmStyleSheet::AddTextStyle(const TQmTextStyle& Style)
{
    m_text.push_back(Style);
    // The new style's number is its position, the last one in the list.
    return TextStyleCount() - 1;
}

int TQmStyleSheet::AddParaStyle(const TQmParaStyle& Style)
{
    m_para.push_back(Style);
    return ParaStyleCount() - 1;
}

int TQmStyleSheet::FindTextStyle(const TQmTextStyle& Style) const
{
    // A linear search with the style type's equality; the first equal style wins, so a later
    // duplicate added through AddTextStyle is never the one found.
    for (int i = 0; i < TextStyleCount(); ++i)
        if (m_text[static_cast<size_t>(i)] == Style)
            return i;
    return -1;
}

int TQmStyleSheet::FindOrAddTextStyle(const TQmTextStyle& Style)
{
    const int found = FindTextStyle(Style);
    // An equal existing style is reused, so repeated calls with the same style do not grow the
    // list.
    return found >= 0 ? found : AddTextStyle(Style);
}

void TQmStyleSheet::RemoveStylesAfter(int LastText, int LastPara)
{
    // Style 0 of each list must always remain, so negative limits throw. With 8 text styles and
    // LastText 5, the list is cut to 6 and styles 6 and 7 go; a limit at or past the end removes
    // nothing.
    if (LastText < 0 || LastPara < 0)
        throw EQmError(QStringLiteral("Стили с номером 0 удалить нельзя"));
    if (LastText + 1 < TextStyleCount())
        m_text.resize(static_cast<size_t>(LastText) + 1);
    if (LastPara + 1 < ParaStyleCount())
        m_para.resize(static_cast<size_t>(LastPara) + 1);
}

QTextCharFormat TQmStyleSheet::CharFormat(int TextStyleNo) const
{
    const TQmTextStyle& style = TextStyle(TextStyleNo);
    QTextCharFormat format;
    format.setFontFamilies(QStringList{style.FontName});
    format.setFontPointSize(style.Size);
    format.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.Italic);
    format.setFontUnderline(style.Underline);
    format.setFontStrikeOut(style.StrikeOut);
    // A style without a valid colour leaves the foreground unset, so the text keeps the colour it
    // inherits.
    if (style.Color.isValid())
        format.setForeground(style.Color);
    format.setProperty(QmRichProperty::TextStyleNo, TextStyleNo);
    return format;
}

QTextBlockFormat TQmStyleSheet::BlockFormat(int ParaStyleNo) const
{
    const TQmParaStyle& style = ParaStyle(ParaStyleNo);
    QTextBlockFormat format;
    format.setAlignment(style.Alignment);
    // The mark is set only when true, so a format for a style without it has no such property, and
    // EncodeProps writes no "keepLines" key for it.
    if (style.KeepLinesTogether)
        format.setProperty(QmRichProperty::KeepLinesTogether, true);
    format.setProperty(QmRichProperty::ParaStyleNo, ParaStyleNo);
    return format;
}
