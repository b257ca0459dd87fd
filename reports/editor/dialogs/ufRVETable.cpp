/*
 * Holds the table properties dialog, the cell split dialog and QmChooseColor, the colour picker
 * the editor's dialogs share. TfRVETable keeps the format it was opened on, and Format() starts
 * from that copy, so properties the dialog does not show survive. The background colour is kept in
 * m_color and set by the button, while the check box decides whether it is applied.
 */
#include "reports/editor/dialogs/ufRVETable.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

QColor QmChooseColor(QWidget* Parent, const QColor& Current, const QString& Title)
{
    // An invalid Current starts the picker at white; a cancelled picker returns an invalid colour,
    // which callers take as no change.
    return QColorDialog::getColor(Current.isValid() ? Current : QColor(Qt::white), Parent, Title);
}

namespace {

// Whole units from 0 to Max; the value is clamped into that range.
QDoubleSpinBox* NewSize(double Max, double Value)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(0, Max);
    box->setDecimals(0);
    box->setValue(Value);
    return box;
}

} // namespace

TfRVETable::TfRVETable(QWidget* Parent, const QTextTableFormat& Format)
    : TQmRVEDialog(Parent, QStringLiteral("Свойства таблицы")), m_format(Format)
{
    setObjectName(QStringLiteral("fRVETable"));
    seBorder = NewSize(100, Format.border());
    sePadding = NewSize(200, Format.cellPadding());
    seSpacing = NewSize(200, Format.cellSpacing());
    seWidth = new QSpinBox(this);
    seWidth->setRange(0, 100);
    seWidth->setSuffix(QStringLiteral(" %"));
    seWidth->setSpecialValueText(QStringLiteral("по содержимому"));
    const QTextLength width = Format.width();
    // Only a percentage width shows; a fixed or unset width shows as 0, the special text, and
    // Format() then clears the width.
    seWidth->setValue(
        width.type() == QTextLength::PercentageLength ? static_cast<int>(width.rawValue()) : 0);
    // A background with no brush gives no colour, so the box starts unchecked.
    m_color = Format.background().style() != Qt::NoBrush ? Format.background().color() : QColor();
    cbColor = new QCheckBox(QStringLiteral("Цвет фона"), this);
    cbColor->setChecked(m_color.isValid());
    btnColor = new QPushButton(QStringLiteral("Выбрать..."), this);
    connect(btnColor, &QPushButton::clicked, this, [this] {
        const QColor color = QmChooseColor(this, m_color, QStringLiteral("Цвет фона таблицы"));
        if (color.isValid()) {
            m_color = color;
            // Choosing a colour checks the box; cancelling the picker leaves both as they were.
            cbColor->setChecked(true);
        }
    });
    Form->addRow(QStringLiteral("Толщина рамки:"), seBorder);
    Form->addRow(QStringLiteral("Поля ячеек:"), sePadding);
    Form->addRow(QStringLiteral("Интервал между ячейками:"), seSpacing);
    Form->addRow(QStringLiteral("Ширина:"), seWidth);
    Form->addRow(cbColor, btnColor);
}

QTextTableFormat TfRVETable::Format() const
{
    QTextTableFormat format = m_format;
    format.setBorder(seBorder->value());
    format.setCellPadding(sePadding->value());
    format.setCellSpacing(seSpacing->value());
    // A value of 0 removes the width, so the table takes the width its cells need.
    if (seWidth->value() > 0)
        format.setWidth(QTextLength(QTextLength::PercentageLength, seWidth->value()));
    else
        format.clearProperty(QTextFormat::FrameWidth);
    // A checked box with no colour ever chosen clears the background too.
    if (cbColor->isChecked() && m_color.isValid())
        format.setBackground(m_color);
    else
        format.clearBackground();
    return format;
}

bool TfRVETable::Execute(QWidget* Parent, QTextTableFormat& Format)
{
    TfRVETable dialog(Parent, Format);
    if (!dialog.Run())
        return false;
    Format = dialog.Format();
    return true;
}

bool TfRVESplitCells::Execute(QWidget* Parent, int& Cols, int& Rows)
{
    TQmRVEDialog dialog(Parent, QStringLiteral("Разбить ячейки"));
    auto* cols = new QSpinBox(&dialog);
    // Counts run from 1 to 50; values passed in are clamped into that range.
    cols->setRange(1, 50);
    cols->setValue(Cols);
    auto* rows = new QSpinBox(&dialog);
    rows->setRange(1, 50);
    rows->setValue(Rows);
    dialog.Form->addRow(QStringLiteral("Число столбцов:"), cols);
    dialog.Form->addRow(QStringLiteral("Число строк:"), rows);
    if (!dialog.Run())
        return false;
    Cols = cols->value();
    Rows = rows->value();
    return true;
}
