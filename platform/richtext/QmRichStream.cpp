#include "platform/richtext/QmRichStream.h"

#include "platform/QmError.h"
#include "platform/richtext/QmRichStyles.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

TQmRichLogSink& LogSink()
{
    static TQmRichLogSink sink;
    return sink;
}

// ---------------------------------------------------------------------------
// Format properties. Only the properties listed here are stored, each under a
// name of its own, so stored documents do not depend on Qt's numbering.

enum class TKind
{
    Bool,
    Int,
    Double,
    String,
    Strings,
    Color,
    Length,
    Lengths
};

struct TProp
{
    const char* Name;
    int Id;
    TKind Kind;
};

const TProp CharProps[] = {
    {"font", QTextFormat::FontFamilies, TKind::Strings},
    {"size", QTextFormat::FontPointSize, TKind::Double},
    {"pixelSize", QTextFormat::FontPixelSize, TKind::Int},
    {"weight", QTextFormat::FontWeight, TKind::Int},
    {"italic", QTextFormat::FontItalic, TKind::Bool},
    {"underline", QTextFormat::TextUnderlineStyle, TKind::Int},
    {"overline", QTextFormat::FontOverline, TKind::Bool},
    {"strike", QTextFormat::FontStrikeOut, TKind::Bool},
    {"caps", QTextFormat::FontCapitalization, TKind::Int},
    {"script", QTextFormat::TextVerticalAlignment, TKind::Int},
    {"color", QTextFormat::ForegroundBrush, TKind::Color},
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
    {"anchor", QTextFormat::IsAnchor, TKind::Bool},
    {"href", QTextFormat::AnchorHref, TKind::String},
    {"imageWidth", QTextFormat::ImageWidth, TKind::Double},
    {"imageHeight", QTextFormat::ImageHeight, TKind::Double},
    {"textStyle", QmRichProperty::TextStyleNo, TKind::Int},
};

const TProp BlockProps[] = {
    {"align", QTextFormat::BlockAlignment, TKind::Int},
    {"top", QTextFormat::BlockTopMargin, TKind::Double},
    {"bottom", QTextFormat::BlockBottomMargin, TKind::Double},
    {"left", QTextFormat::BlockLeftMargin, TKind::Double},
    {"right", QTextFormat::BlockRightMargin, TKind::Double},
    {"textIndent", QTextFormat::TextIndent, TKind::Double},
    {"indent", QTextFormat::BlockIndent, TKind::Int},
    {"lineHeight", QTextFormat::LineHeight, TKind::Double},
    {"lineHeightType", QTextFormat::LineHeightType, TKind::Int},
    {"keepLines", QTextFormat::BlockNonBreakableLines, TKind::Bool},
    {"pageBreak", QTextFormat::PageBreakPolicy, TKind::Int},
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
    {"rule", QTextFormat::BlockTrailingHorizontalRulerWidth, TKind::Length},
    {"paraStyle", QmRichProperty::ParaStyleNo, TKind::Int},
    {"implicit", QmRichProperty::ImplicitBlock, TKind::Bool},
};

const TProp ListProps[] = {
    {"style", QTextFormat::ListStyle, TKind::Int},
    {"indent", QTextFormat::ListIndent, TKind::Int},
    {"prefix", QTextFormat::ListNumberPrefix, TKind::String},
    {"suffix", QTextFormat::ListNumberSuffix, TKind::String},
};

const TProp TableProps[] = {
    {"border", QTextFormat::FrameBorder, TKind::Double},
    {"borderColor", QTextFormat::FrameBorderBrush, TKind::Color},
    {"borderStyle", QTextFormat::FrameBorderStyle, TKind::Int},
    {"margin", QTextFormat::FrameMargin, TKind::Double},
    {"marginTop", QTextFormat::FrameTopMargin, TKind::Double},
    {"marginBottom", QTextFormat::FrameBottomMargin, TKind::Double},
    {"marginLeft", QTextFormat::FrameLeftMargin, TKind::Double},
    {"marginRight", QTextFormat::FrameRightMargin, TKind::Double},
    {"padding", QTextFormat::FramePadding, TKind::Double},
    {"width", QTextFormat::FrameWidth, TKind::Length},
    {"height", QTextFormat::FrameHeight, TKind::Length},
    {"pageBreak", QTextFormat::PageBreakPolicy, TKind::Int},
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
    {"align", QTextFormat::BlockAlignment, TKind::Int},
    {"columnWidths", QTextFormat::TableColumnWidthConstraints, TKind::Lengths},
    {"spacing", QTextFormat::TableCellSpacing, TKind::Double},
    {"cellPadding", QTextFormat::TableCellPadding, TKind::Double},
    {"headerRows", QTextFormat::TableHeaderRowCount, TKind::Int},
    {"collapse", QTextFormat::TableBorderCollapse, TKind::Bool},
};

