#pragma once

// Inside the table fitting (not for use outside platform/richtext): what the
// text of a table's columns needs of their width, measured on the paint
// device of the document's layout, and the shrinking of a table's text.

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// Shared by the fitting to the editor's width and to paper.
// Measured widths are a little short of what the layout makes of them.
inline constexpr double QmMeasureSlack = 1.03;
// A table shrinks its text so far that its words fit whole, but no further
// than this share of its size (its words then break at syllables), unless
// its syllables (or letters) need it.
inline constexpr double QmSmallestWordScale = 0.6;
// The smallest text after shrinking, in points.
inline constexpr double QmSmallestPointSize = 4;

class QPaintDevice;
class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextTable;

// What the text of one column (or of one cell spanning columns) needs at
// least: its widest word (between blanks), its widest syllable (the pieces a
// line may end after: soft hyphens, where a drawn hyphen is added, and
// hyphens), its widest paragraph on one line and its widest letter; how much
// text it holds (the width of all its paragraphs on one line together);
// beside the text the cells' paddings (which shrink with the text) and
// borders.
struct TQmColumnNeed
{
    double Word = 0;
    double Syllable = 0;
    double Line = 0;
    double Letter = 0;
    double Text = 0;
    double Padding = 0;
    double Borders = 0;
};

// A cell that spans columns: what its text needs across them.
struct TQmSpanNeed
{
    int Col = 0;
    int Span = 1;
    TQmColumnNeed Need;
};

struct TQmTableNeeds
{
    std::vector<TQmColumnNeed> Columns; // of the cells of one column
    std::vector<TQmSpanNeed> Spans;     // of the cells across several
};

// Measures text on one device, keeping the widths of the pieces met (a
// report repeats its words and numbers in every row).
class TQmTextMeasure
{
public:
    TQmTextMeasure(const QTextDocument& Doc, const QPaintDevice* Device);

    // Widens Need to the text of Block.
    void Block(const QTextBlock& Block, TQmColumnNeed& Need);
    // The needs of Table's cells (those of tables inside them are not
    // looked at).
    TQmTableNeeds Table(const QTextTable& Table);

private:
    // A piece of text between the places a line may end: its width and the
    // width of its widest letter.
    struct TPiece
    {
        double Width = 0;
        double Letter = 0;
    };
    struct TFont
    {
        QFontMetricsF Metrics;
        QHash<QString, TPiece> Pieces;
        double Hyphen = 0;
        double Space = 0;
    };
    TFont& Font(int FormatIndex, const QTextCharFormat& Format);
    TPiece Piece(TFont& Font, const QString& Text);

    const QTextDocument& m_doc;
    const QPaintDevice* m_device;
    QHash<int, TFont*> m_fonts;
    std::vector<std::unique_ptr<TFont>> m_owned;
};

// The point size text of Format is drawn in (the document's when it has none).
double QmPointSize(const QTextCharFormat& Format, const QTextDocument& Doc);
// Shrinks every text of Table, and the paddings of its cells, to Scale of
// their size, no text below SmallestPointSize points; each text keeps the
// size it had first (QmRichProperty::FullPointSize).
void QmScaleTableText(QTextTable& Table, double Scale, double SmallestPointSize);
// Gives every text of Table that was shrunk the size it had first, and the
// paddings of its cells their size in the same measure; false when no text
// of it was shrunk.
bool QmRestoreTableText(QTextTable& Table);
// The width a table can give its columns when laid out in Width: the table's
// own width less its frame, borders and spacing.
double QmColumnRoom(const QTextTable& Table, double Width);
