#include "platform/richtext/QmRichTable.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

namespace {

// What a table's frame, borders and spacing take of the width it is given,
// as the layout counts them (a little more, to be safe).
double TableOverhead(const QTextTableFormat& Format, int Cols)
{
    const double frame = Format.leftMargin() + Format.rightMargin() +
                         2 * (Format.border() + Format.padding());
    const double grid = Format.borderCollapse()
                            ? 2 * std::max(Format.border(), 1.0)
                            : Cols * 2 * Format.border() + (Cols + 1) * Format.cellSpacing();
    return frame + grid + 1;
}

// Narrows Table to Width when it or its columns ask for more; true when it
// did.
bool FitTable(QTextTable& Table, double Width)
{
    QTextTableFormat format = Table.format();
    bool changed = false;
    double tableWidth = Width;
    const QTextLength width = format.width();
    if (width.type() == QTextLength::PercentageLength) {
        tableWidth = Width * std::min(100.0, width.rawValue()) / 100;
    } else if (width.type() == QTextLength::FixedLength) {
        if (width.rawValue() > Width) {
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            changed = true;
        } else {
            tableWidth = width.rawValue();
        }
    }

    const int cols = Table.columns();
    QList<QTextLength> lengths = format.columnWidthConstraints();
    lengths.resize(cols);
    const double room = std::max(1.0, tableWidth - TableOverhead(format, cols));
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
                length = QTextLength(QTextLength::PercentageLength,
                                     length.rawValue() * room / wanted);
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

} // namespace

int QmFitTablesToWidth(QTextDocument& Doc, double Width)
{
    int fitted = 0;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            if (FitTable(*table, Width))
                ++fitted;
    return fitted;
}