const TProp CellProps[] = {
    {"valign", QTextFormat::TextVerticalAlignment, TKind::Int},
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
    {"padTop", QTextFormat::TableCellTopPadding, TKind::Double},
    {"padBottom", QTextFormat::TableCellBottomPadding, TKind::Double},
    {"padLeft", QTextFormat::TableCellLeftPadding, TKind::Double},
    {"padRight", QTextFormat::TableCellRightPadding, TKind::Double},
    {"borderTop", QTextFormat::TableCellTopBorder, TKind::Double},
    {"borderBottom", QTextFormat::TableCellBottomBorder, TKind::Double},
    {"borderLeft", QTextFormat::TableCellLeftBorder, TKind::Double},
    {"borderRight", QTextFormat::TableCellRightBorder, TKind::Double},
    {"borderTopStyle", QTextFormat::TableCellTopBorderStyle, TKind::Int},
    {"borderBottomStyle", QTextFormat::TableCellBottomBorderStyle, TKind::Int},
    {"borderLeftStyle", QTextFormat::TableCellLeftBorderStyle, TKind::Int},
    {"borderRightStyle", QTextFormat::TableCellRightBorderStyle, TKind::Int},
    {"borderTopColor", QTextFormat::TableCellTopBorderBrush, TKind::Color},
    {"borderBottomColor", QTextFormat::TableCellBottomBorderBrush, TKind::Color},
    {"borderLeftColor", QTextFormat::TableCellLeftBorderBrush, TKind::Color},
    {"borderRightColor", QTextFormat::TableCellRightBorderBrush, TKind::Color},
    {"bestWidth", QmRichProperty::CellBestWidth, TKind::Int},
};

// The character look a table cell gives its first line: the character
// properties the cell does not have a meaning of its own for.
const std::vector<TProp>& CellCharProps()
{
    static const std::vector<TProp> props = [] {
        const int own[] = {QTextFormat::BackgroundBrush, QTextFormat::TextVerticalAlignment,
                           QTextFormat::IsAnchor,        QTextFormat::AnchorHref,
                           QTextFormat::ImageWidth,      QTextFormat::ImageHeight};
        std::vector<TProp> list;
        for (const TProp& prop : CharProps)
            if (std::find(std::begin(own), std::end(own), prop.Id) == std::end(own))
                list.push_back(prop);
        return list;
    }();
    return props;
}

const TProp RootProps[] = {
    {"background", QTextFormat::BackgroundBrush, TKind::Color},
};

using TProps = std::span<const TProp>;

constexpr double MaxMagnitude = 1e6;

QCborValue EncodeLength(const QTextLength& Length)
{
    return QCborArray{static_cast<int>(Length.type()), Length.rawValue()};
}

bool DecodeLength(const QCborValue& Value, QTextLength& Length)
{
    const QCborArray a = Value.toArray();
    if (a.size() != 2 || !a.at(0).isInteger() || !(a.at(1).isDouble() || a.at(1).isInteger()))
        return false;
    const qint64 type = a.at(0).toInteger();
    const double value = a.at(1).toDouble();
    if (type < QTextLength::VariableLength || type > QTextLength::PercentageLength ||
        !std::isfinite(value) || std::fabs(value) > MaxMagnitude)
        return false;
    Length = QTextLength(static_cast<QTextLength::Type>(type), value);
    return true;
}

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
        if (Value.userType() == QMetaType::QBrush) {
            const QBrush brush = Value.value<QBrush>();
            if (brush.style() == Qt::NoBrush)
                return QCborValue(); // no colour: nothing to store
            color = brush.color();
        } else {
            color = Value.value<QColor>();
        }
        if (!color.isValid())
            return QCborValue();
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
    }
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
        if (Value.isInteger() && std::llabs(Value.toInteger()) <= MaxMagnitude)
            Format.setProperty(Prop.Id, static_cast<int>(Value.toInteger()));
        break;
    case TKind::Double: {
        const double d = Value.toDouble(NAN);
        if ((Value.isDouble() || Value.isInteger()) && std::isfinite(d) &&
            std::fabs(d) <= MaxMagnitude)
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
        for (const QCborValue& item : Value.toArray())
            if (item.isString())
                list.append(item.toString());
        Format.setProperty(Prop.Id, list);
        break;
    }
    case TKind::Color:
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
    }
}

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

