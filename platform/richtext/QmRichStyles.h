#pragma once

// The indexed style sheet of a rich-text document: text styles and paragraph
// styles addressed by number. A new sheet holds six built-in text styles and
// two built-in paragraph styles; callers append their own behind them, so the
// numbers they use stay fixed.

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFormat>
#include <vector>

// Properties of our own that ride along in Qt's text formats (and in the
// document stream): the style numbers a text or a paragraph was written in,
// the mark of a block that exists only because the document needs one there,
// the best width a table cell was given, the mark of a paragraph whose
// lines stay on one page (Qt's BlockNonBreakableLines would stop it from
// wrapping instead: it is never set for this), the mark of a paragraph that
// stays on the page of what follows it (a title: on pages it moves to the
// next page rather than end one), and the number of a table's leading
// columns that head its rows (a table split by columns on paper repeats
// them in every part), and the size a text of a table had before the table
// was shrunk to fit a narrower width (the screen's): the paper's fit starts
// again from it.
namespace QmRichProperty {
inline constexpr int TextStyleNo = QTextFormat::UserProperty + 1;
inline constexpr int ParaStyleNo = QTextFormat::UserProperty + 2;
inline constexpr int ImplicitBlock = QTextFormat::UserProperty + 3;
inline constexpr int CellBestWidth = QTextFormat::UserProperty + 4;
inline constexpr int KeepLinesTogether = QTextFormat::UserProperty + 5;
inline constexpr int KeepWithNext = QTextFormat::UserProperty + 6;
inline constexpr int HeadingColumns = QTextFormat::UserProperty + 7;
inline constexpr int FullPointSize = QTextFormat::UserProperty + 8;
} // namespace QmRichProperty

struct TQmTextStyle
{
    QString StyleName;
    QString FontName = QStringLiteral("Arial");
    int Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    // The font colour; an invalid colour is the default text colour (window
    // text), which is not the same style as an explicit black.
    QColor Color;

    bool operator==(const TQmTextStyle& Other) const = default;
};

struct TQmParaStyle
{
    QString StyleName;
    Qt::Alignment Alignment = Qt::AlignLeft; // left, centre, right or justify
    bool KeepLinesTogether = false;          // never split across pages

    bool operator==(const TQmParaStyle& Other) const = default;
};

class TQmStyleSheet
{
public:
    static constexpr int BuiltInTextStyleCount = 6;
    static constexpr int BuiltInParaStyleCount = 2;

    // A sheet with the built-in styles only.
    TQmStyleSheet();

    int TextStyleCount() const { return static_cast<int>(m_text.size()); }
    int ParaStyleCount() const { return static_cast<int>(m_para.size()); }

    // The style of that number; an EQmError for a number outside the sheet.
    const TQmTextStyle& TextStyle(int Index) const;
    const TQmParaStyle& ParaStyle(int Index) const;

    // Appends a style and returns its number.
    int AddTextStyle(const TQmTextStyle& Style);
    int AddParaStyle(const TQmParaStyle& Style);

    // The number of the first style equal to Style in every property, or -1.
    int FindTextStyle(const TQmTextStyle& Style) const;
    // The number of a style equal to Style, appending one when there is none.
    int FindOrAddTextStyle(const TQmTextStyle& Style);

    // Removes every text style numbered above LastText and every paragraph
    // style numbered above LastPara; numbers at or beyond the end remove
    // nothing. Negative numbers are refused: a sheet always keeps style 0.
    void RemoveStylesAfter(int LastText, int LastPara);

    // The formats text and paragraphs of a style are written with; they carry
    // the style number.
    QTextCharFormat CharFormat(int TextStyle) const;
    QTextBlockFormat BlockFormat(int ParaStyle) const;

private:
    std::vector<TQmTextStyle> m_text;
    std::vector<TQmParaStyle> m_para;
};
