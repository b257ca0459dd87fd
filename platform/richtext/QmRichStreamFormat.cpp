/*
 * Defines the named property tables a document stream stores, and converts QTextFormat properties
 * to and from CBOR through them. Each table entry ties a stream name to a Qt property id, a kind
 * and, for numbers, an accepted range. EncodeProps walks a table and turns each present property
 * into a CBOR value with EncodeValue. DecodeProps looks each name up in a stored map, and
 * DecodeValue sets the property only when its kind and range check out. EncodedPropsBound walks
 * the same tables to give a byte ceiling for what EncodeProps would write, using HeadSize and the
 * UTF-8 counters, and the cell tables are derived from the character table on first use and
 * cached.
 */
#include "platform/richtext/QmRichStreamFormat.h"

#include "platform/richtext/QmRichStyles.h"

#include <QBrush>
#include <QCborArray>
#include <QColor>
#include <QFont>
#include <QTextFormat>
#include <QTextLength>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace QmRichStreamDetail {

namespace {

// Ranges of the numbers: what Qt and the layout accept as sensible (sizes in
// points or pixels, counts, enumerations and flag sets by their values).
constexpr double MaxSide = 20000;   // a margin, a padding, a picture side
constexpr double MaxBorder = 100;   // a border width
constexpr double MaxStyleNo = 1e6;  // a style number (the sheet checks it)
constexpr double MaxAlign = 0x1FF;  // every horizontal and vertical alignment flag
constexpr double MaxIndent = 100;   // indent steps
constexpr double MaxVAlign = QTextCharFormat::AlignBaseline;
constexpr double MaxBorderStyle = QTextFrameFormat::BorderStyle_Outset;
// The page break policy is a flag set, so its largest accepted value is both flags combined.
constexpr double MaxPageBreak =
    QTextFormat::PageBreak_AlwaysBefore | QTextFormat::PageBreak_AlwaysAfter;

// Entries without Min and Max keep 0 for both; only the Int and Double kinds read the range, so
// strings, colours, booleans and lengths ignore it.
const TProp kCharProps[] = {
    {"font", QTextFormat::FontFamilies, TKind::Strings},
    {"size", QTextFormat::FontPointSize, TKind::Double, 0.5, 1638},
    {"pixelSize", QTextFormat::FontPixelSize, TKind::Int, 1, 2000},
    {"weight", QTextFormat::FontWeight, TKind::Int, 1, 1000},
    {"italic", QTextFormat::FontItalic, TKind::Bool},
    {"underline", QTextFormat::TextUnderlineStyle, TKind::Int, 0,
     QTextCharFormat::SpellCheckUnderline},
    {"overline", QTextFormat::FontOverline, TKind::Bool},
    {"strike", QTextFormat::FontStrikeOut, TKind::Bool},
    {"caps", QTextFormat::FontCapitalization, TKind::Int, 0, QFont::Capitalize},
    {"script", QTextFormat::TextVerticalAlignment, TKind::Int, 0, MaxVAlign},
    {"color", QTextFormat::ForegroundBrush, TKind::Color},
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
    {"anchor", QTextFormat::IsAnchor, TKind::Bool},
    {"href", QTextFormat::AnchorHref, TKind::String},
    {"imageWidth", QTextFormat::ImageWidth, TKind::Double, 0, MaxSide},
    {"imageHeight", QTextFormat::ImageHeight, TKind::Double, 0, MaxSide},
    {"textStyle", QmRichProperty::TextStyleNo, TKind::Int, 0, MaxStyleNo},
    // The size before the text's table was shrunk to fit.
    {"fullSize", QmRichProperty::FullPointSize, TKind::Double, 0.5, 1638},
};

const TProp kBlockProps[] = {
    {"align", QTextFormat::BlockAlignment, TKind::Int, 0, MaxAlign},
    {"top", QTextFormat::BlockTopMargin, TKind::Double, -MaxSide, MaxSide},
    {"bottom", QTextFormat::BlockBottomMargin, TKind::Double, -MaxSide, MaxSide},
    {"left", QTextFormat::BlockLeftMargin, TKind::Double, -MaxSide, MaxSide},
    {"right", QTextFormat::BlockRightMargin, TKind::Double, -MaxSide, MaxSide},
    {"textIndent", QTextFormat::TextIndent, TKind::Double, -MaxSide, MaxSide},
    {"indent", QTextFormat::BlockIndent, TKind::Int, 0, MaxIndent},
    {"lineHeight", QTextFormat::LineHeight, TKind::Double, 0, MaxSide},
    {"lineHeightType", QTextFormat::LineHeightType, TKind::Int, 0,
     QTextBlockFormat::LineDistanceHeight},
    // Our own mark, not Qt's "non-breakable lines", which would stop the
    // paragraph from wrapping at all.
    {"keepLines", QmRichProperty::KeepLinesTogether, TKind::Bool},
    // Kept on the page of what follows (a title).
    {"keepNext", QmRichProperty::KeepWithNext, TKind::Bool},
    // A paragraph whose lines do not wrap (word wrap off).
    {"noWrap", QTextFormat::BlockNonBreakableLines, TKind::Bool},
    {"pageBreak", QTextFormat::PageBreakPolicy, TKind::Int, 0, MaxPageBreak},
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
    {"rule", QTextFormat::BlockTrailingHorizontalRulerWidth, TKind::Length},
    {"paraStyle", QmRichProperty::ParaStyleNo, TKind::Int, 0, MaxStyleNo},
    {"implicit", QmRichProperty::ImplicitBlock, TKind::Bool},
    {"tabs", QTextFormat::TabPositions, TKind::Tabs},
    // A heading's level (1 to 6), which HTML written from the document keeps.
    {"heading", QTextFormat::HeadingLevel, TKind::Int, 0, 6},
};

// Qt numbers its list styles with negative values down to ListUpperRoman, while ListStyleUndefined
// is 0, so the range runs from the most negative style up to 0.
const TProp kListProps[] = {
    {"style", QTextFormat::ListStyle, TKind::Int, QTextListFormat::ListUpperRoman,
     QTextListFormat::ListStyleUndefined},
    {"indent", QTextFormat::ListIndent, TKind::Int, 0, MaxIndent},
    {"prefix", QTextFormat::ListNumberPrefix, TKind::String},
    {"suffix", QTextFormat::ListNumberSuffix, TKind::String},
};

const TProp kTableProps[] = {
    {"border", QTextFormat::FrameBorder, TKind::Double, 0, MaxBorder},
    {"borderColor", QTextFormat::FrameBorderBrush, TKind::Color},
    {"borderStyle", QTextFormat::FrameBorderStyle, TKind::Int, 0, MaxBorderStyle},
    {"margin", QTextFormat::FrameMargin, TKind::Double, 0, MaxSide},
    {"marginTop", QTextFormat::FrameTopMargin, TKind::Double, 0, MaxSide},
    {"marginBottom", QTextFormat::FrameBottomMargin, TKind::Double, 0, MaxSide},
    {"marginLeft", QTextFormat::FrameLeftMargin, TKind::Double, 0, MaxSide},
    {"marginRight", QTextFormat::FrameRightMargin, TKind::Double, 0, MaxSide},
    {"padding", QTextFormat::FramePadding, TKind::Double, 0, MaxSide},
    {"width", QTextFormat::FrameWidth, TKind::Length},
    {"height", QTextFormat::FrameHeight, TKind::Length},
    {"pageBreak", QTextFormat::PageBreakPolicy, TKind::Int, 0, MaxPageBreak},
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
    {"align", QTextFormat::BlockAlignment, TKind::Int, 0, MaxAlign},
    {"columnWidths", QTextFormat::TableColumnWidthConstraints, TKind::Lengths},
    {"spacing", QTextFormat::TableCellSpacing, TKind::Double, 0, MaxSide},
    {"cellPadding", QTextFormat::TableCellPadding, TKind::Double, 0, MaxSide},
    // At most the table's rows: the decoder checks it against them.
    {"headerRows", QTextFormat::TableHeaderRowCount, TKind::Int, 0, QmRichMaxTableRows},
    // The leading columns that head the rows (at most the table's columns:
    // the pages clamp it).
    {"headerCols", QmRichProperty::HeadingColumns, TKind::Int, 0, QmRichMaxTableCols},
    {"collapse", QTextFormat::TableBorderCollapse, TKind::Bool},
};

const TProp kCellProps[] = {
    {"valign", QTextFormat::TextVerticalAlignment, TKind::Int, 0, MaxVAlign},
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
    {"padTop", QTextFormat::TableCellTopPadding, TKind::Double, 0, MaxSide},
    {"padBottom", QTextFormat::TableCellBottomPadding, TKind::Double, 0, MaxSide},
    {"padLeft", QTextFormat::TableCellLeftPadding, TKind::Double, 0, MaxSide},
    {"padRight", QTextFormat::TableCellRightPadding, TKind::Double, 0, MaxSide},
    {"borderTop", QTextFormat::TableCellTopBorder, TKind::Double, 0, MaxBorder},
    {"borderBottom", QTextFormat::TableCellBottomBorder, TKind::Double, 0, MaxBorder},
    {"borderLeft", QTextFormat::TableCellLeftBorder, TKind::Double, 0, MaxBorder},
    {"borderRight", QTextFormat::TableCellRightBorder, TKind::Double, 0, MaxBorder},
    {"borderTopStyle", QTextFormat::TableCellTopBorderStyle, TKind::Int, 0, MaxBorderStyle},
    {"borderBottomStyle", QTextFormat::TableCellBottomBorderStyle, TKind::Int, 0, MaxBorderStyle},
    {"borderLeftStyle", QTextFormat::TableCellLeftBorderStyle, TKind::Int, 0, MaxBorderStyle},
    {"borderRightStyle", QTextFormat::TableCellRightBorderStyle, TKind::Int, 0, MaxBorderStyle},
    {"borderTopColor", QTextFormat::TableCellTopBorderBrush, TKind::Color},
    {"borderBottomColor", QTextFormat::TableCellBottomBorderBrush, TKind::Color},
    {"borderLeftColor", QTextFormat::TableCellLeftBorderBrush, TKind::Color},
    {"borderRightColor", QTextFormat::TableCellRightBorderBrush, TKind::Color},
    // Negative: a share of the table's width in percent.
    {"bestWidth", QmRichProperty::CellBestWidth, TKind::Int, -100, MaxSide},
};

// The whole document's own look: only its background is stored.
const TProp kRootProps[] = {
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
};

// A list of font families longer than this is not a font.
constexpr qsizetype MaxFamilies = 32;
// More tab stops than this in one paragraph are no tab stops.
constexpr qsizetype MaxTabs = 256;

// A length is stored as a two-item array of its type's number and its raw value, so a percentage
// of 50 stays 50 rather than becoming a width.
QCborValue EncodeLength(const QTextLength& Length)
{
    return QCborArray{static_cast<int>(Length.type()), Length.rawValue()};
}

// Accepts only a two-item array of an integer type and a number, and an integer value is read as a
// double. The value must be finite, not negative, and at most 100 for percentages or MaxSide
// otherwise: [PercentageLength, 150] is refused while [FixedLength, 150] is read. On refusal
// Length keeps what it had and false is returned.
bool DecodeLength(const QCborValue& Value, QTextLength& Length)
{
    const QCborArray a = Value.toArray();
    if (a.size() != 2 || !a.at(0).isInteger() || !(a.at(1).isDouble() || a.at(1).isInteger()))
        return false;
    const qint64 type = a.at(0).toInteger();
    const double value = a.at(1).toDouble();
    const double max = type == QTextLength::PercentageLength ? 100 : MaxSide;
    if (type < QTextLength::VariableLength || type > QTextLength::PercentageLength ||
        !std::isfinite(value) || value < 0 || value > max)
        return false;
    Length = QTextLength(static_cast<QTextLength::Type>(type), value);
    return true;
}

// Turns a property's variant into the CBOR value of its kind; an undefined result means there is
// nothing to store, and EncodeProps then leaves the property out.
QCborValue EncodeValue(const QVariant& Value, TKind Kind)
{
    switch (Kind) {
    case TKind::Bool:
        return Value.toBool();
    case TKind::Int:
        return Value.toInt();
    case TKind::Double:
        return Value.toDouble();
    case TKind::String:
        return Value.toString();
    case TKind::Strings:
        return QCborArray::fromStringList(Value.toStringList());
    case TKind::Color: {
        QColor color;
        // A colour property may hold a brush or a bare colour; a brush with no colour, or with a
        // texture, yields nothing.
        if (Value.userType() == QMetaType::QBrush) {
            const QBrush brush = Value.value<QBrush>();
            if (brush.style() == Qt::NoBrush || brush.style() == Qt::TexturePattern)
                return QCborValue(); // no colour: nothing to store
            color = brush.color();
        } else {
            color = Value.value<QColor>();
        }
        if (!color.isValid())
            return QCborValue();
        // Stored as the unsigned 32-bit ARGB number, which is why the decoder accepts 0 to
        // 0xFFFFFFFF.
        return static_cast<qint64>(color.rgba());
    }
    case TKind::Length:
        return EncodeLength(Value.value<QTextLength>());
    case TKind::Lengths: {
        // Qt keeps a list of lengths as a list of variants.
        QCborArray list;
        const QVariantList lengths = Value.toList();
        for (const QVariant& length : lengths)
            list.append(EncodeLength(length.value<QTextLength>()));
        return list;
    }
    case TKind::Tabs: {
        // A tab stop as [kind, position]; Qt keeps them as a list of variants.
        QCborArray list;
        const QVariantList tabs = Value.toList();
        for (const QVariant& item : tabs) {
            const QTextOption::Tab tab = item.value<QTextOption::Tab>();
            list.append(QCborArray{static_cast<int>(tab.type), tab.position});
        }
        return list;
    }
    }
    // Reached only for a Kind outside the enumeration; the undefined value makes EncodeProps skip
    // the property.
    return QCborValue();
}

// Sets the property from a stored value; values of the wrong type or out of
// any sensible range are left out.
void DecodeValue(QTextFormat& Format, const TProp& Prop, const QCborValue& Value)
{
    switch (Prop.Kind) {
    case TKind::Bool:
        if (Value.isBool())
            Format.setProperty(Prop.Id, Value.toBool());
        break;
    case TKind::Int:
        // An out-of-range number leaves the property unset rather than being clamped.
        if (Value.isInteger() && Value.toInteger() >= Prop.Min && Value.toInteger() <= Prop.Max)
            Format.setProperty(Prop.Id, static_cast<int>(Value.toInteger()));
        break;
    case TKind::Double: {
        // Non-numbers turn into NaN and fail the finite test; integers are accepted as doubles, so
        // a stored 12 reads back as 12.0.
        const double d = Value.toDouble(NAN);
        if ((Value.isDouble() || Value.isInteger()) && std::isfinite(d) && d >= Prop.Min &&
            d <= Prop.Max)
            Format.setProperty(Prop.Id, d);
        break;
    }
    case TKind::String:
        if (Value.isString())
            Format.setProperty(Prop.Id, Value.toString());
        break;
    case TKind::Strings: {
        if (!Value.isArray())
            break;
        QStringList list;
        // Non-string items are skipped and only the first MaxFamilies strings are kept; an array
        // with no strings still sets an empty family list.
        for (const QCborValue& item : Value.toArray())
            if (item.isString() && list.size() < MaxFamilies)
                list.append(item.toString());
        Format.setProperty(Prop.Id, list);
        break;
    }
    case TKind::Color:
        // Always decoded as a brush, even when EncodeValue read a bare colour, since only the
        // colour's ARGB number was stored.
        if (Value.isInteger() && Value.toInteger() >= 0 && Value.toInteger() <= 0xFFFFFFFFLL)
            Format.setProperty(Prop.Id,
                               QBrush(QColor::fromRgba(static_cast<QRgb>(Value.toInteger()))));
        break;
    case TKind::Length: {
        QTextLength length;
        if (DecodeLength(Value, length))
            Format.setProperty(Prop.Id, length);
        break;
    }
    case TKind::Lengths: {
        // A list longer than the table's column limit, or one with any malformed length, is
        // dropped as a whole: the early return leaves the property unset instead of setting a
        // partial list.
        if (!Value.isArray() || Value.toArray().size() > QmRichMaxTableCols)
            break;
        QList<QTextLength> lengths;
        for (const QCborValue& item : Value.toArray()) {
            QTextLength length;
            if (!DecodeLength(item, length))
                return;
            lengths.append(length);
        }
        Format.setProperty(Prop.Id, lengths);
        break;
    }
    case TKind::Tabs: {
        if (!Value.isArray() || Value.toArray().size() > MaxTabs)
            break;
        QVariantList tabs;
        for (const QCborValue& item : Value.toArray()) {
            const QCborArray pair = item.toArray();
            const double position = pair.at(1).toDouble(NAN);
            // Each tab stop must be [type, position], with a type from 0 to DelimiterTab and a
            // position from 0 to MaxSide; one bad pair drops every tab stop of the paragraph.
            if (pair.size() != 2 || !pair.at(0).isInteger() || pair.at(0).toInteger() < 0 ||
                pair.at(0).toInteger() > QTextOption::DelimiterTab || !std::isfinite(position) ||
                position < 0 || position > MaxSide)
                return;
            tabs.append(QVariant::fromValue(QTextOption::Tab(
                position, static_cast<QTextOption::TabType>(pair.at(0).toInteger()))));
        }
        Format.setProperty(Prop.Id, tabs);
        break;
    }
    }
}

} // namespace