void DecodeProps(QTextFormat& Format, const QCborValue& Map, TProps Props)
{
    if (!Map.isMap())
        return;
    const QCborMap map = Map.toMap();
    for (const TProp& prop : Props) {
        const QCborValue value = map.value(QString::fromLatin1(prop.Name));
        if (!value.isUndefined())
            DecodeValue(Format, prop, value);
    }
}

// Keeps only the stored properties of a format, so formats compare the way
// they will after a save and a load.
template <typename F> F Filtered(const QTextFormat& Format, TProps Props)
{
    F result;
    for (const TProp& prop : Props)
        if (Format.hasProperty(prop.Id))
            result.setProperty(prop.Id, Format.property(prop.Id));
    return result;
}

// ---------------------------------------------------------------------------
// Reading a QTextDocument into content.

class TDocReader
{
public:
    TDocReader(const QTextDocument& Doc, TQmRichContent& Content) : m_doc(Doc), m_content(Content)
    {}

    void ReadFrame(const QTextFrame::iterator& Begin, std::vector<TQmRichNode>& Out, bool InCell)
    {
        bool first = InCell;
        for (QTextFrame::iterator it = Begin; !it.atEnd(); ++it) {
            if (QTextFrame* frame = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(frame)) {
                    TQmRichNode node;
                    node.Table = ReadTable(*table, 0);
                    Out.push_back(std::move(node));
                } else {
                    ReadFrame(frame->begin(), Out, false); // plain frames are flattened
                }
            } else {
                Out.push_back(ReadBlock(it.currentBlock(), first));
            }
            first = false;
        }
    }

    std::shared_ptr<TQmRichTableNode> ReadTable(const QTextTable& Table, int FromRow)
    {
        auto node = std::make_shared<TQmRichTableNode>();
        node->Format = Filtered<QTextTableFormat>(Table.format(), TableProps);
        node->Rows = Table.rows() - FromRow;
        node->Cols = Table.columns();
        for (int r = FromRow; r < Table.rows(); ++r) {
            for (int c = 0; c < Table.columns(); ++c) {
                const QTextTableCell cell = Table.cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // covered by a merged cell
                TQmRichCellNode cellNode;
                cellNode.Row = r - FromRow;
                cellNode.Col = c;
                cellNode.RowSpan = cell.rowSpan();
                cellNode.ColSpan = cell.columnSpan();
                QTextTableCellFormat format =
                    Filtered<QTextTableCellFormat>(cell.format(), CellProps);
                format.merge(Filtered<QTextCharFormat>(cell.format(), CellCharProps()));
                cellNode.Format = format;
                ReadFrame(cell.begin(), cellNode.Body, true);
                node->Cells.push_back(std::move(cellNode));
            }
        }
        return node;
    }

