/*
 * Builds and runs the page set-up dialog over a borrowed TQmPrintSettings. The paper box and the
 * alignment boxes index the fixed lists Papers and Alignments, so their item order and the list
 * order must match. LoadForm copies the settings into the controls and SaveForm copies them back;
 * the header and the footer each go through one TRecordControls group built by NewRecordBox. Any
 * change of paper or margins reruns UpdateOKEnabled, which keeps OK disabled while the print area
 * would be narrower or lower than MinPrintAreaMm.
 */
#include "reports/preview/ufPageSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QList<QPageSize::PageSizeId>& Papers()
{
    // This order is the order of cbPaper's items; LoadForm and SaveForm map between the two by
    // index.
    static const QList<QPageSize::PageSizeId> papers{QPageSize::A4,     QPageSize::A5,
                                                     QPageSize::A3,     QPageSize::B5,
                                                     QPageSize::Letter, QPageSize::Legal};
    return papers;
}

const QList<Qt::Alignment>& Alignments()
{
    // Same order as the items of each alignment box: left, centre, right.
    static const QList<Qt::Alignment> alignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return alignments;
}

QDoubleSpinBox* NewMarginBox(const char* Name, QWidget* Parent)
{
    auto* box = new QDoubleSpinBox(Parent);
    box->setObjectName(QString::fromLatin1(Name));
    // Margins run from 0 to 200 mm in steps of a tenth.
    box->setRange(0, 200);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" мм"));
    return box;
}

} // namespace

int TfPageSetup::Execute(TQmPrintSettings& Settings)
{
    // Settings is set on the dialog through the initializer passed to ExecuteDialog. The result is
    // the dialog's modal result, which the preview compares with mrOk.
    return ExecuteDialog<TfPageSetup>(
        [&Settings](TfPageSetup& Dialog) { Dialog.Settings = &Settings; });
}

TfPageSetup::TfPageSetup()
{
    setObjectName(QStringLiteral("fPageSetup"));
    setWindowTitle(QStringLiteral("Параметры страницы"));
    setMinimumWidth(560);
    QWidget* client = ClientArea();

    cbPaper = new QComboBox(client);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    for (const QPageSize::PageSizeId id : Papers()) {
        // Each item shows the paper's name and its size rounded to whole millimetres, for A4 "(210
        // x 297 мм)".
        const QSizeF mm = QPageSize(id).size(QPageSize::Millimeter);
        cbPaper->addItem(
            QPageSize::name(id) +
            QStringLiteral(" (%1 x %2 мм)").arg(qRound(mm.width())).arg(qRound(mm.height())));
    }

    auto* margins = new QGroupBox(QStringLiteral("Поля"), client);
    seMarginLeft = NewMarginBox("seMarginLeft", margins);
    seMarginTop = NewMarginBox("seMarginTop", margins);
    seMarginRight = NewMarginBox("seMarginRight", margins);
    seMarginBottom = NewMarginBox("seMarginBottom", margins);
    auto* marginGrid = new QGridLayout(margins);
    marginGrid->addWidget(new QLabel(QStringLiteral("Левое:"), margins), 0, 0);
    marginGrid->addWidget(seMarginLeft, 0, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("Правое:"), margins), 0, 2);
    marginGrid->addWidget(seMarginRight, 0, 3);
    marginGrid->addWidget(new QLabel(QStringLiteral("Верхнее:"), margins), 1, 0);
    marginGrid->addWidget(seMarginTop, 1, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("Нижнее:"), margins), 1, 2);
    marginGrid->addWidget(seMarginBottom, 1, 3);

    seFirstPageNo = new QSpinBox(client);
    seFirstPageNo->setObjectName(QStringLiteral("seFirstPageNo"));
    seFirstPageNo->setRange(1, 99999);

    auto* codes = new QLabel(client);
    codes->setTextFormat(Qt::PlainText);
    codes->setWordWrap(true);
    codes->setText(QStringLiteral("В тексте колонтитула: &p — номер страницы, &P — число "
                                  "страниц, &d — дата, &t — время, && — знак &."));

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Размер бумаги:"), cbPaper);
    auto* bottom = new QFormLayout;
    bottom->addRow(QStringLiteral("Номер первой страницы:"), seFirstPageNo);

    auto* layout = new QVBoxLayout(client);
    layout->addLayout(top);
    layout->addWidget(margins);
    layout->addWidget(NewRecordBox(m_header, QStringLiteral("Верхний колонтитул"), "Header"));
    layout->addWidget(NewRecordBox(m_footer, QStringLiteral("Нижний колонтитул"), "Footer"));
    layout->addWidget(codes);
    layout->addLayout(bottom);

    // Only the paper and the margins decide the print area, so only their changes recheck OK.
    for (QDoubleSpinBox* box : {seMarginLeft, seMarginTop, seMarginRight, seMarginBottom})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { UpdateOKEnabled(); });
    connect(cbPaper, &QComboBox::currentIndexChanged, this, [this] { UpdateOKEnabled(); });
}

