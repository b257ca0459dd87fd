/*
 * Builds the insert and format dialogs on TQmRVEDialog's form layout. Each static Execute makes
 * its dialog on the stack, shows the caller's values and runs it. Only when Run succeeds does it
 * write the fields back through the reference arguments. The symbol dialog rebuilds its 16-column
 * grid from one entry of SymbolRanges whenever the range combo changes.
 */
#include "reports/editor/dialogs/ufRVEInsert.h"

#include "reports/editor/dialogs/ufRVETable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// The character ranges the symbol table offers.
struct TSymbolRange
{
    const char* Name;
    // First and Last are both shown, so a range holds Last - First + 1 characters.
    char16_t First;
    char16_t Last;
};

// The combo lists these in this order, so its current index is also the index into this array.
const TSymbolRange SymbolRanges[] = {
    {"Основная латиница", 0x0020, 0x007E},
    {"Латиница-1", 0x00A0, 0x00FF},
    {"Кириллица", 0x0400, 0x045F},
    {"Греческий", 0x0391, 0x03C9},
    {"Знаки пунктуации", 0x2010, 0x205E},
    {"Денежные знаки", 0x20A0, 0x20BF},
    {"Буквоподобные символы", 0x2100, 0x214F},
    {"Стрелки", 0x2190, 0x21FF},
    {"Математические операторы", 0x2200, 0x22FF},
    {"Геометрические фигуры", 0x25A0, 0x25FF},
    {"Разные символы", 0x2600, 0x26FF},
    {"Дингбаты", 0x2700, 0x27BF},
};

// Characters per grid row: Cyrillic, 0x0400..0x045F, is 96 characters and fills 6 rows.
constexpr int SymbolColumns = 16;

} // namespace

TfRVEHyperlink::TfRVEHyperlink(QWidget* Parent, const QString& Text, const QString& Target)
    : TQmRVEDialog(Parent, QStringLiteral("Гиперссылка"))
{
    setObjectName(QStringLiteral("fRVEHyperlink"));
    edText = new QLineEdit(Text, this);
    edTarget = new QLineEdit(Target, this);
    edTarget->setMinimumWidth(320);
    Form->addRow(QStringLiteral("&Текст:"), edText);
    Form->addRow(QStringLiteral("&Адрес:"), edTarget);
}

bool TfRVEHyperlink::Execute(QWidget* Parent, QString& Text, QString& Target)
{
    TfRVEHyperlink dialog(Parent, Text, Target);
    // Cancel, or an address of spaces only, gives false and leaves Text and Target unchanged.
    if (!dialog.Run() || dialog.edTarget->text().trimmed().isEmpty())
        return false;
    Target = dialog.edTarget->text().trimmed();
    // An empty link text takes the trimmed address, so the link still shows something.
    Text = dialog.edText->text().isEmpty() ? Target : dialog.edText->text();
    return true;
}

TfRVESymbol::TfRVESymbol(QWidget* Parent, const QFont& Font)
    : TQmRVEDialog(Parent, QStringLiteral("Символ"))
{
    setObjectName(QStringLiteral("fRVESymbol"));
    cbRange = new QComboBox(this);
    for (const TSymbolRange& range : SymbolRanges)
        cbRange->addItem(QString::fromUtf8(range.Name));
    grid = new QTableWidget(this);
    grid->setColumnCount(SymbolColumns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(28);
    grid->verticalHeader()->setDefaultSectionSize(28);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A copy of the caller's font at 14 points, so the glyphs read well in 28-pixel cells; the
    // caller's font is not changed.
    QFont font = Font;
    font.setPointSize(14);
    grid->setFont(font);
    grid->setMinimumSize(28 * SymbolColumns + 24, 28 * 8);
    Form->addRow(QStringLiteral("&Набор:"), cbRange);
    Form->addRow(grid);
    connect(cbRange, &QComboBox::currentIndexChanged, this, [this] { FillGrid(); });
    // A double-click accepts only on a cell that holds a character; the empty cells after the
    // range's end have no item.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!Chosen().isNull())
            accept();
    });
    // The grid is filled here because the combo's first item was already selected before the
    // signal was connected.
    FillGrid();
}

