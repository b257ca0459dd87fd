/*
 * Builds and runs the task print options window. The constructor creates the actions, the layout,
 * the tree and the INI options object, in that order. SetTarget then chooses a criterion or a
 * quality and collects its tasks. LoadForm fills the terms, the tree and the boxes, and sets
 * m_loaded. Box clicks and tree checks go through RunOperation, and the execute action writes
 * every box's tick onto the target before closing with OK. The destructor writes the boxes back to
 * the INI, but only after LoadForm has run.
 */
#include "reports/dialogs/ufQuestReport.h"

#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Used both as the INI section and as the section AddShortCutToHint receives.
const QString SettingsSection = QStringLiteral("TfQuestReport");
constexpr int OptionsWidth = 340;

// Adds the label to Parent's existing layout, so Parent must already have one (pnl gets its
// QVBoxLayout first). The text is set later, in ApplyTerms.
QLabel* NewGroupLabel(const char* Name, QWidget* Parent)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    Parent->layout()->addWidget(label);
    return label;
}

} // namespace

// Example: only the comment is ticked and the answers' box is ticked, which gives all four true.
// With none of the three task texts ticked, all four are false whatever AnswersChecked is.
TQuestReportEnabling TQuestReportEnabling::For(bool QuestTitle, bool QuestProfileTitle,
                                               bool QuestComment, bool AnswersChecked)
{
    TQuestReportEnabling result;
    result.Answers = QuestTitle || QuestProfileTitle || QuestComment;
    result.QuestNoAndPage = result.Answers;
    result.Marks = result.Answers && AnswersChecked;
    result.AnswerNo = result.Marks;
    return result;
}

TfQuestReport::TfQuestReport(QWidget* Parent)
    : TfQmForm(Parent, Qt::Window), m_quests(std::make_unique<TQmQuestList>(false))
{
    setObjectName(QStringLiteral("fQuestReport"));
    setWindowTitle(QStringLiteral("Генератор документов"));
    setMinimumSize(700, 500);
    // The ":/dialogs/" icon paths that BuildActions uses need this resource registered first.
    Q_INIT_RESOURCE(dialogs);
    // BuildLayout puts the actions on the toolbar and copies their icons and texts into the
    // buttons, and SetupTree needs the vst that BuildLayout creates, so the order is fixed.
    BuildActions();
    BuildLayout();
    SetupTree();
    m_options = std::make_unique<TQmObject>();
    // Only loaded here; the boxes take their ticks from it in LoadForm.
    m_options->LoadFromIni(SettingsFileName, SettingsSection);
}

TfQuestReport::~TfQuestReport()
{
    // Boxes never set from the INI have nothing to store.
    if (m_loaded) {
        for (const TOption& option : m_boxes)
            m_options->SetAsBoolean(IniKeyOf(option),
                                    option.Box->isChecked() && option.Box->isEnabled());
        m_options->SaveToIni(SettingsFileName, SettingsSection);
    }
    // Clearing the nodes would otherwise raise Checked signals into handlers of a form that is
    // being destroyed.
    vst->blockSignals(true);
    ClearTree(vst, false);
}

int TfQuestReport::Execute(TQmObject* Target)
{
    // The form is deleted on return, so its destructor saves the INI after the modal run.
    auto form = std::make_unique<TfQuestReport>();
    form->SetTarget(Target);
    return form->ShowModal();
}

void TfQuestReport::SetTarget(TQmObject* Target)
{
    // A target that is neither a criterion nor a quality leaves both pointers as they were; on a
    // fresh form they stay null.
    if (auto* crit = dynamic_cast<TQmCrit*>(Target)) {
        m_crit = crit;
        m_quality = nullptr;
        m_quests->Clear();
        for (TQmQuest* quest : crit->Quests)
            m_quests->Add(quest);
    } else if (auto* quality = dynamic_cast<TQmQuality*>(Target)) {
        m_quality = quality;
        m_crit = nullptr;
        m_quests->Clear();
        // The quality's task list is rebuilt on every call.
        for (TQmQuest* quest : quality->RebuildAllQuests())
            m_quests->Add(quest);
    }
}