private:
    TQmRichNode ReadBlock(const QTextBlock& Block, bool CellFirst)
    {
        TQmRichNode node;
        node.Block = Filtered<QTextBlockFormat>(Block.blockFormat(), BlockProps);
        if (!CellFirst)
            node.BlockChar = Filtered<QTextCharFormat>(Block.charFormat(), CharProps);
        if (QTextList* list = Block.textList()) {
            int index = m_lists.indexOf(list);
            if (index < 0) {
                index = static_cast<int>(m_lists.size());
                m_lists.append(list);
                m_content.Lists.append(Filtered<QTextListFormat>(list->format(), ListProps));
            }
            node.List = index;
        }
        for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            if (format.isImageFormat()) {
                const QString name = ImageName(format.toImageFormat().name());
                if (name.isEmpty())
                    continue; // a picture we cannot hold is left out
                TQmRichRun run;
                run.ImageName = name;
                run.Format = Filtered<QTextCharFormat>(format, CharProps);
                for (QChar ch : text)
                    if (ch == QChar::ObjectReplacementCharacter)
                        node.Runs.append(run);
                continue;
            }
            QString plain = text;
            plain.remove(QChar::ObjectReplacementCharacter);
            if (plain.isEmpty())
                continue;
            const QTextCharFormat kept = Filtered<QTextCharFormat>(format, CharProps);
            if (!node.Runs.isEmpty() && node.Runs.last().ImageName.isEmpty() &&
                node.Runs.last().Format == kept)
                node.Runs.last().Text += plain;
            else
                node.Runs.append(TQmRichRun{plain, kept, QString()});
        }
        return node;
    }

    // The picture's bytes as PNG or JPEG, stored in the content; the name
    // under which they are kept there (empty when there is no picture).
    QString ImageName(const QString& Name)
    {
        if (auto it = m_imageNames.constFind(Name); it != m_imageNames.cend())
            return it.value();
        const QVariant resource = m_doc.resource(QTextDocument::ImageResource, QUrl(Name));
        QByteArray bytes;
        if (resource.userType() == QMetaType::QByteArray &&
            !QmRichImageKind(resource.toByteArray()).isEmpty()) {
            bytes = resource.toByteArray();
        } else {
            QImage image;
            if (resource.userType() == QMetaType::QImage)
                image = resource.value<QImage>();
            else if (resource.userType() == QMetaType::QPixmap)
                image = resource.value<QPixmap>().toImage();
            if (!image.isNull()) {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
            }
        }
        QString stored;
        if (!bytes.isEmpty()) {
            stored = QStringLiteral("qmimg:") +
                     QString::fromLatin1(
                         QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
            m_content.Images.insert(stored, bytes);
        }
        m_imageNames.insert(Name, stored);
        return stored;
    }

    const QTextDocument& m_doc;
    TQmRichContent& m_content;
    QList<const QTextList*> m_lists;
    QHash<QString, QString> m_imageNames;
};

// ---------------------------------------------------------------------------
// Content to CBOR.

class TEncoder
{
public:
    explicit TEncoder(const TQmRichContent& Content)
    {
        for (auto it = Content.Images.cbegin(); it != Content.Images.cend(); ++it) {
            m_imageIndex.insert(it.key(), static_cast<int>(m_images.size()));
            m_images.append(it.value());
        }
    }

    QCborArray Nodes(const std::vector<TQmRichNode>& Nodes) const
    {
        QCborArray out;
        for (const TQmRichNode& node : Nodes)
            out.append(node.IsTable() ? Table(*node.Table) : Paragraph(node));
        return out;
    }

    const QCborArray& Images() const { return m_images; }

private:
    QCborMap Paragraph(const TQmRichNode& Node) const
    {
        QCborMap map;
        map.insert(QStringLiteral("p"), EncodeProps(Node.Block, BlockProps));
        const QCborMap blockChar = EncodeProps(Node.BlockChar, CharProps);
        if (!blockChar.isEmpty())
            map.insert(QStringLiteral("c"), blockChar);
        if (Node.List >= 0)
            map.insert(QStringLiteral("list"), Node.List);
        QCborArray runs;
        for (const TQmRichRun& run : Node.Runs) {
            QCborMap r;
            if (!run.ImageName.isEmpty()) {
                const int index = m_imageIndex.value(run.ImageName, -1);
                if (index < 0)
                    continue;
                r.insert(QStringLiteral("img"), index);
            } else {
                r.insert(QStringLiteral("t"), run.Text);
            }
            r.insert(QStringLiteral("f"), EncodeProps(run.Format, CharProps));
            runs.append(r);
        }
        if (!runs.isEmpty())
            map.insert(QStringLiteral("runs"), runs);
        return map;
    }