void TfRVESymbol::FillGrid()
{
    // std::max maps the -1 of a combo with no current item to the first range.
    const TSymbolRange& range = SymbolRanges[std::max(0, cbRange->currentIndex())];
    const int count = range.Last - range.First + 1;
    grid->clearContents();
    // Rounded up: Basic Latin, 0x20..0x7E, is 95 characters, so it takes 6 rows with 15 in the
    // last.
    grid->setRowCount((count + SymbolColumns - 1) / SymbolColumns);
    for (int i = 0; i < count; ++i) {
        auto* item = new QTableWidgetItem(QString(QChar(static_cast<char16_t>(range.First + i))));
        item->setTextAlignment(Qt::AlignCenter);
        // The code point is shown as four uppercase hex digits, e.g. 0xE9 gives "U+00E9".
        item->setToolTip(
            QStringLiteral("U+%1").arg(range.First + i, 4, 16, QLatin1Char('0')).toUpper());
        grid->setItem(i / SymbolColumns, i % SymbolColumns, item);
    }
    // The first cell is current after each fill, so ОК without a click gives the range's first
    // character.
    grid->setCurrentCell(0, 0);
}

QChar TfRVESymbol::Chosen() const
{
    const QTableWidgetItem* item = grid->currentItem();
    return item && !item->text().isEmpty() ? item->text().at(0) : QChar();
}

bool TfRVESymbol::Execute(QWidget* Parent, const QFont& Font, QChar& Symbol)
{
    TfRVESymbol dialog(Parent, Font);
    if (!dialog.Run() || dialog.Chosen().isNull())
        return false;
    Symbol = dialog.Chosen();
    return true;
}

bool TfRVEPictureSize::Execute(QWidget* Parent, int& Width, int& Height)
{
    TQmRVEDialog dialog(Parent, QStringLiteral("Свойства рисунка"));
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    for (QSpinBox* box : {width, height}) {
        // setValue clamps into 1..10000, so a caller's 0 shows, and comes back, as 1.
        box->setRange(1, 10000);
        box->setSuffix(QStringLiteral(" пикс."));
    }
    width->setValue(Width);
    height->setValue(Height);
    dialog.Form->addRow(QStringLiteral("&Ширина:"), width);
    dialog.Form->addRow(QStringLiteral("&Высота:"), height);
    if (!dialog.Run())
        return false;
    Width = width->value();
    Height = height->value();
    return true;
}

bool TfRVEFillColor::Execute(QWidget* Parent, bool InTable, TTarget& Target, QColor& Color)
{
    TQmRVEDialog dialog(Parent, QStringLiteral("Цвет заливки"));
    auto* target = new QComboBox(&dialog);
    target->addItem(QStringLiteral("Текст"), Text);
    target->addItem(QStringLiteral("Абзац"), Paragraph);
    if (InTable) {
        target->addItem(QStringLiteral("Ячейка"), Cell);
        target->addItem(QStringLiteral("Таблица"), Table);
    }
    // Cell and Table are not listed outside a table; findData's -1 for them then falls back to
    // Text.
    target->setCurrentIndex(std::max(0, target->findData(Target)));
    auto* choose = new QPushButton(QStringLiteral("Выбрать цвет..."), &dialog);
    QColor color = Color;
    // The lambda writes the local color by reference; the dialog, and with it the connection,
    // lives only within this call.
    QObject::connect(choose, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QmChooseColor(&dialog, color, QStringLiteral("Цвет заливки"));
        if (chosen.isValid())
            color = chosen;
    });
    dialog.Form->addRow(QStringLiteral("&Применить к:"), target);
    dialog.Form->addRow(QStringLiteral("Цвет:"), choose);
    // False on cancel, or when no valid colour was passed in and none was chosen.
    if (!dialog.Run() || !color.isValid())
        return false;
    Target = static_cast<TTarget>(target->currentData().toInt());
    Color = color;
    return true;
}