QString TfQuestReport::NothingCheckedText()
{
    return Term(QStringLiteral("Quests4_low"), QStringLiteral("Выберите "),
                QStringLiteral(" для вывода на печать."));
}

void TfQuestReport::BuildActions()
{
    // The icon comes from ":/dialogs/<Icon>.png". Caption and hint are UTF-8 literals, and the tag
    // is attached through SetQmTag; actHelp's tag is what ShowHelpByTag receives.
    auto make = [this](const char* Name, const char* Caption, const char* Hint, int Tag,
                       const char* Icon) {
        auto* action = new QAction(QIcon(QStringLiteral(":/dialogs/") + QString::fromLatin1(Icon) +
                                         QStringLiteral(".png")),
                                   QString::fromUtf8(Caption), this);
        action->setObjectName(QString::fromLatin1(Name));
        action->setToolTip(QString::fromUtf8(Hint));
        SetQmTag(action, Tag);
        return action;
    };
    actExecute = make("actExecute", "Сформировать", "Сформировать документ", 0, "execute");
    actCritExpand = make("actCritExpand", "Раскрыть", "Раскрыть дерево", 1, "expand");
    actCritCollapse = make("actCritCollapse", "Свернуть", "Свернуть дерево", -1, "collapse");
    actCritCheckAll = make("actCritCheckAll", "Выбрать все", "Выбрать все элементы", 1, "checkall");
    actCritUncheckAll = make("actCritUncheckAll", "Снять выделение",
                             "Убрать отметки со всех элементов", -1, "uncheckall");
    actHelp = make("actHelp", "Справка", "Справка", 8, "help");
    // Registering the actions on the form puts them in actions(), the list ApplyTerms walks to add
    // shortcut hints.
    addActions(
        {actExecute, actCritExpand, actCritCollapse, actCritCheckAll, actCritUncheckAll, actHelp});

    // Only execute and help are wired here; the four tree actions are wired by
    // ConnectTreeCheckActions in SetupTree.
    connect(actExecute, &QAction::triggered, this,
            [this] { RunOperation([this] { actExecuteExecute(); }); });
    connect(actHelp, &QAction::triggered, this,
            [this] { RunOperation([this] { ShowHelpByTag(actHelp); }); });
}