// Views over the fixed arrays above; each refers to a static array, so it stays valid for the
// whole run of the program.
const TProps CharProps{kCharProps};
const TProps BlockProps{kBlockProps};
const TProps ListProps{kListProps};
const TProps TableProps{kTableProps};
const TProps CellProps{kCellProps};
const TProps RootProps{kRootProps};

const std::vector<TProp>& CellCharProps()
{
    // Built once, on the first call: the character properties minus those listed in own, kept in
    // the order of kCharProps.
    static const std::vector<TProp> props = [] {
        const int own[] = {QTextFormat::BackgroundBrush, QTextFormat::TextVerticalAlignment,
                           QTextFormat::IsAnchor,        QTextFormat::AnchorHref,
                           QTextFormat::ImageWidth,      QTextFormat::ImageHeight};
        std::vector<TProp> list;
        for (const TProp& prop : kCharProps)
            if (std::find(std::begin(own), std::end(own), prop.Id) == std::end(own))
                list.push_back(prop);
        return list;
    }();
    return props;
}

const std::vector<TProp>& StoredCellCharProps()
{
    // The prefixed names live in a static vector so that the c_str pointers put into the copied
    // props stay valid as long as those props. names is filled before props, because the
    // initializer of props reads it.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const TProp& prop : CellCharProps())
            list.push_back(std::string(CellCharPrefix) + prop.Name);
        return list;
    }();
    static const std::vector<TProp> props = [] {
        std::vector<TProp> list = CellCharProps();
        for (size_t i = 0; i < list.size(); ++i)
            list[i].Name = names[i].c_str();
        return list;
    }();
    return props;
}

