/*
 * Implements the rich-text helpers of the report generators and editors on top of TQmRichDocument
 * and TQmRichTable. Most functions forward to a document or table method after small checks. The
 * cell writers split text into lines and choose a paragraph style per line. The stream functions
 * rewind the stream and read all of it before passing the bytes on. The loader chooses the format
 * by the leading bytes and falls back to plain text when the bytes decode as UTF-8 without stray
 * control characters.
 */
#include "reports/uQmRVUtils.h"

#include "foundation/widgets/uQmViewUtils.h"

#include "platform/QmError.h"
#include "platform/richtext/QmRichStream.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace {

QStringList SplitLines(const QString& Text)
{
    // The alternation tries "\r\n" first, so a Windows line end counts as one break rather than
    // two with an empty line between; "a\r\nb" gives "a" and "b". The pattern is static so it is
    // compiled once.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // When no break matches, split returns a one-element list, so even an empty Text yields one
    // line and SetTableCell can always take lines.first().
    return Text.split(breaks);
}

// The text of Bytes when they are UTF-8 text without control characters
// other than tabs and line breaks; a null string otherwise.
QString PlainText(const QByteArray& Bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(Bytes);
    // Invalid UTF-8 sets the decoder's error flag, and such bytes are not plain text.
    if (decoder.hasError())
        return QString();
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        // C0 controls other than tab, LF and CR, and DEL, mark the bytes as binary.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F)
            return QString();
    }
    // The result must not be null for text, because LoadRVFStream reads a null string as "not
    // text"; an empty decode becomes an empty, non-null string.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

// The relative luminance of a colour (0 black, 1 white).
double Luminance(const QColor& Color)
{
    const auto linear = [](double Channel) {
        // The sRGB linearisation of one channel in 0..1, followed by the luminance weights in
        // which green counts most.
        return Channel <= 0.03928 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(Color.redF()) + 0.7152 * linear(Color.greenF()) +
           0.0722 * linear(Color.blueF());
}

} // namespace

