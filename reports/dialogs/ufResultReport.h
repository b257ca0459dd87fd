#pragma once

// The report options dialog of the results tab ("Генератор отчетов"): the
// teacher marks the diagnostic levels, criteria and children a report covers
// and sets the report's options. The marks go into the "CHECKED" values of
// the caller's model objects, the options into the user settings (section
// "Main"), where the generators read both. Which options show depends on the
// report kind (the report table, reports/uRVReports.h).

#include "foundation/widgets/ufQmForm.h"

#include <QList>

class QAbstractButton;
class QAction;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSplitter;
class QToolBar;
class TFrmBound;
class TQmControlList;
class TQmGroupList;
class TQmSectionList;
class TQmTreeNode;
class TQmTreeView;

class TfResultReport : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfResultReport(QWidget* Parent = nullptr);
    ~TfResultReport() override;

    // Borrowed: the catalogue, all groups with their children, the level tree.
    TQmSectionList* SectionList = nullptr;
    TQmGroupList* GroupList = nullptr;
    TQmControlList* ControlList = nullptr;
    // The report kind (the Tag of the report action).
    int ReportKind = 0;

    // mrOk after a successful "Сформировать", else mrCancel.
    static int Execute(TQmSectionList* Sections, TQmGroupList* Groups, TQmControlList* Controls,
                       int Kind);

    // The warning when a tree has nothing marked: one line per such tree
    // (levels, criteria, children); empty when all three have a mark.
    QString MissingMarksText() const;

    // Captions, font size, the "ScalesMode" rule, the stored options, the
    // options of the kind, the three trees.
    void LoadForm() override;
    // Every node's object "CHECKED" (checked or mixed) and every option,
    // hidden ones included, into the user settings.
    void SaveForm() override;
    // The warning, or SaveForm and the window closes with OK.
    void actExecuteExecute();
    // The action the shortcut table binds to the key, else the base form's keys.
    bool FormKeyDown(QKeyEvent* Key) override;

    QSplitter* splMain = nullptr;
    QSplitter* splLeft = nullptr;
    QToolBar* tbCrit = nullptr;
    TQmTreeView* vstCrit = nullptr;
    QToolBar* tbGroup = nullptr;
    TQmTreeView* vstGroup = nullptr;
    QToolBar* tbCtrl = nullptr;
    TQmTreeView* vstCtrl = nullptr;
    QPushButton* btnExecute = nullptr;
    QGroupBox* grpOptions = nullptr;
    QCheckBox* chkAvgMarks = nullptr;
    QCheckBox* chkShowMarks = nullptr;
    QGroupBox* rgOutRecommends = nullptr;
    QRadioButton* rbShowRecommends = nullptr;
    QRadioButton* rbCheckCritGrade = nullptr;
    TFrmBound* FrmBound = nullptr;
    QCheckBox* chkConsiderNullAvgValues = nullptr;
    QCheckBox* chkShowCrits = nullptr;
    QCheckBox* chkIDInsteadLastName = nullptr;
    QCheckBox* chkAvgShow = nullptr;
    QCheckBox* chkPerspective = nullptr;

    QAction* actCritExpand = nullptr;
    QAction* actCritCollapse = nullptr;
    QAction* actCritCheckAll = nullptr;
    QAction* actCritUncheckAll = nullptr;
    QAction* actCtrlCheckAll = nullptr;
    QAction* actCtrlUncheckAll = nullptr;
    QAction* actGroupExpand = nullptr;
    QAction* actGroupCollapse = nullptr;
    QAction* actGroupCheckAll = nullptr;
    QAction* actGroupUncheckAll = nullptr;
    QAction* actHelp = nullptr;
    QAction* actExecute = nullptr;

protected:
    // The trees prepared; the timer that maximises the window once shown.
    void FormCreate() override;
    void tmrTimer() override;

private:
    // A Boolean option: its control and its user setting.
    struct TOption
    {
        QAbstractButton* Box;
        QString Key;
    };

    void BuildActions();
    void BuildLayout();
    QWidget* BuildOptions();
    void SetupTrees();
    void ApplyTerms();
    void ApplyScalesMode();
    void LoadOptions();
    void ApplyKindOptions();
    void FillTrees();
    // The check-all handler of the six check actions, by the action's Tag.
    void CheckAllExecute(const QAction* Action);
    // The frame shows exactly while "show recommendations" is chosen, as
    // long as the recommendation box is shown.
    void UpdateBoundVisible();

    QList<TOption> m_options;
};
