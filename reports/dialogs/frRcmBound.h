#pragma once

// The recommendation-bound frame: the mark at which a criterion's
// recommendation is given (edtBound) and whether it is given below or above
// it (rgBoundDirect). The criterion dialog and the report options dialog show
// it. Choosing a direction, by the user or by SetBoundDirect, sets lblBound
// from the term "BoundCaption" with "ниже" or "выше" in place of its "%s".

#include <QDoubleSpinBox>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

// A spin edit of decimals in the program's number format: two decimals, the
// value shown without trailing zeros ("1,5", "2").
class TQmDecimalSpinEdit : public QDoubleSpinBox
{
public:
    explicit TQmDecimalSpinEdit(QWidget* Parent = nullptr);
    QString textFromValue(double Value) const override;
};

// The caption of lblBound: BoundCaption with its first "%s" replaced by
// Word; any other "%" stays as it is, and a caption without "%s" is returned
// unchanged.
QString BoundCaptionText(const QString& BoundCaption, const QString& Word);

class TFrmBound : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmBound(QWidget* Parent = nullptr);
    ~TFrmBound() override;

    // The direction as stored in "RECOM_DIRECT": 0 below, 1 above, -1 none
    // chosen.
    int BoundDirect() const;
    // Checks "Ниже" for 0, "Выше" for 1 and neither for any other value (the
    // label then keeps its caption).
    void SetBoundDirect(int Direct);

    double Bound() const;
    void SetBound(double Value);

    QLabel* lblBound = nullptr;
    TQmDecimalSpinEdit* edtBound = nullptr;
    QGroupBox* rgBoundDirect = nullptr;
    QRadioButton* rbBoundBelow = nullptr;
    QRadioButton* rbBoundAbove = nullptr;

private:
    void rgBoundDirectClick(int Direct);

    QButtonGroup* m_directs = nullptr;
};