double QmContrast(const QColor& A, const QColor& B)
{
    const double a = Luminance(A);
    const double b = Luminance(B);
    // The 0.05 offsets keep the ratio finite. Black on white gives (1 + 0.05) / (0 + 0.05) = 21,
    // and two equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor QmWinColor(int Color)
{
    // Casting to unsigned lets the high-byte masks work for negative ints such as 0x80000000.
    const auto value = static_cast<quint32>(Color);
    const quint32 high = value & 0xFF000000u;
    // A zero high byte marks a plain 0x00BBGGRR colour.
    if (high == 0)
        return WinColorToQColor(value);
    // Any other high byte, such as the 0x1F of 0x1FFFFFFF, falls through to the invalid colour.
    if (high == 0xFF000000u || high == 0x80000000u) {
        switch (value & 0x00FFFFFFu) {
        case 5: // window
            return QmWhiteColor;
        case 8: // window text
            return QmBlackColor;
        case 15: // button face
            return QmBtnFaceColor;
        default:
            break;
        }
    }
    return QColor();
}

void SetTableCell(TQmRichTable& Table, int Row, int Col, const QString& Text, int TextStyle,
                  int ParaStyle, int OtherParaStyle, int BestWidth, const QColor& Color,
                  TQmCellVAlign VAlign)
{
    if (BestWidth != 0)
        Table.SetCellBestWidth(Row, Col, BestWidth);
    const QStringList lines = SplitLines(Text);
    Table.SetCellParaStyle(Row, Col, ParaStyle);
    // As an example, "A\nB\nC" with OtherParaStyle 3 adds three paragraphs. With -1 it adds two,
    // the second being "\nB\nC".
    Table.AddCellParagraph(Row, Col, lines.first(), TextStyle, -1);
    if (lines.size() > 1) {
        if (OtherParaStyle >= 0) {
            for (int i = 1; i < lines.size(); ++i)
                Table.AddCellParagraph(Row, Col, lines.at(i), TextStyle, OtherParaStyle);
        } else {
            // Continuing with a line break starts paragraphs of the style of
            // the paragraph before.
            Table.AddCellParagraph(Row, Col,
                                   QStringLiteral("\n") + lines.mid(1).join(QLatin1Char('\n')),
                                   TextStyle, -1);
        }
    }
    Table.SetCellColor(Row, Col, Color);
    Table.SetCellVAlign(Row, Col, VAlign);
}

void SetTableCellFontColor(TQmRichTable& Table, TQmStyleSheet& Style, int Row, int Col,
                           const QString& Text, int TextStyle, int ParaStyle, int OtherParaStyle,
                           int BestWidth, const QColor& Color, const QColor& FontColor,
                           TQmCellVAlign VAlign)
{
    // Style numbers only mean something within one sheet, so the sheets are compared by address.
    if (&Table.StyleSheet() != &Style)
        throw EQmError(QStringLiteral("Таблица относится к документу с другой таблицей стилей"));
    int textStyle = TextStyle;
    // With a style of 0 or less, the number is passed on unchanged and FontColor is not applied.
    if (TextStyle > 0) {
        TQmTextStyle coloured = Style.TextStyle(TextStyle);
        coloured.Color = FontColor;
        // Reusing an equal style keeps the sheet from growing with every cell of the same colour.
        textStyle = Style.FindOrAddTextStyle(coloured);
    }
    SetTableCell(Table, Row, Col, Text, textStyle, ParaStyle, OtherParaStyle, BestWidth, Color,
                 VAlign);
}

void SetupReportTable(TQmRichTable& Table)
{
    TQmTableLook look; // the cell padding stays the layer's default
    look.BorderWidth = 1;
    look.BorderColor = QmBlackColor;
    look.CellBorderWidth = 1;
    look.CellBorderColor = QmBlackColor;
    look.CellSpacing = -1;
    look.Color = QColor();
    Table.SetLook(look);
}

int InsertRVFStream(TQmRichDocument& Doc, int Index, TQmMemoryStream* Stream)
{
    if (!Stream)
        return Index;
    // The stream is rewound because a stream filled by TRVGenerator::SaveToStream is left
    // positioned after the document.
    Stream->SetPosition(0);
    const QByteArray bytes = Stream->Read(Stream->Size());
    // InsertStream's result, the index after the inserted items, is returned as it stands.
    return Doc.InsertStream(Index, bytes);
}

void MoveCaretToEnd(TQmRichDocument& Doc)
{
    Doc.MoveCaretToEnd();
}

bool JoinWithPreviousParagraph(TQmRichDocument& Doc, int Index, bool After)
{
    return Doc.JoinWithPreviousParagraph(Index, After);
}

bool LoadRVFStream(TQmRichDocument& Doc, TQmMemoryStream* Stream, bool Format)
{
    QByteArray bytes;
    // A null Stream leaves bytes empty, so it takes the same branch as an empty stream.
    if (Stream) {
        Stream->SetPosition(0);
        bytes = Stream->Read(Stream->Size());
    }
    bool ok = true;
    if (bytes.isEmpty() || bytes.startsWith(QmRichStreamSignature)) {
        ok = Doc.LoadFromStream(bytes);
    } else if (bytes.startsWith("{\\rtf")) {
        Doc.Clear();
        QmRichLog(QStringLiteral("Документ в формате RTF не открыт: этот формат не читается"));
        ok = false;
    } else if (const QString text =
                   bytes.size() <= QmRichStreamMaxSize ? PlainText(bytes) : QString();
               !text.isNull()) {
        Doc.Clear();
        Doc.AddParagraph(text, 0, 0);
    } else {
        ok = Doc.LoadFromStream(bytes); // empties the document and says why in the log
    }
    if (Format)
        Doc.Document().documentLayout()->documentSize();
    return ok;
}

bool GetTableAtCaret(TQmRichDocument& Doc, int& Item, QTextTable*& Table, int& Row, int& Col)
{
    // Table is reset first so that a failed lookup leaves it null, and Item then becomes -1.
    Table = nullptr;
    const bool found = Doc.TableAtCaret(Table, Row, Col);
    Item = Table ? Doc.ItemOfTable(Table) : -1;
    return found;
}

bool SplitTableAtRow(TQmRichDocument& Doc, QTextTable* Table, int Row, bool InsertSeparator)
{
    return Doc.SplitTableAtRow(Table, Row, InsertSeparator);
}

void AppendSeparator(QString& S, const QString& Sep)
{
    // For example, joining "a" and "b" with ", " gives "a, b": the first call, on an empty S, adds
    // no separator.
    if (!S.isEmpty())
        S += Sep;
}