// Keys follow the table's order; a property the format lacks, or one whose value EncodeValue
// cannot store, gives no key.
QCborMap EncodeProps(const QTextFormat& Format, TProps Props)
{
    QCborMap map;
    for (const TProp& prop : Props) {
        if (!Format.hasProperty(prop.Id))
            continue;
        const QCborValue value = EncodeValue(Format.property(prop.Id), prop.Kind);
        if (!value.isUndefined())
            map.insert(QString::fromLatin1(prop.Name), value);
    }
    return map;
}

namespace {

// The CBOR head of a number, a string or a list of Value (its size).
qint64 HeadSize(quint64 Value)
{
    // The CBOR head grows with the number it carries: up to 23 fits in 1 byte, 24 to 255 take 2,
    // up to 65535 take 3, up to 2^32-1 take 5, and anything larger takes 9.
    return Value < 24               ? 1
           : Value < 0x100          ? 2
           : Value < 0x10000        ? 3
           : Value < 0x100000000ULL ? 5
                                    : 9;
}

// The CBOR of a length: a list of its kind and a number.
constexpr qint64 LengthBound = 1 + 1 + 9;

qint64 ValueBound(const QVariant& Value, TKind Kind)
{
    switch (Kind) {
    case TKind::Bool:
        return 1;
    case TKind::Int: {
        const qint64 value = Value.toInt();
        // CBOR stores a negative n as -1 - n, so -1 needs the head of 0 (1 byte) and -25 the head
        // of 24 (2 bytes).
        return HeadSize(quint64(value < 0 ? -1 - value : value));
    }
    case TKind::Double:
        // 9 bytes is the most any CBOR number takes, so a double never exceeds it.
        return 9;
    case TKind::String:
        return EncodedTextSize(Value.toString());
    case TKind::Strings: {
        const QStringList list = Value.toStringList();
        qint64 bytes = HeadSize(quint64(list.size()));
        for (const QString& item : list)
            bytes += EncodedTextSize(item);
        return bytes;
    }
    case TKind::Color:
        // The ARGB number is at most 0xFFFFFFFF and needs 5 bytes; 9 is the ceiling of any CBOR
        // number.
        return 9;
    case TKind::Length:
        return LengthBound;
    case TKind::Lengths:
    case TKind::Tabs: {
        const qsizetype items = Value.toList().size();
        // A tab stop pair is bounded like a length: a two-item array head, a small type and a
        // number of at most 9 bytes.
        return HeadSize(quint64(items)) + items * LengthBound;
    }
    }
    return 9;
}

} // namespace