TfPageSetup::~TfPageSetup() = default;

QGroupBox* TfPageSetup::NewRecordBox(TRecordControls& Controls, const QString& Caption,
                                     const char* Name)
{
    // Name yields the object names; for "Header" these are gbHeader, edHeaderText, btnHeaderFont,
    // cbHeaderAlign and cbHeaderFirstPage.
    const QString name = QString::fromLatin1(Name);
    Controls.Box = new QGroupBox(Caption, ClientArea());
    Controls.Box->setObjectName(QStringLiteral("gb") + name);
    Controls.Text = new QLineEdit(Controls.Box);
    Controls.Text->setObjectName(QStringLiteral("ed") + name + QStringLiteral("Text"));
    Controls.FontButton = new QPushButton(Controls.Box);
    Controls.FontButton->setObjectName(QStringLiteral("btn") + name + QStringLiteral("Font"));
    Controls.Align = new QComboBox(Controls.Box);
    Controls.Align->setObjectName(QStringLiteral("cb") + name + QStringLiteral("Align"));
    Controls.Align->addItems(
        {QStringLiteral("Слева"), QStringLiteral("По центру"), QStringLiteral("Справа")});
    Controls.FirstPage = new QCheckBox(QStringLiteral("Печатать на первой странице"), Controls.Box);
    Controls.FirstPage->setObjectName(QStringLiteral("cb") + name + QStringLiteral("FirstPage"));

    auto* form = new QFormLayout(Controls.Box);
    form->addRow(QStringLiteral("Текст:"), Controls.Text);
    auto* line = new QHBoxLayout;
    line->addWidget(Controls.FontButton, 1);
    line->addWidget(new QLabel(QStringLiteral("Выравнивание:"), Controls.Box));
    line->addWidget(Controls.Align);
    form->addRow(QStringLiteral("Шрифт:"), line);
    form->addRow(Controls.FirstPage);
    // Controls is captured by reference. It is m_header or m_footer, members that live as long as
    // the dialog.
    connect(Controls.FontButton, &QPushButton::clicked, this,
            [this, &Controls] { ChooseFont(Controls); });
    return Controls.Box;
}

void TfPageSetup::ShowFont(TRecordControls& Controls)
{
    // A font sized in pixels has a pointSize of -1, and the button then shows that number.
    Controls.FontButton->setText(Controls.Font.family() + QStringLiteral(", ") +
                                 QString::number(Controls.Font.pointSize()));
}

void TfPageSetup::ChooseFont(TRecordControls& Controls)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, Controls.Font, this, QStringLiteral("Шрифт"));
    // Cancel leaves both the font and the button text as they were.
    if (!ok)
        return;
    Controls.Font = font;
    ShowFont(Controls);
}

