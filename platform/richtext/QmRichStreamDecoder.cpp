// The decoder of the document stream: CBOR to content, checking everything.

#include "platform/richtext/QmRichStream.h"

#include "platform/QmBusy.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichStreamFormat.h"

#include <QBuffer>
#include <QCborArray>
#include <QCryptographicHash>
#include <QImageReader>
#include <vector>

using namespace QmRichStreamDetail;

namespace {

// CBOR to content, checking everything.

class TDecoder
{
public:
    // Builds content from the top map in one pass; every check that fails throws through Fail, and
    // QmRichDecode then discards the partial content.
    explicit TDecoder(TQmRichContent& Content) : m_content(Content) {}

    void Decode(const QCborMap& Top)
    {
        // The version must be an integer from 1 to QmRichStreamVersion; a larger one is refused
        // rather than read with unknown fields.
        const QCborValue version = Top.value(QStringLiteral("version"));
        if (!version.isInteger() || version.toInteger() < 1)
            Fail(QStringLiteral("нет номера версии"));
        if (version.toInteger() > QmRichStreamVersion)
            Fail(QStringLiteral("документ записан более новой версией программы (формат %1)")
                     .arg(version.toInteger()));

        DecodeProps(m_content.Root, Top.value(QStringLiteral("root")), RootProps);

        // Lists and images are decoded before the body, because paragraphs refer to them by index
        // and those indexes are checked against these counts.
        for (const QCborValue& list : OptionalArray(Top, QStringLiteral("lists"))) {
            QTextListFormat format;
            DecodeProps(format, list, ListProps);
            m_content.Lists.append(format);
        }

        // Images keep their stream order in m_imageNames, with duplicates holding their own
        // indexes, while identical bytes share one SHA-1 name and one entry in Images.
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

        // The picture tiled over the page; a wrong index is left out.
        const QCborValue rootImage = Top.value(QStringLiteral("rootImage"));
        if (rootImage.isInteger() && rootImage.toInteger() >= 0 &&
            rootImage.toInteger() < m_imageNames.size())
            m_content.RootImage = m_imageNames.at(rootImage.toInteger());

        // Top-level nodes are at depth 0, so the first table is at depth 1.
        m_content.Body = Nodes(Top.value(QStringLiteral("body")), 0);
    }

private:
    [[noreturn]] static void Fail(const QString& Why) { throw EQmError(Why); }

    // A missing key gives an empty array; a present key of another type fails.
    static QCborArray OptionalArray(const QCborMap& Map, const QString& Key)
    {
        const QCborValue value = Map.value(Key);
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            Fail(QStringLiteral("поле ") + Key + QStringLiteral(" не список"));
        return value.toArray();
    }

    // A number of the stream that must be there, in Min..Max.
    static int Required(const QCborMap& Map, const QString& Key, int Min, int Max)
    {
        const QCborValue value = Map.value(Key);
        if (value.isUndefined())
            Fail(QStringLiteral("нет поля ") + Key);
        return Checked(value, Key, Min, Max);
    }

    // A number that may be left out (then Default, which need not lie in
    // Min..Max: it stands for "none"); when present, in Min..Max.
    static int Optional(const QCborMap& Map, const QString& Key, int Default, int Min, int Max)
    {
        const QCborValue value = Map.value(Key);
        return value.isUndefined() ? Default : Checked(value, Key, Min, Max);
    }

    // Takes only integers in Min..Max; doubles, strings and out-of-range numbers fail. For Min 0
    // and Max -1, as when the stream holds no images, every value fails.
    static int Checked(const QCborValue& Value, const QString& Key, int Min, int Max)
    {
        if (!Value.isInteger() || Value.toInteger() < Min || Value.toInteger() > Max)
            Fail(QStringLiteral("недопустимое значение поля ") + Key);
        return static_cast<int>(Value.toInteger());
    }

    // Checks the PNG or JPEG signature, then reads only the size from the header through
    // QImageReader; a header it cannot read gives an invalid size and fails.
    static void CheckImage(const QByteArray& Bytes)
    {
        if (QmRichImageKind(Bytes).isEmpty())
            Fail(QStringLiteral("рисунок не в формате PNG или JPEG"));
        QBuffer buffer;
        buffer.setData(Bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!QmRichImageSizeAllowed(reader.size()))
            Fail(QStringLiteral("рисунок повреждён или слишком велик"));
    }

