#pragma once

// The task print options: before a catalogue card of a criterion or a quality
// is printed (reports/generators/uRVGeneratorsCritCard.h), the teacher ticks
// the tasks to print and what of the card appears. "Сформировать" writes the
// choices onto the target (the PRINT_* flags of foundation/uQmKeys.h, and
// "CHECKED" on the tasks, kept from the tree as it is ticked) and closes the
// window with OK. The option boxes are remembered in the section
// "TfQuestReport" of the program INI: a criterion and a quality keep their own
// title, comment and scale options, the task and answer options are shared.

#include "foundation/widgets/ufQmForm.h"

#include <QList>
#include <QString>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolBar;
class TQmCrit;
class TQmObject;
class TQmQuality;
class TQmQuestList;
class TQmTreeView;

// Which boxes may be changed, given which are ticked: the answers need a text
// of the task to stand under; numbering the tasks and a page per task need
// the answers' box to be open; the marks need the answers; numbering the
// answers needs the marks' box to be open. A disabled box keeps its tick.
struct TQuestReportEnabling
{
    bool Answers = false;        // chkPrintAnswers
    bool QuestNoAndPage = false; // chkPrintQuestNo, chkQuestSinglePage
    bool Marks = false;          // chkPrintAnswersMarks
    bool AnswerNo = false;       // chkPrintAnswerNo

    static TQuestReportEnabling For(bool QuestTitle, bool QuestProfileTitle, bool QuestComment,
                                    bool AnswersChecked);
};

class TfQuestReport : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfQuestReport(QWidget* Parent = nullptr);
    // Stores the option boxes (ticked and enabled) in the INI section.
    ~TfQuestReport() override;

    // Shows the window for Target (a criterion or a quality, borrowed)
    // modally; mrOk once the flags are written onto Target.
    static int Execute(TQmObject* Target);

    // A criterion prints its tasks; a quality the tasks of all its criteria
    // (gathered afresh). Any other object is ignored.
    void SetTarget(TQmObject* Target);

    // Terms, the target's title and tasks (each ticked), the boxes from the INI.
    void LoadForm() override;
    // Every box's tick, enabled or not, onto the target's flags.
    void SaveForm() override;
    // The action the shortcut table binds to the key, else the base form's keys.
    bool FormKeyDown(QKeyEvent* Key) override;

    // "Сформировать": the information box while no task is ticked (the window
    // stays), else the flags and OK.
    void actExecuteExecute();

    // The text of the information box shown while no task is ticked.
    static QString NothingCheckedText();

protected:
    // The option boxes' enabling (TQuestReportEnabling).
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
        QString IniKey;        // for a criterion
        QString QualityIniKey; // for a quality (the shared keys: the same)
        QString Flag;
        QString QualityFlag;
    };
    void BuildActions();
    void BuildLayout();
    void SetupTree();
    void ApplyTerms();
    QCheckBox* AddOption(QWidget* Parent, const char* Name, const QString& IniKey,
                         const QString& QualityIniKey, const QString& Flag,
                         const QString& QualityFlag);
    QString IniKeyOf(const TOption& Option) const;
    bool AnyTaskChecked() const;

    TQmCrit* m_crit = nullptr;
    TQmQuality* m_quality = nullptr;
    std::unique_ptr<TQmObject> m_options;
    std::unique_ptr<TQmQuestList> m_quests;
    QList<TOption> m_boxes;
    bool m_loaded = false;

    TQmTreeView* vst = nullptr;
    QToolBar* tbCrit = nullptr;
    QLabel* lblCrit = nullptr;
    QLabel* lblCritCap = nullptr;
    QLabel* lblCritParams = nullptr;
    QLabel* lblQuestParams = nullptr;
    QLabel* lblQuestAnswerParams = nullptr;
    QCheckBox* chkPrintCritTitle = nullptr;
    QCheckBox* chkPrintCritComment = nullptr;
    QCheckBox* chkPrintCritScales = nullptr;
    QCheckBox* chkPrintQuestTitle = nullptr;
    QCheckBox* chkPrintQuestProfileTitle = nullptr;
    QCheckBox* chkPrintQuestComment = nullptr;
    QCheckBox* chkQuestSinglePage = nullptr;
    QCheckBox* chkPrintQuestNo = nullptr;
    QCheckBox* chkPrintAnswers = nullptr;
    QCheckBox* chkPrintAnswersMarks = nullptr;
    QCheckBox* chkPrintAnswerNo = nullptr;
    QPushButton* btnExecute = nullptr;
    QPushButton* btnHelp = nullptr;
    QAction* actExecute = nullptr;
    QAction* actCritExpand = nullptr;
    QAction* actCritCollapse = nullptr;
    QAction* actCritCheckAll = nullptr;
    QAction* actCritUncheckAll = nullptr;
    QAction* actHelp = nullptr;
};