    QCborMap Table(const TQmRichTableNode& Node) const
    {
        QCborMap map;
        map.insert(QStringLiteral("table"), EncodeProps(Node.Format, TableProps));
        map.insert(QStringLiteral("rows"), Node.Rows);
        map.insert(QStringLiteral("cols"), Node.Cols);
        QCborArray cells;
        for (const TQmRichCellNode& cell : Node.Cells) {
            QCborMap c;
            c.insert(QStringLiteral("r"), cell.Row);
            c.insert(QStringLiteral("c"), cell.Col);
            if (cell.RowSpan != 1)
                c.insert(QStringLiteral("rs"), cell.RowSpan);
            if (cell.ColSpan != 1)
                c.insert(QStringLiteral("cs"), cell.ColSpan);
            QCborMap format = EncodeProps(cell.Format, CellProps);
            const QCborMap chars = EncodeProps(cell.Format, CellCharProps());
            for (auto it = chars.constBegin(); it != chars.constEnd(); ++it)
                format.insert(QStringLiteral("char.") + it.key().toString(), it.value());
            c.insert(QStringLiteral("f"), format);
            c.insert(QStringLiteral("body"), Nodes(cell.Body));
            cells.append(c);
        }
        map.insert(QStringLiteral("cells"), cells);
        return map;
    }

    QHash<QString, int> m_imageIndex;
    QCborArray m_images;
};

// ---------------------------------------------------------------------------
// CBOR to content, checking everything.

class TDecoder
{
public:
    explicit TDecoder(TQmRichContent& Content) : m_content(Content) {}

