// The results tab's reports, the copy of a child's results to the clipboard,
// quick and random answers and the level editor. Part of the module
// ufResults.

#include "app/results/ufApplyProfileAnswers.h"
#include "app/results/ufControls.h"
#include "app/results/ufResults.h"
#include "app/shell/uQmMenuItems.h"
#include "foundation/uDBObjects.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmCopyNotice.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "reports/dialogs/ufResultReport.h"
#include "reports/uQmDocumentPresenter.h"
#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

#include <QAction>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace {

const QString WaitCaption = QStringLiteral("Информация");

QString Quoted(const QString& Text)
{
    return QLatin1Char('"') + Text + QLatin1Char('"');
}

bool RandomBit()
{
    return QRandomGenerator::global()->bounded(2) == 1;
}

} // namespace

void TfResults::ConnectReportActions()
{
    for (const auto& [report, action] : m_reportActions) {
        const int kind = report->Kind;
        connect(action, &QAction::triggered, this,
                [this, kind] { RunOperation([this, kind] { actDoDiagCardExecute(kind); }); });
    }
    connect(actResultsToClipbrd, &QAction::triggered, this, [this] {
        RunOperation([this] { actObjectToClipboardExecute(QmTag(actResultsToClipbrd)); });
    });
    connect(actApplyProfileAnswers, &QAction::triggered, this,
            [this] { RunOperation([this] { actApplyProfileAnswersExecute(); }); });
    connect(actApplyRandomProfileAnswers, &QAction::triggered, this,
            [this] { RunOperation([this] { actApplyRandomProfileAnswersExecute(); }); });
    connect(actControlsEdit, &QAction::triggered, this,
            [this] { RunOperation([this] { actControlsEditExecute(); }); });
    // The hidden action has a fixed key of its own and no control showing it.
    actApplyRandomProfileAnswers->setShortcut(
        QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_F9));
    actApplyRandomProfileAnswers->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actApplyRandomProfileAnswers);
}

// Reports ------------------------------------------------------------------------

void TfResults::actDoDiagCardExecute(int Kind)
{
    const TRVReport* report = FindRVReport(Kind);
    if (!report || !report->Generator || !CurGroup)
        return;
    // Lists of the report's own, so that the marks of the options dialog
    // never touch the tab's lists. Each read reports its own failure.
    TQmSectionList sections;
    TQmControlList controls;
    TQmGroupList groups;
    TQmGroup group;
    group.SetAsString(KeyId, CurGroup->GetAsString(KeyId));
    group.SetAsBoolean(KeyReadProfiles, true);
    if (!TDBSectionsReadCmd::Execute(&sections, nullptr) ||
        !TDBControlsReadCmd::Execute(&controls, 0) || !TDBGroupsReadCmd::Execute(&groups, true) ||
        !TDBGroupReadCmd::Execute(&group))
        return;
    if (TfResultReport::Execute(&sections, &groups, &controls, Kind) != mrOk)
        return;

    TQmMemoryStream stream;
    bool built = false;
    {
        const TQmFormInfoGuard wait(
            WaitCaption, QStringLiteral("Генерация документа. Пожалуйста, подождите..."), true);
        const std::unique_ptr<TRVGenerator> generator =
            report->Generator({&sections, &groups, &group, &controls});
        // A generator that fails has said why (or written it to the log).
        built = generator && generator->Generate();
        if (built)
            generator->SaveToStream(stream);
    }
    if (built)
        PresentQmDocument(stream);
}

// Copying ------------------------------------------------------------------------

QString TfResults::ResultsClipboardText(TQmProfile& Profile, TQmControl& Control, TQmCrit& Crit)
{
    return SClipboardResults + ClipboardLineEnd + Profile.GetClipboardText(false) +
           Control.GetClipboardText(false) + Crit.GetClipboardText(false);
}