void TfQuestReport::BuildLayout()
{
    auto* root = new QHBoxLayout(this);

    auto* pnlCrit = new QWidget(this);
    pnlCrit->setObjectName(QStringLiteral("pnlCrit"));
    auto* left = new QVBoxLayout(pnlCrit);
    left->setContentsMargins(0, 0, 0, 0);
    // What is printed, above the toolbar: a long title wraps instead of
    // being cut off.
    auto* caption = new QHBoxLayout;
    lblCritCap = new QLabel(pnlCrit);
    lblCritCap->setObjectName(QStringLiteral("lblCritCap"));
    lblCritCap->setTextFormat(Qt::PlainText);
    caption->addWidget(lblCritCap, 0, Qt::AlignTop);
    lblCrit = new QLabel(pnlCrit);
    lblCrit->setObjectName(QStringLiteral("lblCrit"));
    lblCrit->setTextFormat(Qt::PlainText);
    lblCrit->setWordWrap(true);
    QFont bold = lblCrit->font();
    bold.setBold(true);
    lblCrit->setFont(bold);
    caption->addWidget(lblCrit, 1);
    left->addLayout(caption);
    tbCrit = new QToolBar(pnlCrit);
    tbCrit->setObjectName(QStringLiteral("tbCrit"));
    tbCrit->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbCrit->addActions({actCritCheckAll, actCritUncheckAll, actCritExpand, actCritCollapse});
    left->addWidget(tbCrit);
    vst = new TQmTreeView(pnlCrit);
    vst->setObjectName(QStringLiteral("vst"));
    left->addWidget(vst);
    root->addWidget(pnlCrit, 1);

    auto* pnl = new QWidget(this);
    pnl->setObjectName(QStringLiteral("pnl"));
    pnl->setFixedWidth(OptionsWidth);
    auto* right = new QVBoxLayout(pnl);
    right->setContentsMargins(0, 0, 0, 0);
    // The button copies the action's icon and text once, then triggers the action, so clicks and
    // shortcuts take the same path.
    btnExecute = new QPushButton(actExecute->icon(), actExecute->text(), pnl);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setDefault(true);
    btnExecute->setFont(bold);
    btnExecute->setMinimumHeight(36);
    connect(btnExecute, &QPushButton::clicked, actExecute, &QAction::trigger);
    right->addWidget(btnExecute);
    right->addSpacing(8);

    lblCritParams = NewGroupLabel("lblCritParams", pnl);
    // The criterion options have separate INI keys and flags for a criterion and for a quality.
    chkPrintCritTitle =
        AddOption(pnl, "chkPrintCritTitle", QStringLiteral("PrintCritTitle"),
                  QStringLiteral("PrintQualityTitle"), KeyPrintCritTitle, KeyPrintQualityTitle);
    chkPrintCritComment = AddOption(pnl, "chkPrintCritComment", QStringLiteral("PrintCritComment"),
                                    QStringLiteral("PrintQualityComment"), KeyPrintCritComment,
                                    KeyPrintQualityComment);
    chkPrintCritScales =
        AddOption(pnl, "chkPrintCritScales", QStringLiteral("PrintCritScales"),
                  QStringLiteral("PrintQualityScales"), KeyPrintCritScales, KeyPrintQualityScales);
    right->addSpacing(8);
    lblQuestParams = NewGroupLabel("lblQuestParams", pnl);
    // The task and answer options pass the same key and flag twice, so a criterion and a quality
    // share them.
    auto shared = [this, pnl](const char* Name, const char* IniKey, const QString& Flag) {
        const QString key = QString::fromLatin1(IniKey);
        return AddOption(pnl, Name, key, key, Flag, Flag);
    };
    chkPrintQuestTitle = shared("chkPrintQuestTitle", "PrintQuestTitle", KeyPrintQuestTitle);
    chkPrintQuestProfileTitle =
        shared("chkPrintQuestProfileTitle", "PrintQuestProfileTitle", KeyPrintQuestProfileTitle);
    chkPrintQuestComment =
        shared("chkPrintQuestComment", "PrintQuestComment", KeyPrintQuestComment);
    chkQuestSinglePage = shared("chkQuestSinglePage", "QuestSinglePage", KeyQuestSinglePage);
    chkPrintQuestNo = shared("chkPrintQuestNo", "PrintQuestNo", KeyPrintQuestNo);
    right->addSpacing(8);
    lblQuestAnswerParams = NewGroupLabel("lblQuestAnswerParams", pnl);
    chkPrintAnswers = shared("chkPrintAnswers", "PrintAnswers", KeyPrintAnswers);
    chkPrintAnswersMarks =
        shared("chkPrintAnswersMarks", "PrintAnswersMarks", KeyPrintAnswersMarks);
    chkPrintAnswerNo = shared("chkPrintAnswerNo", "PrintAnswerNo", KeyPrintAnswerNo);
    right->addStretch(1);

    btnHelp = new QPushButton(actHelp->icon(), actHelp->text(), pnl);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    connect(btnHelp, &QPushButton::clicked, actHelp, &QAction::trigger);
    auto* helpRow = new QHBoxLayout;
    helpRow->addStretch(1);
    helpRow->addWidget(btnHelp);
    right->addLayout(helpRow);
    root->addWidget(pnl);
}

QCheckBox* TfQuestReport::AddOption(QWidget* Parent, const char* Name, const QString& IniKey,
                                    const QString& QualityIniKey, const QString& Flag,
                                    const QString& QualityFlag)
{
    auto* box = new QCheckBox(Parent);
    box->setObjectName(QString::fromLatin1(Name));
    // Boxes start ticked; LoadForm replaces each tick from the INI. m_boxes keeps creation order,
    // which the load and save loops follow.
    box->setChecked(true);
    Parent->layout()->addWidget(box);
    // Each click runs the enabling rules (UpdateActions).
    connect(box, &QCheckBox::clicked, this, [this] { RunOperation([] {}); });
    m_boxes.append({box, IniKey, QualityIniKey, Flag, QualityFlag});
    return box;
}

