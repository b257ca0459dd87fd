/*
 * Converts rich content into an RTF document as a byte array, using Windows-1251 as the ANSI code
 * page and taking page size and margins from the print settings. TRtfWriter writes the body first
 * into its own buffer while filling its font, colour and list-counter tables as formats are met.
 * It then builds the header from those tables and appends the body. Nodes, Table and RowProps call
 * one another to write nested tables. The two free functions at the end make a fresh writer for
 * each conversion, so no table state is carried between calls.
 */
#include "platform/richtext/QmRichRtf.h"

#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichStyles.h"

#include <QBuffer>
#include <QFont>
#include <QHash>
#include <QImageReader>
#include <QTextDocument>
#include <QTextLength>
#include <QTextListFormat>
#include <cmath>

namespace {

// Twips per pixel (at 96 pixels per inch) and per millimetre.
constexpr double TwipsPerPixel = 15;
// 1440 twips per inch over 25.4 mm per inch, about 56.69 twips per millimetre.
constexpr double TwipsPerMm = 1440 / 25.4;

// Characters 0x80 .. 0xFF of Windows-1251.
constexpr char16_t Cp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0 .. 0xFF: А .. я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F};

// Rounds to the nearest twip, so 10.5 px gives 157.5 twips, which rounds to 158.
int Twips(double Pixels)
{
    return static_cast<int>(std::lround(Pixels * TwipsPerPixel));
}

// Only these three styles count as bullets; ListMarkerOf gives every other style a numbered \pn
// definition.
bool IsBullet(QTextListFormat::Style Style)
{
    return Style == QTextListFormat::ListDisc || Style == QTextListFormat::ListCircle ||
           Style == QTextListFormat::ListSquare;
}

// Bijective base-26 letters where 1 is a, 26 is z and 27 is aa: for 27, (26 % 26) gives a and N
// becomes 1, which gives a again. Zero or a negative N gives an empty string.
QString Alpha(int N, bool Upper)
{
    QString s;
    for (; N > 0; N = (N - 1) / 26)
        s.prepend(QChar((Upper ? 'A' : 'a') + (N - 1) % 26));
    return s;
}

// Greedy subtraction over the table, largest part first, so 14 takes x and then iv, giving xiv.
// Zero or a negative N gives an empty string.
QString Roman(int N, bool Upper)
{
    static const std::pair<int, const char*> parts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString s;
    for (const auto& [value, text] : parts)
        for (; N >= value; N -= value)
            s += QString::fromLatin1(text);
    return Upper ? s.toUpper() : s;
}

// The marker of item N (from 1) of a list of Style.
QString ListMarker(QTextListFormat::Style Style, int N)
{
    // Bullet markers do not depend on N. Decimal and every style not listed here fall to the
    // default, which is a plain number with a dot.
    switch (Style) {
    case QTextListFormat::ListDisc:
        return QString(QChar(0x2022));
    case QTextListFormat::ListCircle:
        return QStringLiteral("o");
    case QTextListFormat::ListSquare:
        return QString(QChar(0x25AA));
    case QTextListFormat::ListLowerAlpha:
        return Alpha(N, false) + QLatin1Char('.');
    case QTextListFormat::ListUpperAlpha:
        return Alpha(N, true) + QLatin1Char('.');
    case QTextListFormat::ListLowerRoman:
        return Roman(N, false) + QLatin1Char('.');
    case QTextListFormat::ListUpperRoman:
        return Roman(N, true) + QLatin1Char('.');
    default:
        return QString::number(N) + QLatin1Char('.');
    }
}

// Writes one RTF document. m_out points at whichever buffer is being filled, and every writing
// method appends through it. Because of this shared pointer, one instance must not write two
// documents at once.
class TRtfWriter
{
public:
    // Arial is preset as font 0, so \deff0 and families that are empty both refer to it.
    TRtfWriter(const TQmRichContent& Content, const TQmPrintSettings& Print)
        : m_content(Content), m_print(Print), m_fonts{QStringLiteral("Arial")}
    {}