// Starts from one byte per UTF-16 unit and adds the extra ones: a unit from 0x80 adds 1, a unit
// from 0x800 adds 2, and each half of a surrogate pair adds 1, so a pair totals 4. For example
// "aé€" is 3 units plus 1 plus 2, which makes 6 bytes.
qint64 Utf8Size(QStringView Text)
{
    qint64 bytes = Text.size();
    for (const QChar ch : Text) {
        const char16_t u = ch.unicode();
        if (u >= 0x80)
            bytes += u >= 0x800 && !QChar::isSurrogate(u) ? 2 : 1;
    }
    return bytes;
}

qint64 EncodedTextSize(QStringView Text)
{
    const qint64 bytes = Utf8Size(Text);
    // A CBOR text string is its head, sized by the byte length, plus the UTF-8 bytes: "hello"
    // takes 1 + 5 = 6.
    return HeadSize(quint64(bytes)) + bytes;
}

// Walks the table the same way EncodeProps does: for each present property it adds the name as a
// CBOR text and a ceiling for the value by kind, then the map head for the count. A colour that
// EncodeProps would leave out is still counted, so the result can only overshoot.
qint64 EncodedPropsBound(const QTextFormat& Format, TProps Props)
{
    qint64 bytes = 0;
    quint64 count = 0;
    for (const TProp& prop : Props) {
        if (!Format.hasProperty(prop.Id))
            continue;
        ++count;
        const qint64 name = qint64(std::strlen(prop.Name));
        bytes += HeadSize(quint64(name)) + name + ValueBound(Format.property(prop.Id), prop.Kind);
    }
    return HeadSize(count) + bytes;
}

// Only names in Props are looked up, so unknown keys in the stored map are ignored, and a missing
// key leaves the format's property untouched. A value that is not a map sets nothing.
void DecodeProps(QTextFormat& Format, const QCborValue& Map, TProps Props)
{
    if (!Map.isMap())
        return;
    const QCborMap map = Map.toMap();
    for (const TProp& prop : Props) {
        const QCborValue value = map.value(QLatin1StringView(prop.Name));
        if (!value.isUndefined())
            DecodeValue(Format, prop, value);
    }
}

} // namespace QmRichStreamDetail