void TfQuestReport::SetupTree()
{
    InitTree(vst);
    ConnectTreeCheckActions(this, vst, actCritCheckAll, actCritUncheckAll, actCritExpand,
                            actCritCollapse);
    vst->AddColumn(QString(), 400, 100);
    vst->AddColumn(QStringLiteral("№"), 50, 40, 80);
    vst->SetAutoSizeColumn(0);
    vst->SetHeaderVisible(true);
    // Column 1 shows the order number for task objects only; it stays blank for other nodes.
    vst->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
        const TQmObject* object = Node->Object();
        if (!object)
            return;
        if (Column == 0)
            Text = object->GetAsString(KeyTitle);
        else if (Column == 1 && dynamic_cast<const TQmQuest*>(object))
            Text = object->GetAsString(KeyOrderInQuality);
    };
    // Only task nodes get a tri-state box, ticked at first, and have that state stored on their
    // objects. The answers are added under them.
    vst->OnInitNode = [](TQmTreeView* Sender, TQmTreeNode* Node) {
        Sender->SetMultiLine(Node, true);
        auto* quest = dynamic_cast<TQmQuest*>(Node->Object());
        if (!quest)
            return;
        Sender->InitNodeCheck(Node, TQmCheckType::TriStateCheckBox, Qt::Checked);
        StoreNodeChecked(Sender, Node);
        AddNodes(Sender, quest->Answers, Node, false);
    };
    vst->OnBeforeItemErase = &ColorRowByClass;
    vst->OnMeasureItem = &MeasureNodeHeight;
    // Every check change stores the node's state on its object, through RunOperation.
    connect(vst, &TQmTreeView::Checked, this, [this](TQmTreeNode* Node) {
        RunOperation([this, Node] { StoreNodeChecked(vst, Node); });
    });
}

void TfQuestReport::FormCreate()
{
    ApplyDefaultFontSize(this);
    vst->header()->setFont(font());
}

void TfQuestReport::ApplyTerms()
{
    // With neither target set, the quality terms are used.
    if (m_crit) {
        lblCritCap->setText(Term(QStringLiteral("Crit"), QString(), QStringLiteral(":")));
        lblCritParams->setText(QStringLiteral("Настройки вывода ") +
                               Term(QStringLiteral("Crit2_low")));
    } else {
        lblCritCap->setText(Term(QStringLiteral("Quality"), QString(), QStringLiteral(":")));
        lblCritParams->setText(QStringLiteral("Настройки вывода ") +
                               Term(QStringLiteral("Quality2_low")));
    }
    lblQuestParams->setText(QStringLiteral("Настройки вывода ") + RawTerm("Quests2_low"));
    lblQuestAnswerParams->setText(QStringLiteral("Настройки вывода ") +
                                  RawTerm("QuestAnswers2_low"));
    const QString print = QStringLiteral("Выводить ");
    chkPrintCritTitle->setText(QStringLiteral("Выводить название"));
    chkPrintCritComment->setText(print + RawTerm("Comments_low"));
    chkPrintCritScales->setText(print + RawTerm("Scales4_low"));
    chkPrintQuestTitle->setText(print + RawTerm("QuestTitle_low"));
    chkPrintQuestProfileTitle->setText(print + RawTerm("QuestProfileTitle_low"));
    chkPrintQuestComment->setText(print + RawTerm("Comments_low"));
    chkQuestSinglePage->setText(RawTerm("Quests") + QStringLiteral(" на отдельных листах"));
    chkPrintQuestNo->setText(QStringLiteral("Пронумеровать ") + RawTerm("Quests4_low"));
    chkPrintAnswers->setText(print + RawTerm("QuestAnswers_low"));
    chkPrintAnswersMarks->setText(QStringLiteral("Выводить баллы за ") +
                                  RawTerm("QuestAnswer_low"));
    chkPrintAnswerNo->setText(QStringLiteral("Пронумеровать ") + RawTerm("QuestAnswers4_low"));
    vst->SetColumnTitle(0, Term(QStringLiteral("Quests4_low"), QStringLiteral("Выберите "),
                                QStringLiteral(" для вывода на печать")));
    for (QAction* action : actions()) {
        // Only the tooltip text before the first '\r' is passed to AddShortCutToHint, which builds
        // the hint that replaces the tooltip.
        QString hint = action->toolTip().section(QLatin1Char('\r'), 0, 0);
        AddShortCutToHint(action, hint, SettingsSection, QStringLiteral("vst"));
        action->setToolTip(hint);
    }
}

