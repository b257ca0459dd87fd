#include "platform/richtext/QmRichTable.h"
#include "platform/richtext/QmRichTableMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// No letter of a table's text is wider than this (in the layout's pixels):
// a table whose columns have this much room each is not measured.
constexpr double WidestLetter = 48;

// Makes the columns of Table shares of its width when their fixed widths ask
// for more than Width gives; true when anything changed.
bool ShareColumns(QTextTable& Table, double Width)
{
    QTextTableFormat format = Table.format();
    bool changed = false;
    const QTextLength width = format.width();
    if (width.type() == QTextLength::FixedLength && width.rawValue() > Width) {
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        changed = true;
    }

    QList<QTextLength> lengths = format.columnWidthConstraints();
    lengths.resize(Table.columns());
    const double room = QmColumnRoom(Table, Width);
    double fixed = 0;
    int fixedCount = 0;
    double percent = 0;
    int open = 0;
    for (const QTextLength& length : lengths) {
        switch (length.type()) {
        case QTextLength::FixedLength:
            fixed += length.rawValue();
            ++fixedCount;
            break;
        case QTextLength::PercentageLength:
            percent += length.rawValue();
            break;
        default:
            ++open;
            break;
        }
    }
    const double wanted =
        fixed + percent * room / 100 + (fixedCount > 0 ? open * fixed / fixedCount : 0);
    if (fixedCount > 0 && wanted > room) {
        for (QTextLength& length : lengths) {
            if (length.type() == QTextLength::FixedLength)
                length =
                    QTextLength(QTextLength::PercentageLength, length.rawValue() / wanted * 100);
            else if (length.type() == QTextLength::PercentageLength)
                length =
                    QTextLength(QTextLength::PercentageLength, length.rawValue() * room / wanted);
        }
        format.setColumnWidthConstraints(lengths);
        if (format.width().type() == QTextLength::VariableLength)
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        changed = true;
    }
    if (changed)
        Table.setFormat(format);
    return changed;
}

// Shrinks the text of Table when its columns cannot hold it in Width even a
// letter to a line: as far as its words need to fit whole, down to
// QmSmallestWordScale, and below that only as far as its letters need. True
// when it shrank.
bool ShrinkText(QTextTable& Table, double Width, const QPaintDevice* Device)
{
    // Measuring every cell of a long report's tables takes long; a table
    // with room enough for any letter in every column needs none of it.
    const QTextTableFormat format = Table.format();
    const double perColumn = WidestLetter + 2 * format.cellPadding() + 2 * format.border() + 4;
    const double columnRoom = QmColumnRoom(Table, Width);
    if (Table.columns() * perColumn <= columnRoom)
        return false;
    const TQmTableNeeds needs = TQmTextMeasure(*Table.document(), Device).Table(Table);
    double words = 0;
    double letters = 0;
    double paddings = 0;
    double borders = 0;
    for (const TQmColumnNeed& need : needs.Columns) {
        words += need.Word * QmMeasureSlack;
        letters += need.Letter * QmMeasureSlack;
        paddings += need.Padding;
        borders += need.Borders;
    }
    const double room = std::max(0.0, columnRoom - borders);
    if (letters + paddings <= room)
        return false;
    const double wordScale = room / (words + paddings);
    const double letterScale = room / (letters + paddings);
    const double scale = std::min(letterScale, std::max(wordScale, QmSmallestWordScale));
    QmScaleTableText(Table, scale, QmSmallestPointSize);
    return true;
}

} // namespace

int QmFitTablesToWidth(QTextDocument& Doc, double Width)
{
    const QPaintDevice* device = Doc.documentLayout()->paintDevice();
    int fitted = 0;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            const bool shared = ShareColumns(*table, Width);
            const bool shrunk = ShrinkText(*table, Width, device);
            if (shared || shrunk)
                ++fitted;
        }
    return fitted;
}
