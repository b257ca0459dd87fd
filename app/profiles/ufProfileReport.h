#pragma once

// The options of the printed list of a group's children: the teacher ticks
// the children to list and the columns to print, and "Сформировать" builds
// the list and shows it in the document window. The window stays open for
// further lists; the column options are kept in the section
// "TfProfileReport" of the program INI from one use to the next.

#include "foundation/widgets/ufQmForm.h"

#include <QList>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolBar;
class TQmGroup;
class TQmObject;
class TQmTreeView;

class TfProfileReport : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfProfileReport(QWidget* Parent = nullptr);
    // Stores the boxes' values into the INI section.
    ~TfProfileReport() override;

    // The group whose children are listed; borrowed.
    TQmGroup* Group = nullptr;

    static int Execute(TQmGroup* Group);

    // The warning when no child is ticked.
    static QString NothingCheckedText();

    // Terms, the group's children (every one ticked), the boxes from the INI.
    void LoadForm() override;
    // The PRINT_PROFILE flags of the group from the boxes.
    void SaveForm() override;
    // The action the shortcut table binds to the key, else Ctrl+W closes.
    bool FormKeyDown(QKeyEvent* Key) override;

    // Ticked and not hidden by an empty term (whether the window itself is
    // on the screen does not matter).
    static bool CheckBoxValue(const QCheckBox* Box);
    // Builds the list of the ticked children and shows it; warns when no
    // child is ticked.
    void actExecuteExecute();

    QWidget* pnlCrit = nullptr;
    QToolBar* tbCrit = nullptr;
    QLabel* lblCritCap = nullptr;
    QLabel* lblGroup = nullptr;
    TQmTreeView* vst = nullptr;
    QWidget* pnl = nullptr;
    QPushButton* btnExecute = nullptr;
    QGroupBox* grpOptions = nullptr;
    QCheckBox* chkPrintProfileLastName = nullptr;
    QCheckBox* chkPrintProfileFirstName = nullptr;
    QCheckBox* chkPrintProfileMiddleName = nullptr;
    QCheckBox* chkPrintProfileBirthday = nullptr;
    QCheckBox* chkPrintProfileSecretKey = nullptr;
    QCheckBox* chkPrintProfileInfo = nullptr;
    QCheckBox* chkPrintProfileID = nullptr;

    QAction* actExecute = nullptr;
    QAction* actCritCheckAll = nullptr;
    QAction* actCritUncheckAll = nullptr;
    QAction* actCritExpand = nullptr;
    QAction* actCritCollapse = nullptr;

protected:
    // "Сформировать" only while a document window can show the list.
    void UpdateActions() override;
    // Font size, the INI section.
    void FormCreate() override;
    // Once on the screen: the work area narrowed by a tenth on each side,
    // then maximised.
    void tmrTimer() override;

private:
    struct TOption
    {
        QCheckBox* Box;
        QString IniKey;
        QString Flag;
        QString TermKey; // empty: always shown
    };
    void BuildLayout();
    void BuildActions();
    void SetupTree();
    void ApplyTerms();

    QList<TOption> m_options;
    std::unique_ptr<TQmObject> m_settings;
};