QString TfResults::ResultsCopyNotice(const TQmProfile& Profile, const TQmControl& Control,
                                     const TQmCrit& Crit)
{
    return QStringLiteral("Результаты ") + Term(QStringLiteral("Profile2_low")) +
           ClipboardLineEnd + Quoted(Profile.FullName()) + ClipboardLineEnd +
           QStringLiteral(" по ") + Term(QStringLiteral("Crit3_low")) + ClipboardLineEnd +
           Quoted(Crit.GetAsString(KeyTitle)) + ClipboardLineEnd + QStringLiteral(" и ") +
           Term(QStringLiteral("Ctrl3_low")) + ClipboardLineEnd +
           Quoted(Control.GetAsString(KeyTitle)) + ClipboardLineEnd +
           QStringLiteral("скопированы в буфер обмена.");
}

void TfResults::actObjectToClipboardExecute(int Tag)
{
    TQmProfile* profile = FocusedProfile();
    if (Tag != 1 || !profile || !CurControl || !CurCrit)
        return;
    CopyToClipboard(
        this, [&] { return ResultsClipboardText(*profile, *CurControl, *CurCrit); },
        ResultsCopyNotice(*profile, *CurControl, *CurCrit));
}

// Answers ------------------------------------------------------------------------

void TfResults::actApplyProfileAnswersExecute()
{
    if (!CurQuality)
        return;
    const auto refresh = qScopeGuard([this] {
        vstQuest->Repaint();
        UpdateStatusBar();
        UpdateInfoLabels();
    });
    TfApplyProfileAnswers::Execute(&CurQuality->AllQuests, [this](TQmObject* Item,
                                                                  const QString& Name) {
        DeleteCheckedAnswer(Item, Name);
    });
}

QString TfResults::RandomAnswersQuestion()
{
    return QStringLiteral("Назначить случайные ") + Term(QStringLiteral("QuestAnswers4_low")) +
           QStringLiteral("? Выбранные ранее ") + Term(QStringLiteral("QuestAnswers4_low")) +
           QStringLiteral(" будут заменены.");
}

void TfResults::actApplyRandomProfileAnswersExecute()
{
    if (!vstQuest->GetFirst() ||
        QmDialog.Show(RandomAnswersQuestion(), mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
    vstQuest->BeginUpdate();
    const auto release = qScopeGuard([this] {
        vstQuest->EndUpdate();
        vstQuest->Repaint();
        UpdateStatusBar();
        UpdateInfoLabels();
    });
    auto choose = [this](TQmTreeNode* Answer) {
        SelectNode(vstQuest, Answer);
        ToggleAnswer();
    };
    auto chosen = [](const TQmTreeNode* Answer) {
        return Answer->Object() && Answer->Object()->GetAsBoolean(KeyChecked);
    };
    for (TQmTreeNode* quest = vstQuest->GetFirst(); quest; quest = quest->NextSibling()) {
        bool served = false;
        for (int i = 0; i < quest->ChildCount(); ++i) {
            TQmTreeNode* answer = quest->Child(i);
            if (!chosen(answer) && RandomBit()) {
                choose(answer);
                served = true;
            }
        }
        // Each choice moves the task's answer: a task none of whose draws
        // chose anything gets its first or last answer.
        TQmTreeNode* candidate = RandomBit() ? quest->FirstChild() : quest->LastChild();
        if (!served && candidate && !chosen(candidate))
            choose(candidate);
    }
}

// Levels -------------------------------------------------------------------------

void TfResults::actControlsEditExecute()
{
    const int id = CurControl ? CurControl->GetAsInteger(KeyId) : -1;
    TfControls::Execute();
    // The menu and the task tree let go of the levels before they go.
    CurControl = nullptr;
    mnuCtrlItems->Clear();
    ClearTree(vstQuest);
    ControlList.Clear();
    TDBControlsReadCmd::Execute(&ControlList, 0);
    BuildControlMenu(id);
    LoadQuests();
    UpdateInfoLabels();
    UpdateStatusBar();
}
