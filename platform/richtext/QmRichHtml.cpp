#include "platform/richtext/QmRichHtml.h"

#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichTable.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// A document that fetches nothing but the data it carries itself.
class TOfflineDocument : public QTextDocument
{
protected:
    QVariant loadResource(int Type, const QUrl& Name) override
    {
        if (Name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
            return QTextDocument::loadResource(Type, Name);
        return QVariant();
    }
};

// Qt's HTML reader drops a cell's border side given as 0px (our HTML writes
// all four), and a side without a width is drawn with the table's default:
// the grid of single lines came back thick and doubled. A cell that names
// any side's width gets 0 for the sides it leaves out, as CSS has it.
void KeepCellBorderSides(QTextFrame& Frame)
{
    static const int sides[] = {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder,
                                QTextFormat::TableCellRightBorder,
                                QTextFormat::TableCellBottomBorder};
    QmForEachTable(Frame, [&](const QTextTable& Table) {
        QmForEachCell(Table, [&](QTextTableCell& Cell) {
            QTextTableCellFormat format = Cell.format().toTableCellFormat();
            if (std::none_of(std::begin(sides), std::end(sides),
                             [&](int Side) { return format.hasProperty(Side); }))
                return;
            for (const int side : sides)
                if (!format.hasProperty(side))
                    format.setProperty(side, 0.0);
            Cell.setFormat(format);
        });
    });
}

} // namespace

QByteArray QmRichHtmlToStream(const QString& Html, QString* Refusal)
{
    if (Html.size() > QmRichStreamMaxSize)
        return QByteArray();
    TOfflineDocument doc;
    doc.setHtml(Html);
    KeepCellBorderSides(*doc.rootFrame());
    // Pictures that could not be had leave no trace, so HTML holding only
    // such a picture holds nothing.
    std::vector<int> missing;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() &&
                doc.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                    .isNull())
                for (int i = 0; i < fragment.length(); ++i)
                    missing.push_back(fragment.position() + i);
        }
    QTextCursor cursor(&doc); // from the end, so the positions stay true
    for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
        cursor.setPosition(*it);
        cursor.deleteChar();
    }
    // HTML can make what a stream may not hold (a colspan of thousands
    // widens its table beyond the limit); such a stream would be refused
    // when the document is opened again, so it does not come in at all.
    QByteArray stream = QmRichSaveDocument(doc);
    TQmRichContent content;
    QString error;
    if (!stream.isEmpty() && !QmRichDecode(stream, content, error)) {
        if (Refusal)
            *Refusal = error;
        return QByteArray();
    }
    return stream;
}