    void Decode(const QCborMap& Top)
    {
        const QCborValue version = Top.value(QStringLiteral("version"));
        if (!version.isInteger() || version.toInteger() < 1)
            Fail(QStringLiteral("нет номера версии"));
        if (version.toInteger() > QmRichStreamVersion)
            Fail(QStringLiteral("документ записан более новой версией программы (формат %1)")
                     .arg(version.toInteger()));

        DecodeProps(m_content.Root, Top.value(QStringLiteral("root")), RootProps);

        for (const QCborValue& list : OptionalArray(Top, QStringLiteral("lists"))) {
            QTextListFormat format;
            DecodeProps(format, list, ListProps);
            m_content.Lists.append(format);
        }

        for (const QCborValue& image : OptionalArray(Top, QStringLiteral("images"))) {
            const QByteArray bytes = image.toByteArray();
            CheckImage(bytes);
            const QString name =
                QStringLiteral("qmimg:") +
                QString::fromLatin1(
                    QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
            m_imageNames.append(name);
            m_content.Images.insert(name, bytes);
        }

        m_content.Body = Nodes(Top.value(QStringLiteral("body")), 0);
    }

private:
    [[noreturn]] static void Fail(const QString& Why) { throw EQmError(Why); }

    static QCborArray OptionalArray(const QCborMap& Map, const QString& Key)
    {
        const QCborValue value = Map.value(Key);
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            Fail(QStringLiteral("поле ") + Key + QStringLiteral(" не список"));
        return value.toArray();
    }

    static int Int(const QCborMap& Map, const QString& Key, int Default, int Min, int Max)
    {
        const QCborValue value = Map.value(Key);
        if (value.isUndefined())
            return Default;
        if (!value.isInteger() || value.toInteger() < Min || value.toInteger() > Max)
            Fail(QStringLiteral("недопустимое значение поля ") + Key);
        return static_cast<int>(value.toInteger());
    }

    static void CheckImage(const QByteArray& Bytes)
    {
        if (QmRichImageKind(Bytes).isEmpty())
            Fail(QStringLiteral("рисунок не в формате PNG или JPEG"));
        QBuffer buffer;
        buffer.setData(Bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > QmRichMaxImageSide ||
            size.height() > QmRichMaxImageSide)
            Fail(QStringLiteral("рисунок повреждён или слишком велик"));
    }

    void Count()
    {
        if (++m_nodes > QmRichMaxNodes)
            Fail(QStringLiteral("слишком много абзацев"));
    }

    std::vector<TQmRichNode> Nodes(const QCborValue& Value, int Depth)
    {
        std::vector<TQmRichNode> out;
        if (Value.isUndefined())
            return out;
        if (!Value.isArray())
            Fail(QStringLiteral("содержимое не список"));
        for (const QCborValue& item : Value.toArray()) {
            if (!item.isMap())
                Fail(QStringLiteral("элемент документа не словарь"));
            const QCborMap map = item.toMap();
            Count();
            if (map.contains(QStringLiteral("table")))
                out.push_back(Table(map, Depth + 1));
            else
                out.push_back(Paragraph(map));
        }
        return out;
    }

    TQmRichNode Paragraph(const QCborMap& Map)
    {
        TQmRichNode node;
        DecodeProps(node.Block, Map.value(QStringLiteral("p")), BlockProps);
        DecodeProps(node.BlockChar, Map.value(QStringLiteral("c")), CharProps);
        node.List =
            Int(Map, QStringLiteral("list"), -1, 0, static_cast<int>(m_content.Lists.size()) - 1);
        for (const QCborValue& item : OptionalArray(Map, QStringLiteral("runs"))) {
            if (!item.isMap())
                Fail(QStringLiteral("фрагмент текста не словарь"));
            const QCborMap r = item.toMap();
            TQmRichRun run;
            DecodeProps(run.Format, r.value(QStringLiteral("f")), CharProps);
            if (r.contains(QStringLiteral("img"))) {
                const int index =
                    Int(r, QStringLiteral("img"), -1, 0, static_cast<int>(m_imageNames.size()) - 1);
                run.ImageName = m_imageNames.at(index);
            } else {
                const QCborValue text = r.value(QStringLiteral("t"));
                if (!text.isString())
                    Fail(QStringLiteral("фрагмент без текста"));
                run.Text = CleanText(text.toString());
            }
            node.Runs.append(run);
        }
        return node;
    }

    // Characters that would change the structure of the document are not
    // text: paragraph ends become blanks, object and frame marks go.
    static QString CleanText(QString Text)
    {
        for (QChar& ch : Text) {
            const char16_t u = ch.unicode();
            if (u == u'\n' || u == u'\r' || u == QChar::ParagraphSeparator)
                ch = QLatin1Char(' ');
        }
        Text.remove(QChar::ObjectReplacementCharacter);
        Text.remove(QChar(0xFDD0));
        Text.remove(QChar(0xFDD1));
        return Text;
    }

    TQmRichNode Table(const QCborMap& Map, int Depth)
    {
        if (Depth > QmRichMaxTableDepth)
            Fail(QStringLiteral("слишком глубоко вложенные таблицы"));
        auto table = std::make_shared<TQmRichTableNode>();
        DecodeProps(table->Format, Map.value(QStringLiteral("table")), TableProps);
        table->Rows = Int(Map, QStringLiteral("rows"), 0, 1, QmRichMaxTableRows);
        table->Cols = Int(Map, QStringLiteral("cols"), 0, 1, QmRichMaxTableCols);
        if (table->Rows * table->Cols > QmRichMaxTableCells)
            Fail(QStringLiteral("слишком большая таблица"));
        m_cells += table->Rows * table->Cols;
        if (m_cells > QmRichMaxNodes)
            Fail(QStringLiteral("слишком много ячеек"));
        table->Format.setColumns(table->Cols);

        std::vector<bool> taken(static_cast<size_t>(table->Rows) * table->Cols, false);
        for (const QCborValue& item : OptionalArray(Map, QStringLiteral("cells"))) {
            if (!item.isMap())
                Fail(QStringLiteral("ячейка не словарь"));
            const QCborMap c = item.toMap();
            TQmRichCellNode cell;
            cell.Row = Int(c, QStringLiteral("r"), -1, 0, table->Rows - 1);
            cell.Col = Int(c, QStringLiteral("c"), -1, 0, table->Cols - 1);
            cell.RowSpan = Int(c, QStringLiteral("rs"), 1, 1, table->Rows - cell.Row);
            cell.ColSpan = Int(c, QStringLiteral("cs"), 1, 1, table->Cols - cell.Col);
            for (int r = cell.Row; r < cell.Row + cell.RowSpan; ++r)
                for (int col = cell.Col; col < cell.Col + cell.ColSpan; ++col) {
                    const size_t at = static_cast<size_t>(r) * table->Cols + col;
                    if (taken[at])
                        Fail(QStringLiteral("ячейки таблицы перекрываются"));
                    taken[at] = true;
                }
            const QCborValue format = c.value(QStringLiteral("f"));
            DecodeProps(cell.Format, format, CellProps);
            if (format.isMap()) {
                QCborMap chars;
                const QCborMap all = format.toMap();
                for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
                    const QString key = it.key().toString();
                    if (key.startsWith(QStringLiteral("char.")))
                        chars.insert(key.mid(5), it.value());
                }
                DecodeProps(cell.Format, QCborValue(chars), CellCharProps());
            }
            cell.Body = Nodes(c.value(QStringLiteral("body")), Depth);
            table->Cells.push_back(std::move(cell));
        }
        TQmRichNode node;
        node.Table = std::move(table);
        return node;
    }