    // Makes a single pass. A second call on the same instance would keep the list counters and
    // tables left from the first call.
    QByteArray Write()
    {
        const QPageLayout page = m_print.PageLayout();
        const QSizeF paper = page.fullRect(QPageLayout::Millimeter).size();
        const QMarginsF margins = m_print.MarginsMm;
        const double textTwips = (paper.width() - margins.left() - margins.right()) * TwipsPerMm;
        QByteArray body;
        m_out = &body;
        // The body is written before the header because the font and colour tables are only
        // complete once every format in the body has been seen. For example, A4 at 210 mm with 20
        // mm side margins leaves 170 mm, which is about 9637 twips of text width.
        Nodes(m_content.Body, 0, static_cast<int>(textTwips));

        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl";
        // Font names pass through Text so that braces and non-ASCII characters in them are
        // escaped. Text writes through m_out, so m_out is pointed at the header buffer here.
        for (int i = 0; i < m_fonts.size(); ++i) {
            rtf += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 ";
            m_out = &rtf;
            Text(m_fonts.at(i));
            rtf += ";}";
        }
        // The empty entry before the first colour is entry 0, the reader's automatic colour, which
        // is why ColorIndex counts from 1.
        rtf += "}\n{\\colortbl;";
        for (const QColor& color : std::as_const(m_colors))
            rtf += "\\red" + QByteArray::number(color.red()) + "\\green" +
                   QByteArray::number(color.green()) + "\\blue" + QByteArray::number(color.blue()) +
                   ';';
        rtf += "}\n";
        // Paper and margins are in millimetres and converted to whole twips.
        rtf += "\\paperw" + Num(paper.width() * TwipsPerMm) + "\\paperh" +
               Num(paper.height() * TwipsPerMm) + "\\margl" + Num(margins.left() * TwipsPerMm) +
               "\\margr" + Num(margins.right() * TwipsPerMm) + "\\margt" +
               Num(margins.top() * TwipsPerMm) + "\\margb" + Num(margins.bottom() * TwipsPerMm);
        if (m_print.IsLandscape())
            rtf += "\\landscape";
        rtf += "\\viewkind1\n";
        return rtf + body + "}";
    }

private:
    static QByteArray Num(double Value) { return QByteArray::number(std::lround(Value)); }

    // A linear search keeps the indices stable in order of first use. Each new family gets the
    // next index.
    int FontIndex(const QString& Family)
    {
        const QString name = Family.isEmpty() ? QStringLiteral("Arial") : Family;
        int index = static_cast<int>(m_fonts.indexOf(name));
        if (index < 0) {
            index = static_cast<int>(m_fonts.size());
            m_fonts.append(name);
        }
        return index;
    }

    // The colour goes through rgb(), which drops alpha, so colours that differ only in
    // transparency share one table entry.
    int ColorIndex(const QColor& Color)
    {
        const QRgb rgb = Color.rgb();
        int index = static_cast<int>(m_colors.indexOf(QColor(rgb)));
        if (index < 0) {
            index = static_cast<int>(m_colors.size());
            m_colors.append(QColor(rgb));
        }
        return index + 1;
    }

    // A colour of a brush property, or invalid when there is none.
    static QColor BrushColor(const QTextFormat& Format, int Property)
    {
        if (!Format.hasProperty(Property))
            return QColor();
        const QBrush brush = Format.brushProperty(Property);
        return brush.style() == Qt::NoBrush ? QColor() : brush.color();
    }

    // Escapes RTF syntax characters and maps tabs and line breaks to control words. Other
    // characters below 0x20 are dropped. Each escape that is a control word ends with a space so
    // the following text is not read as part of it.
    void Text(const QString& Text)
    {
        QByteArray& out = *m_out;
        for (const QChar ch : Text) {
            const char16_t u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += static_cast<char>(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u == QChar::LineSeparator || u == '\n' || u == QChar::ParagraphSeparator) {
                out += "\\line ";
            } else if (u == 0x00A0) {
                out += "\\~";
            } else if (u == 0x00AD) {
                out += "\\-";
            } else if (u >= 0x20 && u < 0x80) {
                out += static_cast<char>(u);
            } else if (u >= 0x80) {
                out += "\\u" + QByteArray::number(static_cast<qint16>(u));
                const unsigned char ansi = QmWindows1251Byte(ch);
                out += ansi ? "\\'" + QByteArray::number(ansi, 16) : QByteArray("?");
            }
        }
    }