void TfPageSetup::LoadRecord(TRecordControls& Controls, const TQmHeaderFooter& Record)
{
    Controls.Text->setText(Record.Text);
    Controls.Font = Record.Font;
    ShowFont(Controls);
    // Only the horizontal part is matched, so AlignHCenter | AlignBottom selects "По центру". An
    // alignment missing from the list, such as justify, falls back to the first item.
    const Qt::Alignment horizontal = Record.Alignment & Qt::AlignHorizontal_Mask;
    Controls.Align->setCurrentIndex(std::max<int>(0, Alignments().indexOf(horizontal)));
    Controls.FirstPage->setChecked(Record.PrintOnFirstPage);
}

void TfPageSetup::SaveRecord(const TRecordControls& Controls, TQmHeaderFooter& Record) const
{
    Record.Text = Controls.Text->text();
    Record.Font = Controls.Font;
    // The vertical part of the stored alignment is not kept, and an index outside the list gives
    // centred text.
    Record.Alignment = Alignments().value(Controls.Align->currentIndex(), Qt::AlignHCenter);
    Record.PrintOnFirstPage = Controls.FirstPage->isChecked();
}

void TfPageSetup::LoadForm()
{
    // Without Settings the controls keep their defaults, and only OK's state is set.
    if (Settings) {
        cbPaper->setCurrentIndex(std::max<int>(0, Papers().indexOf(Settings->Paper)));
        seMarginLeft->setValue(Settings->MarginsMm.left());
        seMarginTop->setValue(Settings->MarginsMm.top());
        seMarginRight->setValue(Settings->MarginsMm.right());
        seMarginBottom->setValue(Settings->MarginsMm.bottom());
        LoadRecord(m_header, Settings->Header);
        LoadRecord(m_footer, Settings->Footer);
        seFirstPageNo->setValue(Settings->FirstPageNo);
    }
    // OK is checked once here, because setting the boxes above to values they already hold fires
    // no valueChanged.
    UpdateOKEnabled();
    TfQmDialog::LoadForm();
}

QPageLayout TfPageSetup::DialogLayout() const
{
    // An unknown index falls back to A4.
    const QPageSize::PageSizeId paper = Papers().value(cbPaper->currentIndex(), QPageSize::A4);
    const QPageLayout::Orientation orientation =
        Settings ? Settings->Orientation() : QPageLayout::Portrait;
    // With zero margins, fullRect gives the whole sheet turned by the settings' orientation, for
    // example 297 x 210 mm for landscape A4.
    return QPageLayout(QPageSize(paper), orientation, QMarginsF(), QPageLayout::Millimeter);
}

void TfPageSetup::UpdateOKEnabled()
{
    // This can be reached before the OK button or the paper box exists, and then it does nothing.
    if (!btnOK || !cbPaper)
        return;
    const QRectF paper = DialogLayout().fullRect(QPageLayout::Millimeter);
    const double width = paper.width() - seMarginLeft->value() - seMarginRight->value();
    const double height = paper.height() - seMarginTop->value() - seMarginBottom->value();
    // Example: portrait A4 is 210 mm wide. A left margin of 100 and a right one of 95 leave 15 mm,
    // which is under 20, so OK is disabled.
    btnOK->setEnabled(width >= MinPrintAreaMm && height >= MinPrintAreaMm);
}

void TfPageSetup::SaveForm()
{
    // Orientation is not written here; it stays as the settings hold it.
    if (!Settings)
        return;
    Settings->Paper = Papers().value(cbPaper->currentIndex(), QPageSize::A4);
    Settings->MarginsMm = QMarginsF(seMarginLeft->value(), seMarginTop->value(),
                                    seMarginRight->value(), seMarginBottom->value());
    SaveRecord(m_header, Settings->Header);
    SaveRecord(m_footer, Settings->Footer);
    Settings->FirstPageNo = seFirstPageNo->value();
}