    TQmRichContent& m_content;
    QStringList m_imageNames;
    int m_nodes = 0;
    int m_cells = 0;
};

// ---------------------------------------------------------------------------
// The readable listing.

QString Scalar(const QCborValue& Value)
{
    switch (Value.type()) {
    case QCborValue::Integer:
        return QString::number(Value.toInteger());
    case QCborValue::Double:
        return QString::number(Value.toDouble(), 'g', 12);
    case QCborValue::True:
        return QStringLiteral("true");
    case QCborValue::False:
        return QStringLiteral("false");
    case QCborValue::String: {
        QString s = Value.toString();
        s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    case QCborValue::ByteArray: {
        const QByteArray bytes = Value.toByteArray();
        const QString kind = QmRichImageKind(bytes);
        return QStringLiteral("<%1 %2 bytes sha1 %3>")
            .arg(kind.isEmpty() ? QStringLiteral("bytes") : kind)
            .arg(bytes.size())
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12)));
    }
    default:
        return QStringLiteral("<") + QString::number(static_cast<int>(Value.type())) +
               QStringLiteral(">");
    }
}

bool IsFlat(const QCborValue& Value)
{
    if (Value.isMap()) {
        for (auto it = Value.toMap().constBegin(); it != Value.toMap().constEnd(); ++it)
            if (!IsFlat(it.value()) || it.value().isMap())
                return false;
        return true;
    }
    if (Value.isArray()) {
        for (const QCborValue& item : Value.toArray())
            if (item.isMap() || (item.isArray() && !IsFlat(item)))
                return false;
        return true;
    }
    return true;
}

QString Inline(const QCborValue& Value)
{
    if (Value.isMap()) {
        QStringList parts;
        const QCborMap map = Value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            parts.append(it.key().toString() + QLatin1Char('=') + Inline(it.value()));
        return QLatin1Char('{') + parts.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    if (Value.isArray()) {
        QStringList parts;
        for (const QCborValue& item : Value.toArray())
            parts.append(Inline(item));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return Scalar(Value);
}

void Print(const QCborValue& Value, int Indent, QString& Out)
{
    const QString pad(Indent * 2, QLatin1Char(' '));
    if (Value.isMap()) {
        const QCborMap map = Value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (IsFlat(it.value())) {
                Out += pad + it.key().toString() + QStringLiteral(": ") + Inline(it.value()) +
                       QLatin1Char('\n');
            } else {
                Out += pad + it.key().toString() + QStringLiteral(":\n");
                Print(it.value(), Indent + 1, Out);
            }
        }
    } else if (Value.isArray()) {
        for (const QCborValue& item : Value.toArray()) {
            if (IsFlat(item)) {
                Out += pad + QStringLiteral("- ") + Inline(item) + QLatin1Char('\n');
            } else {
                Out += pad + QStringLiteral("-\n");
                Print(item, Indent + 1, Out);
            }
        }
    } else {
        Out += pad + Scalar(Value) + QLatin1Char('\n');
    }
}

bool HasSignature(const QByteArray& Bytes)
{
    return Bytes.startsWith(QByteArrayView(QmRichStreamSignature));
}

// Parses the CBOR tree after the signature; an EQmError when it is none.
QCborMap ParseTop(const QByteArray& Bytes)
{
    if (Bytes.size() > QmRichStreamMaxSize)
        throw EQmError(QStringLiteral("документ слишком велик (%1 байт)").arg(Bytes.size()));
    if (!HasSignature(Bytes))
        throw EQmError(QStringLiteral("данные не в формате документа программы"));
    QCborParserError error;
    const QByteArray body = Bytes.mid(static_cast<qsizetype>(sizeof(QmRichStreamSignature) - 1));
    const QCborValue top = QCborValue::fromCbor(body, &error);
    if (error.error != QCborError::NoError)
        throw EQmError(QStringLiteral("документ повреждён: ") + error.errorString());
    if (!top.isMap())
        throw EQmError(QStringLiteral("документ повреждён: нет заголовка"));
    return top.toMap();
}

} // namespace

