#pragma once

// The dialog of a scale gradation: the range of marks it covers, what the
// result means and its colour.

#include "foundation/widgets/ufQmDialog.h"

#include <QColor>

class QFrame;
class QLabel;
class QPlainTextEdit;
class TQmDecimalSpinEdit;
class TQmScale;

class TfScaleParams : public TfQmDialog
{
    Q_OBJECT

public:
    explicit TfScaleParams(QWidget* Parent = nullptr);
    ~TfScaleParams() override;

    // On mrOk the gradation holds the new marks, description and colour; the
    // caller saves it.
    static int Execute(TQmScale* Scale);

    void LoadForm() override;
    void SaveForm() override;
    // OK only while both marks are given and the lower is below the upper.
    void UpdateOKEnabled() override;

    // The colour the panel shows.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& Color);

    TQmDecimalSpinEdit* eMarkFrom = nullptr;
    TQmDecimalSpinEdit* eMarkTo = nullptr;
    QPlainTextEdit* eDesc = nullptr;
    QFrame* pnlColor = nullptr;
    QPushButton* btnColor = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The colour dialog, opened with the panel's colour.
    void ChooseColor();

    QColor m_color;
};
