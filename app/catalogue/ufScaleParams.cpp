/*
 * Builds and runs the dialog of one scale gradation: a mark range from one value to another, a
 * description of the result, and a colour. LoadForm fills the controls from the gradation and
 * converts its stored integer colour to a QColor. SaveForm writes the values back under the same
 * keys. m_color holds the chosen colour in between, and SetColor keeps it and the swatch panel in
 * step. OK follows UpdateOKEnabled, which runs whenever either mark's text changes. Clicking the
 * swatch or the button opens the same colour chooser.
 */
#include "app/catalogue/ufScaleParams.h"

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "reports/dialogs/frRcmBound.h"

#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TfScaleParams::TfScaleParams(QWidget* Parent) : TfQmDialog(Parent)
{
    setObjectName(QStringLiteral("fScaleParams"));
    QWidget* client = ClientArea();
    auto* lblFrom = new QLabel(QStringLiteral("От"), client);
    eMarkFrom = new TQmDecimalSpinEdit(client);
    eMarkFrom->setObjectName(QStringLiteral("eMarkFrom"));
    lblFrom->setBuddy(eMarkFrom);
    auto* lblTo = new QLabel(QStringLiteral("до"), client);
    eMarkTo = new TQmDecimalSpinEdit(client);
    eMarkTo->setObjectName(QStringLiteral("eMarkTo"));
    lblTo->setBuddy(eMarkTo);
    auto* lblUnits = new QLabel(QStringLiteral("баллов включительно"), client);
    auto* lblDesc = new QLabel(QStringLiteral("Описание результата"), client);
    eDesc = new QPlainTextEdit(client);
    eDesc->setObjectName(QStringLiteral("eDesc"));
    // Tab moves focus to the next control instead of being typed into the description.
    eDesc->setTabChangesFocus(true);
    lblDesc->setBuddy(eDesc);
    pnlColor = new QFrame(client);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setFrameShape(QFrame::Box);
    pnlColor->setFixedSize(60, 26);
    // With auto-fill on, the Window colour that SetColor puts in the palette paints the swatch.
    pnlColor->setAutoFillBackground(true);
    pnlColor->setCursor(Qt::PointingHandCursor);
    // The filter turns a click on the plain frame into the colour chooser (see eventFilter).
    pnlColor->installEventFilter(this);
    btnColor = new QPushButton(QStringLiteral("Выбрать цвет"), client);
    btnColor->setObjectName(QStringLiteral("btnColor"));

    auto* marks = new QHBoxLayout;
    marks->addWidget(lblFrom);
    marks->addWidget(eMarkFrom, 1);
    marks->addWidget(lblTo);
    marks->addWidget(eMarkTo, 1);
    marks->addWidget(lblUnits);
    auto* color = new QHBoxLayout;
    color->addWidget(pnlColor);
    color->addWidget(btnColor);
    color->addStretch(1);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(marks);
    layout->addWidget(lblDesc);
    layout->addWidget(eDesc, 1);
    layout->addLayout(color);
    setTabOrder(eMarkFrom, eMarkTo);
    setTabOrder(eMarkTo, eDesc);
    setTabOrder(eDesc, btnColor);
    resize(DefaultWidth, 300);

    // The text signal is used rather than the value signal, so emptying a box also re-evaluates
    // OK.
    for (TQmDecimalSpinEdit* mark : {eMarkFrom, eMarkTo})
        connect(mark, &QDoubleSpinBox::textChanged, this, [this] { UpdateOKEnabled(); });
    connect(btnColor, &QPushButton::clicked, this,
            [this] { RunOperation([this] { ChooseColor(); }); });
}

TfScaleParams::~TfScaleParams() = default;

int TfScaleParams::Execute(TQmScale* Scale)
{
    return TfQmDialog::Execute<TfScaleParams>(Scale);
}

void TfScaleParams::LoadForm()
{
    setWindowTitle(Term(QStringLiteral("Scales3_low"), QStringLiteral("Результат на ")));
    eMarkFrom->setValue(Object->GetAsFloat(KeyMarkFrom));
    eMarkTo->setValue(Object->GetAsFloat(KeyMarkTo));
    eDesc->setPlainText(Object->GetAsString(KeyDescription));
    // The stored integer is a Windows colour value. SaveForm converts it back with
    // QColorToWinColor.
    SetColor(WinColorToQColor(static_cast<quint32>(Object->GetAsInteger(KeyColor))));
    TfQmDialog::LoadForm();
}

void TfScaleParams::SaveForm()
{
    Object->SetAsFloat(KeyMarkFrom, eMarkFrom->value());
    Object->SetAsFloat(KeyMarkTo, eMarkTo->value());
    Object->SetAsString(KeyDescription, eDesc->toPlainText());
    Object->SetAsInteger(KeyColor, static_cast<int>(QColorToWinColor(m_color)));
}

void TfScaleParams::UpdateOKEnabled()
{
    // The value of a box whose text was emptied is its last one: the text
    // decides whether a mark is given.
    btnOK->setEnabled(!eMarkFrom->cleanText().isEmpty() && !eMarkTo->cleanText().isEmpty() &&
                      eMarkFrom->value() < eMarkTo->value());
}

void TfScaleParams::SetColor(const QColor& Color)
{
    m_color = Color;
    // Only the panel's Window role changes; the rest of its palette is kept.
    QPalette palette = pnlColor->palette();
    palette.setColor(QPalette::Window, Color);
    pnlColor->setPalette(palette);
}

bool TfScaleParams::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == pnlColor && Event->type() == QEvent::MouseButtonRelease) {
        RunOperation([this] { ChooseColor(); });
        // The release on the swatch is consumed. Every other event, from any watched object, goes
        // to the base filter.
        return true;
    }
    return TfQmDialog::eventFilter(Watched, Event);
}

void TfScaleParams::ChooseColor()
{
    // The chooser opens at the current colour and uses the button's caption as its title.
    // Cancelling returns an invalid colour, which leaves the colour as it was.
    const QColor chosen = QColorDialog::getColor(m_color, this, btnColor->text());
    if (chosen.isValid())
        SetColor(chosen);
}
