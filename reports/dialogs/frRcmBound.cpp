/*
 * Builds the recommendation-bound frame: a caption label, a two-decimal spin edit for the mark,
 * and a group box with two radio buttons that an exclusive QButtonGroup holds under the ids Below
 * and Above. The direction is read and written only through those group ids, and the mark only
 * through the spin edit. Whenever a button becomes checked, whether by a click or by
 * SetBoundDirect, the group's idToggled handler rebuilds the label from the "BoundCaption" term.
 * Clearing the direction checks nothing, so the label keeps its last text.
 */
#include "reports/dialogs/frRcmBound.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmRegional.h"
#include "foundation/uQmTerms.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Group ids of the two radio buttons. They are also the values BoundDirect returns and
// SetBoundDirect accepts.
constexpr int Below = 0;
constexpr int Above = 1;
// Returned while neither button is checked, which is also the id QButtonGroup::checkedId gives in
// that case.
constexpr int NoDirect = -1;

} // namespace

TQmDecimalSpinEdit::TQmDecimalSpinEdit(QWidget* Parent) : QDoubleSpinBox(Parent)
{
    setLocale(RegionalLocale());
    setDecimals(2);
    setRange(-99999, 99999);
    setSingleStep(1);
    setAccelerated(true);
}

QString TQmDecimalSpinEdit::textFromValue(double Value) const
{
    return FloatToStrTrim(Value, decimals());
}

QString BoundCaptionText(const QString& BoundCaption, const QString& Word)
{
    // The term is shown text, never a format: only its first "%s" is filled.
    const qsizetype at = BoundCaption.indexOf(QStringLiteral("%s"));
    if (at < 0)
        return BoundCaption;
    // Only the first "%s" is filled, e.g. the caption "%s %s" with Word "ниже" gives "ниже %s".
    QString text = BoundCaption;
    return text.replace(at, 2, Word);
}

TFrmBound::TFrmBound(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FrmBound"));
    lblBound = new QLabel(QStringLiteral("Кол-во баллов для вывода рекомендации"), this);
    lblBound->setObjectName(QStringLiteral("lblBound"));
    lblBound->setWordWrap(true);
    lblBound->setTextFormat(Qt::PlainText);
    edtBound = new TQmDecimalSpinEdit(this);
    edtBound->setObjectName(QStringLiteral("edtBound"));
    lblBound->setBuddy(edtBound);

    rgBoundDirect = new QGroupBox(QStringLiteral("Направление"), this);
    rgBoundDirect->setObjectName(QStringLiteral("rgBoundDirect"));
    rbBoundBelow = new QRadioButton(QStringLiteral("Ниже"), rgBoundDirect);
    rbBoundBelow->setObjectName(QStringLiteral("rbBoundBelow"));
    rbBoundAbove = new QRadioButton(QStringLiteral("Выше"), rgBoundDirect);
    rbBoundAbove->setObjectName(QStringLiteral("rbBoundAbove"));
    m_directs = new QButtonGroup(this);
    m_directs->addButton(rbBoundBelow, Below);
    m_directs->addButton(rbBoundAbove, Above);
    auto* directs = new QGridLayout(rgBoundDirect);
    directs->addWidget(rbBoundBelow, 0, 0);
    directs->addWidget(rbBoundAbove, 0, 1);

    auto* bound = new QVBoxLayout;
    bound->addWidget(lblBound);
    bound->addWidget(edtBound);
    bound->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bound, 1);
    layout->addWidget(rgBoundDirect, 1);

    // idToggled fires for the button being unchecked as well as for the one being checked;
    // filtering on Checked rebuilds the caption once, for the new direction only.
    connect(m_directs, &QButtonGroup::idToggled, this, [this](int Id, bool Checked) {
        if (Checked)
            rgBoundDirectClick(Id);
    });
}

TFrmBound::~TFrmBound() = default;

int TFrmBound::BoundDirect() const
{
    const int id = m_directs->checkedId();
    // Any id other than the two registered ones is reported as NoDirect.
    return id == Below || id == Above ? id : NoDirect;
}

void TFrmBound::SetBoundDirect(int Direct)
{
    // button() gives null for an unregistered id such as -1 or 2, which falls through to clearing
    // both buttons.
    if (QAbstractButton* button = m_directs->button(Direct)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: unchecking all needs the
    // group open for a moment.
    m_directs->setExclusive(false);
    for (QAbstractButton* button : m_directs->buttons())
        button->setChecked(false);
    m_directs->setExclusive(true);
}

double TFrmBound::Bound() const
{
    return edtBound->value();
}

void TFrmBound::SetBound(double Value)
{
    edtBound->setValue(Value);
}

void TFrmBound::rgBoundDirectClick(int Direct)
{
    // Without Terms the caption is empty, and BoundCaptionText then returns it unchanged, so the
    // label is cleared. Only ids from the group arrive here, so anything but Below means above.
    const QString caption = Terms ? Terms->GetAsString(QStringLiteral("BoundCaption")) : QString();
    lblBound->setText(BoundCaptionText(caption, Direct == Below ? QStringLiteral("ниже")
                                                                : QStringLiteral("выше")));
}