void TfQuestReport::LoadForm()
{
    ApplyTerms();
    const TQmObject* target = m_crit ? static_cast<TQmObject*>(m_crit) : m_quality;
    lblCrit->setText(target ? target->GetAsString(KeyTitle) : QString());
    ClearTree(vst);
    // The tree is rebuilt from m_quests, so SetTarget must run before LoadForm.
    AddNodes(vst, *m_quests);
    // A quality's tasks are sorted by their order in the quality, a criterion's by position.
    vst->OnCompareNodes = m_quality ? &CompareByOrderInQuality : &CompareByOrderPosition;
    vst->SortTree(0, Qt::AscendingOrder);
    // The number column is shown only when there is no criterion.
    vst->SetColumnVisible(1, m_crit == nullptr);
    for (const TOption& option : m_boxes)
        option.Box->setChecked(m_options->GetAsBoolean(IniKeyOf(option)));
    m_loaded = true;
    // tmrTimer stops the timer at once, so this runs a single time after loading.
    tmr->start();
}

void TfQuestReport::tmrTimer()
{
    tmr->stop();
    MaximizeInNarrowedWorkArea(this);
}

void TfQuestReport::UpdateActions()
{
    // chkPrintAnswers counts by its tick even while disabled, but Marks also needs Answers, so a
    // disabled answers box blocks the marks.
    const TQuestReportEnabling enabling = TQuestReportEnabling::For(
        chkPrintQuestTitle->isChecked(), chkPrintQuestProfileTitle->isChecked(),
        chkPrintQuestComment->isChecked(), chkPrintAnswers->isChecked());
    chkPrintAnswers->setEnabled(enabling.Answers);
    chkQuestSinglePage->setEnabled(enabling.QuestNoAndPage);
    chkPrintQuestNo->setEnabled(enabling.QuestNoAndPage);
    chkPrintAnswersMarks->setEnabled(enabling.Marks);
    chkPrintAnswerNo->setEnabled(enabling.AnswerNo);
}

QString TfQuestReport::IniKeyOf(const TOption& Option) const
{
    // Shared options have the same key in both fields, so this choice only matters for the
    // criterion options.
    return m_quality ? Option.QualityIniKey : Option.IniKey;
}

bool TfQuestReport::AnyTaskChecked() const
{
    // Only a fully checked node counts; a partly checked task alone does not.
    for (TQmTreeNode* node = vst->GetFirst(); node; node = vst->GetNext(node))
        if (node->CheckState() == Qt::Checked)
            return true;
    return false;
}

void TfQuestReport::actExecuteExecute()
{
    if (!AnyTaskChecked()) {
        QmDialog.Show(NothingCheckedText(), mtInformation, mbOK);
        return;
    }
    // SaveForm writes ticks from disabled boxes as they stand, unlike the INI save, which stores
    // those boxes unticked.
    SaveForm();
    SetModalResult(mrOk);
}

void TfQuestReport::SaveForm()
{
    TQmObject* target = m_crit ? static_cast<TQmObject*>(m_crit) : m_quality;
    if (!target)
        return;
    for (const TOption& option : m_boxes)
        target->SetAsBoolean(m_quality ? option.QualityFlag : option.Flag, option.Box->isChecked());
}

bool TfQuestReport::FormKeyDown(QKeyEvent* Key)
{
    // A key bound in the shortcut table wins over the base form's handling.
    return RunShortCutAction(this, Key) || TfQmForm::FormKeyDown(Key);
}
