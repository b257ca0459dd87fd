/*
 * Builds the paragraph dialog on a QTextBlockFormat and the list-style chooser on QmListStyles.
 * Each field starts from the format passed in. Format() builds a new QTextBlockFormat from the
 * fields alone, so properties the dialog does not show are not kept. Execute replaces the caller's
 * format with it only on ОК.
 */
#include "reports/editor/dialogs/ufRVEParagraph.h"

#include "reports/editor/uQmRVEFormatOps.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

namespace {

// Listed in this order, each alignment stored as its item's int data.
const std::pair<Qt::Alignment, const char*> Alignments[] = {
    {Qt::AlignLeft, "По левому краю"},
    {Qt::AlignHCenter, "По центру"},
    {Qt::AlignRight, "По правому краю"},
    {Qt::AlignJustify, "По ширине"},
};

// Whole pixels from Min to 2000; the range is set before the value, so a margin of 2500 shows as
// 2000.
QDoubleSpinBox* NewPixels(double Min, double Value)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(Min, 2000);
    box->setDecimals(0);
    box->setSuffix(QStringLiteral(" пикс."));
    box->setValue(Value);
    return box;
}

} // namespace

// Entry 0 means no list.
const TQmListStyleName QmListStyles[9] = {
    {QTextListFormat::ListStyleUndefined, "Нет"},
    {QTextListFormat::ListDisc, "● Круглые маркеры"},
    {QTextListFormat::ListCircle, "○ Маркеры-кольца"},
    {QTextListFormat::ListSquare, "■ Квадратные маркеры"},
    {QTextListFormat::ListDecimal, "1. 2. 3."},
    {QTextListFormat::ListLowerAlpha, "a. b. c."},
    {QTextListFormat::ListUpperAlpha, "A. B. C."},
    {QTextListFormat::ListLowerRoman, "i. ii. iii."},
    {QTextListFormat::ListUpperRoman, "I. II. III."},
};

TfRVEParagraph::TfRVEParagraph(QWidget* Parent, const QTextBlockFormat& Format)
    : TQmRVEDialog(Parent, QStringLiteral("Абзац"))
{
    setObjectName(QStringLiteral("fRVEParagraph"));
    cbAlign = new QComboBox(this);
    for (const auto& [align, name] : Alignments) {
        cbAlign->addItem(QString::fromUtf8(name), static_cast<int>(align));
        // Only the horizontal bits are compared, so a vertical flag in the format does not block a
        // match.
        const Qt::Alignment h = Format.alignment() & Qt::AlignHorizontal_Mask;
        // A format with no horizontal alignment counts as left.
        if (h == align || (align == Qt::AlignLeft && !h))
            cbAlign->setCurrentIndex(cbAlign->count() - 1);
    }
    seLeft = NewPixels(0, Format.leftMargin());
    seRight = NewPixels(0, Format.rightMargin());
    // Only the first-line indent may go negative, down to -2000, which puts the first line left of
    // the rest.
    seFirst = NewPixels(-2000, Format.textIndent());
    seBefore = NewPixels(0, Format.topMargin());
    seAfter = NewPixels(0, Format.bottomMargin());
    seLineSpacing = new QSpinBox(this);
    // Percent of the normal line height, 50 to 500 in steps of 50.
    seLineSpacing->setRange(50, 500);
    seLineSpacing->setSingleStep(50);
    seLineSpacing->setSuffix(QStringLiteral(" %"));
    seLineSpacing->setValue(LineSpacingOf(Format));
    Form->addRow(QStringLiteral("Выравнивание:"), cbAlign);
    Form->addRow(QStringLiteral("Отступ слева:"), seLeft);
    Form->addRow(QStringLiteral("Отступ справа:"), seRight);
    Form->addRow(QStringLiteral("Первая строка:"), seFirst);
    Form->addRow(QStringLiteral("Интервал перед:"), seBefore);
    Form->addRow(QStringLiteral("Интервал после:"), seAfter);
    Form->addRow(QStringLiteral("Междустрочный интервал:"), seLineSpacing);
}

QTextBlockFormat TfRVEParagraph::Format() const
{
    QTextBlockFormat format;
    // The int stored with each item casts back to its alignment.
    format.setAlignment(static_cast<Qt::Alignment>(cbAlign->currentData().toInt()));
    format.setLeftMargin(seLeft->value());
    format.setRightMargin(seRight->value());
    format.setTextIndent(seFirst->value());
    format.setTopMargin(seBefore->value());
    format.setBottomMargin(seAfter->value());
    // ProportionalHeight reads the value as a percentage, so 150 gives one and a half lines.
    format.setLineHeight(seLineSpacing->value(), QTextBlockFormat::ProportionalHeight);
    return format;
}

bool TfRVEParagraph::Execute(QWidget* Parent, QTextBlockFormat& Format)
{
    TfRVEParagraph dialog(Parent, Format);
    if (!dialog.Run())
        return false;
    Format = dialog.Format();
    return true;
}

bool TfRVEParagraph::ChooseListStyle(QWidget* Parent, QTextListFormat::Style& Style)
{
    TQmRVEDialog dialog(Parent, QStringLiteral("Маркеры и нумерация"));
    auto* styles = new QComboBox(&dialog);
    for (const TQmListStyleName& item : QmListStyles) {
        styles->addItem(QString::fromUtf8(item.Name), static_cast<int>(item.Style));
        // The entry equal to Style is selected; a style not in the table leaves the first entry,
        // no list, selected.
        if (item.Style == Style)
            styles->setCurrentIndex(styles->count() - 1);
    }
    dialog.Form->addRow(QStringLiteral("Вид списка:"), styles);
    if (!dialog.Run())
        return false;
    // The style is read back from the item's data, not from its row.
    Style = static_cast<QTextListFormat::Style>(styles->currentData().toInt());
    return true;
}