    // Each node at every nesting level counts toward one limit of QmRichMaxNodes for the whole
    // stream.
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
            // A map with a table key is a table, whatever else it holds; any other map is a
            // paragraph.
            if (map.contains(QStringLiteral("table")))
                out.push_back(Table(map, Depth + 1));
            else
                out.push_back(Paragraph(map));
            QmBusyTick();
        }
        return out;
    }

    TQmRichNode Paragraph(const QCborMap& Map)
    {
        TQmRichNode node;
        DecodeProps(node.Block, Map.value(QStringLiteral("p")), BlockProps);
        DecodeProps(node.BlockChar, Map.value(QStringLiteral("c")), CharProps);
        // Default -1 means no list. With no lists the range is 0..-1, so any list index in the
        // stream fails.
        node.List = Optional(Map, QStringLiteral("list"), -1, 0,
                             static_cast<int>(m_content.Lists.size()) - 1);
        for (const QCborValue& item : OptionalArray(Map, QStringLiteral("runs"))) {
            if (!item.isMap())
                Fail(QStringLiteral("фрагмент текста не словарь"));
            const QCborMap r = item.toMap();
            TQmRichRun run;
            DecodeProps(run.Format, r.value(QStringLiteral("f")), CharProps);
            // A run with an img key is a picture, and its t key is not read.
            if (r.contains(QStringLiteral("img"))) {
                const int index = Required(r, QStringLiteral("img"), 0,
                                           static_cast<int>(m_imageNames.size()) - 1);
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
        // Paragraph ends become blanks in place, so "a\nb" becomes "a b" with its length kept; the
        // removed marks shorten the text.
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
        // Rows and cols are bounded by their limits, so their product fits in int before the cell
        // check.
        table->Rows = Required(Map, QStringLiteral("rows"), 1, QmRichMaxTableRows);
        table->Cols = Required(Map, QStringLiteral("cols"), 1, QmRichMaxTableCols);
        if (table->Rows * table->Cols > QmRichMaxTableCells)
            Fail(QStringLiteral("слишком большая таблица"));
        // m_cells sums the declared cells of every table, nested ones included, against
        // QmRichMaxNodes; a table of 1000 rows by 100 columns uses 100000 of it at once.
        m_cells += table->Rows * table->Cols;
        if (m_cells > QmRichMaxNodes)
            Fail(QStringLiteral("слишком много ячеек"));
        // The column count comes from cols, whatever the stored format said, before the header and
        // width checks.
        table->Format.setColumns(table->Cols);
        if (table->Format.headerRowCount() > table->Rows)
            Fail(QStringLiteral("строк заголовка больше, чем строк таблицы"));
        if (table->Format.columnWidthConstraints().size() > table->Cols)
            Fail(QStringLiteral("ширин столбцов больше, чем столбцов"));

        // One flag per grid position; a cell marks every position of its span, and a position
        // marked twice fails. Positions that no cell covers are allowed.
        std::vector<bool> taken(static_cast<size_t>(table->Rows) * table->Cols, false);
        for (const QCborValue& item : OptionalArray(Map, QStringLiteral("cells"))) {
            if (!item.isMap())
                Fail(QStringLiteral("ячейка не словарь"));
            const QCborMap c = item.toMap();
            TQmRichCellNode cell;
            cell.Row = Required(c, QStringLiteral("r"), 0, table->Rows - 1);
            cell.Col = Required(c, QStringLiteral("c"), 0, table->Cols - 1);
            // Spans may reach the last row or column but not beyond it: a cell at row 3 of 5 rows
            // may span at most 2.
            cell.RowSpan = Optional(c, QStringLiteral("rs"), 1, 1, table->Rows - cell.Row);
            cell.ColSpan = Optional(c, QStringLiteral("cs"), 1, 1, table->Cols - cell.Col);
            for (int r = cell.Row; r < cell.Row + cell.RowSpan; ++r)
                for (int col = cell.Col; col < cell.Col + cell.ColSpan; ++col) {
                    const size_t at = static_cast<size_t>(r) * table->Cols + col;
                    if (taken[at])
                        Fail(QStringLiteral("ячейки таблицы перекрываются"));
                    taken[at] = true;
                }
            const QCborValue format = c.value(QStringLiteral("f"));
            // Cell and character properties are read from the same f map.
            DecodeProps(cell.Format, format, CellProps);
            DecodeProps(cell.Format, format, StoredCellCharProps());
            // The body is read at this table's depth, so a table inside it is one level deeper.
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

// The stream starts with the signature's four characters, without its terminating zero.
bool HasSignature(const QByteArray& Bytes)
{
    return Bytes.startsWith(QByteArrayView(QmRichStreamSignature));
}

} // namespace

QCborMap QmRichStreamDetail::ParseTop(const QByteArray& Bytes)
{
    // Size is checked before anything is parsed, so an oversized input is refused without CBOR
    // work.
    if (Bytes.size() > QmRichStreamMaxSize)
        throw EQmError(QStringLiteral("документ слишком велик (%1 байт)").arg(Bytes.size()));
    if (!HasSignature(Bytes))
        throw EQmError(QStringLiteral("данные не в формате документа программы"));
    QCborParserError error;
    // sizeof counts the terminating zero, so minus one skips exactly the signature's characters.
    const QByteArray body = Bytes.mid(static_cast<qsizetype>(sizeof(QmRichStreamSignature) - 1));
    const QCborValue top = QCborValue::fromCbor(body, &error);
    if (error.error != QCborError::NoError)
        throw EQmError(QStringLiteral("документ повреждён: ") + error.errorString());
    if (!top.isMap())
        throw EQmError(QStringLiteral("документ повреждён: нет заголовка"));
    return top.toMap();
}

bool QmRichDecode(const QByteArray& Bytes, TQmRichContent& Content, QString& Error)
{
    // Content is reset on entry and again on failure, so the caller never sees content from an
    // earlier call or from a half-read stream.
    Content = TQmRichContent();
    if (Bytes.isEmpty())
        return true;
    try {
        TDecoder(Content).Decode(ParseTop(Bytes));
        return true;
    } catch (const EQmError& e) {
        Error = e.Message();
    } catch (const std::exception& e) {
        Error = QString::fromUtf8(e.what());
    }
    Content = TQmRichContent();
    return false;
}
