#pragma once

// The page set-up dialog of the print preview: paper, margins in
// millimetres, the header and the footer (text with codes, font, alignment,
// whether printed on the first page) and the number of the first page. OK
// stores them into the print settings; the preview then formats its pages
// again.

#include "foundation/widgets/ufQmDialog.h"
#include "platform/richtext/QmPrintSettings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfPageSetup : public TfQmDialog
{
    Q_OBJECT

public:
    // Shows the dialog on Settings (borrowed); OK writes the dialog into them.
    static int Execute(TQmPrintSettings& Settings);

    TfPageSetup();
    ~TfPageSetup() override;

    TQmPrintSettings* Settings = nullptr;

    void LoadForm() override;
    void SaveForm() override;
    // OK is enabled while the print area keeps at least 20 mm each way.
    void UpdateOKEnabled() override;

    // The smallest width and height of the print area, in millimetres.
    static constexpr double MinPrintAreaMm = 20;

private:
    // The controls of a header or a footer.
    struct TRecordControls
    {
        QGroupBox* Box = nullptr;
        QLineEdit* Text = nullptr;
        QPushButton* FontButton = nullptr;
        QComboBox* Align = nullptr;
        QCheckBox* FirstPage = nullptr;
        QFont Font;
    };
    QGroupBox* NewRecordBox(TRecordControls& Controls, const QString& Caption, const char* Name);
    void LoadRecord(TRecordControls& Controls, const TQmHeaderFooter& Record);
    void SaveRecord(const TRecordControls& Controls, TQmHeaderFooter& Record) const;
    void ChooseFont(TRecordControls& Controls);
    static void ShowFont(TRecordControls& Controls);
    QPageLayout DialogLayout() const;

    QComboBox* cbPaper = nullptr;
    QDoubleSpinBox* seMarginLeft = nullptr;
    QDoubleSpinBox* seMarginTop = nullptr;
    QDoubleSpinBox* seMarginRight = nullptr;
    QDoubleSpinBox* seMarginBottom = nullptr;
    QSpinBox* seFirstPageNo = nullptr;
    TRecordControls m_header;
    TRecordControls m_footer;
};