TQmRichLogSink SetQmRichLogSink(TQmRichLogSink Sink)
{
    TQmRichLogSink previous = std::move(LogSink());
    LogSink() = std::move(Sink);
    return previous;
}

void QmRichLog(const QString& Line)
{
    if (LogSink())
        LogSink()(Line);
}

bool QmRichIsEmpty(const QTextDocument& Doc)
{
    const QTextFrame* root = Doc.rootFrame();
    return root->childFrames().isEmpty() && Doc.blockCount() == 1 && Doc.begin().length() == 1;
}

TQmRichContent QmRichReadDocument(const QTextDocument& Doc)
{
    TQmRichContent content;
    content.Root = Filtered<QTextFrameFormat>(Doc.rootFrame()->frameFormat(), RootProps);
    TDocReader reader(Doc, content);
    reader.ReadFrame(Doc.rootFrame()->begin(), content.Body, false);
    return content;
}

TQmRichContent QmRichReadTableRows(const QTextTable& Table, int FromRow)
{
    TQmRichContent content;
    TDocReader reader(*Table.document(), content);
    TQmRichNode node;
    node.Table = reader.ReadTable(Table, FromRow);
    content.Body.push_back(std::move(node));
    return content;
}

QByteArray QmRichEncode(const TQmRichContent& Content)
{
    const TEncoder encoder(Content);
    QCborMap top;
    top.insert(QStringLiteral("version"), QmRichStreamVersion);
    const QCborMap root = EncodeProps(Content.Root, RootProps);
    if (!root.isEmpty())
        top.insert(QStringLiteral("root"), root);
    if (!Content.Lists.isEmpty()) {
        QCborArray lists;
        for (const QTextListFormat& list : Content.Lists)
            lists.append(EncodeProps(list, ListProps));
        top.insert(QStringLiteral("lists"), lists);
    }
    if (!encoder.Images().isEmpty())
        top.insert(QStringLiteral("images"), encoder.Images());
    top.insert(QStringLiteral("body"), encoder.Nodes(Content.Body));
    return QByteArray(QmRichStreamSignature) + QCborValue(top).toCbor();
}

bool QmRichDecode(const QByteArray& Bytes, TQmRichContent& Content, QString& Error)
{
    Content = TQmRichContent();
    if (Bytes.isEmpty())
        return true;
    try {
        TDecoder(Content).Decode(ParseTop(Bytes));
        return true;
    } catch (const EQmError& e) {
        Content = TQmRichContent();
        Error = e.Message();
        return false;
    }
}

QByteArray QmRichSaveDocument(const QTextDocument& Doc)
{
    if (QmRichIsEmpty(Doc))
        return QByteArray();
    return QmRichEncode(QmRichReadDocument(Doc));
}

bool QmRichLoadDocument(QTextDocument& Doc, const QByteArray& Bytes)
{
    Doc.clear();
    QTextCursor cursor(&Doc);
    QmRichMarkImplicit(cursor);
    TQmRichContent content;
    QString error;
    if (!QmRichDecode(Bytes, content, error)) {
        QmRichLog(QStringLiteral("Документ не прочитан: ") + error);
        return false;
    }
    if (!content.Root.properties().isEmpty()) {
        QTextFrameFormat root = Doc.rootFrame()->frameFormat();
        root.merge(content.Root);
        Doc.rootFrame()->setFrameFormat(root);
    }
    TQmRichWriter writer(Doc, content);
    writer.Write(cursor, content.Body, true);
    return true;
}

QString QmRichDump(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return QStringLiteral("(empty document)\n");
    TQmRichContent content;
    QString error;
    if (!QmRichDecode(Bytes, content, error))
        return QStringLiteral("(unreadable: ") + error + QStringLiteral(")\n");
    try {
        const QCborMap top = ParseTop(Bytes);
        QString out;
        Print(top, 0, out);
        return out;
    } catch (const EQmError& e) {
        return QStringLiteral("(unreadable: ") + e.Message() + QStringLiteral(")\n");
    }
}