    // Only properties set in the format are written, because each run sits in its own group after
    // the paragraph's \plain. The closing space separates the last control word from the text.
    void CharProps(const QTextCharFormat& F)
    {
        QByteArray& out = *m_out;
        const QStringList families = F.fontFamilies().toStringList();
        if (!families.isEmpty())
            out += "\\f" + QByteArray::number(FontIndex(families.first()));
        if (F.hasProperty(QTextFormat::FontPointSize) && F.fontPointSize() > 0)
            out += "\\fs" + Num(F.fontPointSize() * 2);
        if (F.hasProperty(QTextFormat::FontWeight) && F.fontWeight() >= QFont::DemiBold)
            out += "\\b";
        if (F.fontItalic())
            out += "\\i";
        if (F.fontUnderline())
            out += "\\ul";
        if (F.fontStrikeOut())
            out += "\\strike";
        if (F.fontCapitalization() == QFont::AllUppercase)
            out += "\\caps";
        if (F.verticalAlignment() == QTextCharFormat::AlignSubScript)
            out += "\\sub";
        else if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            out += "\\super";
        if (const QColor c = BrushColor(F, QTextFormat::ForegroundBrush); c.isValid())
            out += "\\cf" + QByteArray::number(ColorIndex(c));
        if (const QColor c = BrushColor(F, QTextFormat::BackgroundBrush); c.isValid())
            out += "\\chcbpat" + QByteArray::number(ColorIndex(c));
        out += ' ';
    }

    // Writes an embedded picture only for bytes whose kind QmRichImageKind recognises and whose
    // size the image reader can determine; otherwise nothing is written. Only the size is read, so
    // the image is not decoded.
    void Picture(const TQmRichRun& Run)
    {
        const QByteArray bytes = m_content.Images.value(Run.ImageName);
        const QString kind = QmRichImageKind(bytes);
        if (kind.isEmpty())
            return;
        QBuffer buffer;
        buffer.setData(bytes);
        const QSize size = QImageReader(&buffer).size();
        if (!size.isValid())
            return;
        // A width or height set in the format wins over the natural size in pixels; for example,
        // 200 px becomes a goal of 3000 twips.
        const double w = Run.Format.doubleProperty(QTextFormat::ImageWidth) > 0
                             ? Run.Format.doubleProperty(QTextFormat::ImageWidth)
                             : size.width();
        const double h = Run.Format.doubleProperty(QTextFormat::ImageHeight) > 0
                             ? Run.Format.doubleProperty(QTextFormat::ImageHeight)
                             : size.height();
        QByteArray& out = *m_out;
        // Any kind that is not png is written as JPEG.
        out += kind == QLatin1String("png") ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
        out += "\\picw" + QByteArray::number(size.width()) + "\\pich" +
               QByteArray::number(size.height()) + "\\picwgoal" + QByteArray::number(Twips(w)) +
               "\\pichgoal" + QByteArray::number(Twips(h)) + '\n';
        const QByteArray hex = bytes.toHex();
        // The hex data is split into lines of 128 characters, which are 64 bytes each. Readers
        // ignore the newlines inside the picture data.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out += hex.mid(i, 128) + '\n';
        out += '}';
    }

    // Each run is wrapped in its own group so its character properties end with it. Image runs go
    // to Picture instead of through the text path.
    void Runs(const TQmRichNode& Node)
    {
        QByteArray& out = *m_out;
        for (const TQmRichRun& run : Node.Runs) {
            if (!run.ImageName.isEmpty()) {
                Picture(run);
                continue;
            }
            const QString href = run.Format.anchorHref();
            const bool link = run.Format.isAnchor() && !href.isEmpty();
            if (link) {
                // A HYPERLINK field: the instruction holds the target and the result holds the
                // visible run. Quote marks are removed from the target because it is enclosed in
                // quotes.
                out += "{\\field{\\*\\fldinst HYPERLINK \"";
                Text(QString(href).remove(QLatin1Char('"')));
                out += "\"}{\\fldrslt ";
            }
            out += '{';
            CharProps(run.Format);
            Text(run.Text);
            out += '}';
            if (link)
                out += "}}";
        }
    }

    // Paragraph properties; Depth > 0 inside a table of that nesting.
    void ParaProps(const TQmRichNode& Node, int Depth)
    {
        QByteArray& out = *m_out;
        const QTextBlockFormat& F = Node.Block;
        // \pard\plain resets the paragraph and character properties so nothing carries over from
        // the previous paragraph. \itap gives the table nesting level.
        out += "\\pard\\plain";
        if (Depth > 0)
            out += "\\intbl\\itap" + QByteArray::number(Depth);
        const Qt::Alignment align = F.alignment() & Qt::AlignHorizontal_Mask;
        // Justify is tested first, so it wins when several horizontal bits are set.
        if (align & Qt::AlignJustify)
            out += "\\qj";
        else if (align & Qt::AlignHCenter)
            out += "\\qc";
        else if (align & (Qt::AlignRight | Qt::AlignTrailing))
            out += "\\qr";
        double left = F.leftMargin();
        // Each list level adds 24 px, with at least one level, so an indent of 2 adds 48 px, or
        // 720 twips, to the left margin.
        if (Node.List >= 0 && Node.List < m_content.Lists.size())
            left += 24 * std::max(1, m_content.Lists.at(Node.List).indent());
        if (left != 0)
            out += "\\li" + QByteArray::number(Twips(left));
        if (F.rightMargin() != 0)
            out += "\\ri" + QByteArray::number(Twips(F.rightMargin()));
        // The 360-twip hanging indent puts the marker, and the tab after it, to the left of the
        // item's text.
        if (Node.List >= 0)
            out += "\\fi-360";
        else if (F.textIndent() != 0)
            out += "\\fi" + QByteArray::number(Twips(F.textIndent()));
        if (F.topMargin() != 0)
            out += "\\sb" + QByteArray::number(Twips(F.topMargin()));
        if (F.bottomMargin() != 0)
            out += "\\sa" + QByteArray::number(Twips(F.bottomMargin()));
        // 240 twips is single spacing with \slmult1, so a proportional height of 150 gives \sl360.
        if (F.lineHeightType() == QTextBlockFormat::ProportionalHeight && F.lineHeight() > 0)
            out += "\\sl" + Num(240 * F.lineHeight() / 100) + "\\slmult1";
        if (F.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            out += "\\pagebb";
        if (F.nonBreakableLines() || F.boolProperty(QmRichProperty::KeepLinesTogether))
            out += "\\keep";
        if (const QColor c = BrushColor(F, QTextFormat::BackgroundBrush); c.isValid())
            out += "\\cbpat" + QByteArray::number(ColorIndex(c));
        // A horizontal ruler is written as a single bottom border on the paragraph.
        if (F.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            out += "\\brdrb\\brdrs\\brdrw15\\brsp20";
        out += ' ';
    }

    // A list item's marker for readers that know no lists, and the list
    // itself for those that do.
    void ListMarkerOf(const TQmRichNode& Node)
    {
        // Items whose list index is out of range get no marker.
        if (Node.List < 0 || Node.List >= m_content.Lists.size())
            return;
        const QTextListFormat::Style style = m_content.Lists.at(Node.List).style();
        // Counting is per list index, in writing order, so the first item of a list gets 1 even
        // when items of other lists come between.
        const int n = ++m_listCounts[Node.List];
        QByteArray& out = *m_out;
        // \pntext holds the marker already expanded for readers without list support. The \*\pn
        // destination, which those readers skip, describes the list for readers that have it.
        out += "{\\pntext ";
        Text(ListMarker(style, n));
        out += "\\tab}{\\*\\pn";
        if (IsBullet(style)) {
            out += "\\pnlvlblt{\\pntxtb ";
            Text(ListMarker(style, 1));
            out += '}';
        } else {
            // Numbering always restarts at 1 here. The \pntext marker carries the running count of
            // each item.
            out += "\\pnlvlbody\\pnstart1";
            switch (style) {
            case QTextListFormat::ListLowerAlpha:
                out += "\\pnlcltr";
                break;
            case QTextListFormat::ListUpperAlpha:
                out += "\\pnucltr";
                break;
            case QTextListFormat::ListLowerRoman:
                out += "\\pnlcrm";
                break;
            case QTextListFormat::ListUpperRoman:
                out += "\\pnucrm";
                break;
            default:
                out += "\\pndec";
            }
            out += "{\\pntxta .}";
        }
        out += "\\pnindent360}";
    }

    // Nodes at table nesting Depth (0: the body) in a space Width twips
    // wide. Inside a cell the last paragraph ends the cell (End), else
    // "\par".
    void Nodes(const std::vector<TQmRichNode>& Nodes, int Depth, int Width,
               const QByteArray& End = QByteArray(), const QTextCharFormat& CellChars = {})
    {
        // The paragraphs written, without the lines kept only around tables.
        std::vector<const TQmRichNode*> list;
        // Implicit nodes are dropped unless they are the last one, because a final paragraph is
        // needed to close a cell or follow a table.
        for (const TQmRichNode& node : Nodes)
            if (node.IsTable() || !node.IsImplicit() || &node == &Nodes.back())
                list.push_back(&node);
        for (size_t i = 0; i < list.size(); ++i) {
            const TQmRichNode& node = *list[i];
            const bool last = i + 1 == list.size();
            if (node.IsTable()) {
                Table(*node.Table, Depth + 1, Width);
                // When a cell ends with a table, an empty paragraph inside the table at this depth
                // carries the cell end that the table itself cannot give.
                if (last && !End.isEmpty()) {
                    m_out->append("\\pard\\plain\\intbl\\itap" + QByteArray::number(Depth) + ' ');
                    m_out->append(End);
                }
                continue;
            }
            ParaProps(node, Depth);
            ListMarkerOf(node);
            if (node.Runs.isEmpty()) {
                // An empty line keeps its height through its own font.
                CharProps(node.BlockChar.properties().isEmpty() ? CellChars : node.BlockChar);
            }
            Runs(node);
            // A page break after the block replaces its ending with \par\page.
            if (node.Block.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
                m_out->append("\\par\\page ");
            else
                m_out->append(last && !End.isEmpty() ? End : QByteArray("\\par\n"));
        }
    }

    // The width of every column in twips, for a table Width twips wide.
    static QList<int> ColumnWidths(const TQmRichTableNode& Table, int Width)
    {
        // Widths are in twips and every column ends up positive.
        QList<int> widths(Table.Cols, 0);
        const QList<QTextLength> constraints = Table.Format.columnWidthConstraints();
        // A percentage width scales the space it is given, so 50% of 9637 gives 4818. A fixed
        // width is in pixels.
        if (Table.Format.width().type() == QTextLength::PercentageLength)
            Width = static_cast<int>(Width * Table.Format.width().rawValue() / 100);
        else if (Table.Format.width().type() == QTextLength::FixedLength)
            Width = Twips(Table.Format.width().rawValue());
        int used = 0;
        int open = 0;
        for (int c = 0; c < Table.Cols; ++c) {
            const QTextLength length = c < constraints.size() ? constraints.at(c) : QTextLength();
            if (length.type() == QTextLength::PercentageLength)
                widths[c] = static_cast<int>(Width * length.rawValue() / 100);
            else if (length.type() == QTextLength::FixedLength)
                widths[c] = Twips(length.rawValue());
            if (widths[c] > 0)
                used += widths[c];
            else
                ++open;
        }
        // Columns without a width share what is left (at least a little).
        const int share = open ? std::max((Width - used) / open, 300) : 0;
        // For example, Width 9000 with one column fixed at 100 px (1500 twips) and two open
        // columns gives each open column 3750. The 300-twip floor applies when little or no space
        // is left.
        for (int& w : widths)
            if (w <= 0)
                w = share;
        return widths;
    }

    // For each side, a cell's own width wins over the table border. Sides with zero width are left
    // out.
    void CellBorders(const TQmRichTableNode& Table, const QTextTableCellFormat& F)
    {
        static const std::pair<int, const char*> sides[] = {
            {QTextFormat::TableCellTopBorder, "\\clbrdrt"},
            {QTextFormat::TableCellLeftBorder, "\\clbrdrl"},
            {QTextFormat::TableCellBottomBorder, "\\clbrdrb"},
            {QTextFormat::TableCellRightBorder, "\\clbrdrr"}};
        const double tableBorder = Table.Format.border();
        for (const auto& [property, word] : sides) {
            const double width = F.hasProperty(property) ? F.doubleProperty(property) : tableBorder;
            if (width <= 0)
                continue;
            // This takes the brush that belongs to the same side by adding the distance between
            // the top width and top brush properties. It relies on Qt placing each side's brush at
            // that same distance from its width.
            QColor color = BrushColor(F, property + (QTextFormat::TableCellTopBorderBrush -
                                                     QTextFormat::TableCellTopBorder));
            if (!color.isValid())
                color = BrushColor(Table.Format, QTextFormat::FrameBorderBrush);
            // The border width is kept between 1 and 75 twips.
            m_out->append(QByteArray(word) + "\\brdrs\\brdrw" +
                          QByteArray::number(std::clamp(Twips(width), 1, 75)));
            if (color.isValid())
                m_out->append("\\brdrcf" + QByteArray::number(ColorIndex(color)));
        }
    }

    // The row's properties: \trowd to the last \cellx.
    void RowProps(const TQmRichTableNode& Table, int Row, const QList<const TQmRichCellNode*>& Grid,
                  const QList<int>& Widths)
    {
        QByteArray& out = *m_out;
        // The gap between cells comes from the table's cell padding, in pixels converted to twips.
        out +=
            "\\trowd\\trgaph" + QByteArray::number(Twips(Table.Format.cellPadding())) + "\\trleft0";
        const Qt::Alignment align = Table.Format.alignment();
        if (align & Qt::AlignHCenter)
            out += "\\trqc";
        else if (align & Qt::AlignRight)
            out += "\\trqr";
        int x = 0;
        // One \cellx is written per cell, giving its right edge. A cell spanning columns advances
        // c past every column it covers.
        for (int c = 0; c < Table.Cols;) {
            const TQmRichCellNode* cell = Grid.at(Row * Table.Cols + c);
            // The span is counted from column c to the cell's right edge. An empty place in the
            // grid spans one column and gets no cell properties.
            const int span = cell ? std::max(1, cell->Col + cell->ColSpan - c) : 1;
            // The first row of a vertically merged cell starts the merge. Each later row it covers
            // continues the merge.
            if (cell && cell->RowSpan > 1)
                out += cell->Row == Row ? "\\clvmgf" : "\\clvmrg";
            if (cell) {
                switch (cell->Format.verticalAlignment()) {
                case QTextCharFormat::AlignMiddle:
                    out += "\\clvertalc";
                    break;
                case QTextCharFormat::AlignBottom:
                    out += "\\clvertalb";
                    break;
                default:
                    out += "\\clvertalt";
                }
                if (const QColor c2 = BrushColor(cell->Format, QTextFormat::BackgroundBrush);
                    c2.isValid())
                    out += "\\clcbpat" + QByteArray::number(ColorIndex(c2));
                CellBorders(Table, cell->Format);
            }
            // For example, with widths 3000, 3000 and 3000 and a cell spanning the first two
            // columns, the edges are \cellx6000 and \cellx9000.
            for (int i = 0; i < span && c + i < Table.Cols; ++i)
                x += Widths.at(c + i);
            out += "\\cellx" + QByteArray::number(x);
            c += span;
        }
    }

    void Table(const TQmRichTableNode& Table, int Depth, int Width)
    {
        // A table with no rows or columns writes nothing.
        if (Table.Rows <= 0 || Table.Cols <= 0)
            return;
        // Which cell covers each place of the grid.
        QList<const TQmRichCellNode*> grid(Table.Rows * Table.Cols, nullptr);
        // Spans are clipped to the table size. Where cells overlap, the later cell in Table.Cells
        // takes the place.
        for (const TQmRichCellNode& cell : Table.Cells)
            for (int r = cell.Row; r < std::min(Table.Rows, cell.Row + cell.RowSpan); ++r)
                for (int c = cell.Col; c < std::min(Table.Cols, cell.Col + cell.ColSpan); ++c)
                    grid[r * Table.Cols + c] = &cell;
        const QList<int> widths = ColumnWidths(Table, Width);
        // Depth 1 is a table in the body. Deeper tables use the nested-table syntax, in which the
        // row properties follow the cells instead of preceding them.
        const bool nested = Depth > 1;
        const QByteArray cellEnd = nested ? "\\nestcell " : "\\cell ";
        for (int r = 0; r < Table.Rows; ++r) {
            // A top-level row opens with \trowd and its cell definitions before any cell text.
            if (!nested) {
                RowProps(Table, r, grid, widths);
                m_out->append('\n');
            }
            for (int c = 0; c < Table.Cols;) {
                const TQmRichCellNode* cell = grid.at(r * Table.Cols + c);
                int cellWidth = widths.at(c);
                const int span = cell ? std::max(1, cell->Col + cell->ColSpan - c) : 1;
                for (int i = 1; i < span && c + i < Table.Cols; ++i)
                    cellWidth += widths.at(c + i);
                // A merged cell's content is written only in the row where it starts. Its cell
                // format also serves as the character format for empty paragraphs.
                if (cell && cell->Row == r && !cell->Body.empty()) {
                    Nodes(cell->Body, Depth, cellWidth, cellEnd, cell->Format);
                } else {
                    // Continuation rows of a vertical merge, empty cells and empty places in the
                    // grid still need an in-table paragraph that ends the cell.
                    m_out->append("\\pard\\plain\\intbl\\itap" + QByteArray::number(Depth) + ' ');
                    m_out->append(cellEnd);
                }
                c += span;
            }
            // Readers that support nested tables read \nesttableprops and \nestrow. Other readers
            // skip them and see only the \par inside \nonesttables.
            if (nested) {
                m_out->append("{\\*\\nesttableprops");
                RowProps(Table, r, grid, widths);
                m_out->append("\\nestrow}{\\nonesttables\\par}\n");
            } else {
                m_out->append("\\row\n");
            }
        }
    }

    // The content and print settings are held by reference, so they must outlive the writer.
    const TQmRichContent& m_content;
    const TQmPrintSettings& m_print;
    QByteArray* m_out = nullptr;
    QStringList m_fonts;
    QList<QColor> m_colors;
    // Maps a list index to the number of items written so far for that list.
    QHash<int, int> m_listCounts;
};

} // namespace

// Returns the Windows-1251 byte for a character, or 0 when the code page has none. Characters
// below 0x80 map to themselves.
unsigned char QmWindows1251Byte(QChar Ch)
{
    const char16_t u = Ch.unicode();
    if (u < 0x80)
        return static_cast<unsigned char>(u);
    // А .. я, most of a Russian text, without a search.
    if (u >= 0x0410 && u <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (u - 0x0410));
    // A linear search over the table's first 64 entries, which hold 0x80 to 0xBF. The Cyrillic
    // range above is handled by the arithmetic before this search.
    for (int i = 0; i < 64; ++i)
        if (Cp1251High[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// A new writer is made for each call, so font, colour and list numbering always start fresh.
QByteArray QmRichContentToRtf(const TQmRichContent& Content, const TQmPrintSettings& Print)
{
    return TRtfWriter(Content, Print).Write();
}

// Reads the document into the rich-content model first, then converts that model.
QByteArray QmRichToRtf(const QTextDocument& Doc, const TQmPrintSettings& Print)
{
    return QmRichContentToRtf(QmRichReadDocument(Doc), Print);
}
