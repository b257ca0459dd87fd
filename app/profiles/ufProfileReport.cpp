/*
 * Shows a group's children in a check tree and prints a list of the ticked ones in the document
 * window. The constructor builds the actions, then the layout, then the tree. Each option box is
 * registered once in m_options with its INI key, group flag and term, and every later step walks
 * that list. LoadForm fills the tree and ticks the boxes from m_settings (made in FormCreate), and
 * it treats a missing m_settings as all unticked. actExecuteExecute copies the boxes into the
 * group's flags through SaveForm, then hands the group to TRVProfileGenerator. The destructor
 * writes the boxes back to the INI.
 */
#include "app/profiles/ufProfileReport.h"

#include "app/profiles/ufProfilesCommon.h"
#include "app/shell/udmRes.h"
#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "reports/generators/uRVGeneratorsProfileList.h"
#include "reports/uQmDocumentPresenter.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Also the section under which AddShortCutToHint looks up shortcuts for the toolbar hints.
const QString SettingsSection = QStringLiteral("TfProfileReport");
// The fixed pixel width of the right panel; the tree takes all remaining width.
constexpr int OptionsWidth = 368;

// The box is appended to Parent's layout, so Parent must have a layout already; grpOptions gets
// one before any option is made.
QCheckBox* NewBox(const QString& Name, const QString& Caption, QWidget* Parent)
{
    auto* box = new QCheckBox(Caption, Parent);
    box->setObjectName(Name);
    Parent->layout()->addWidget(box);
    return box;
}

} // namespace

// The actions come first: BuildLayout puts them on the toolbar and copies actExecute's text and
// icon into the button, and SetupTree connects them to the tree.
TfProfileReport::TfProfileReport(QWidget* Parent) : TfQmForm(Parent, Qt::Window)
{
    setObjectName(QStringLiteral("fProfileReport"));
    setWindowTitle(QStringLiteral("Генератор документов"));
    BuildActions();
    BuildLayout();
    SetupTree();
}

// The INI is written only when FormCreate made m_settings. Each box is saved as "1" or "0", and a
// box hidden by its term is saved as "0".
TfProfileReport::~TfProfileReport()
{
    if (m_settings) {
        for (const TOption& option : m_options)
            m_settings->SetAsString(option.IniKey, CheckBoxValue(option.Box) ? QStringLiteral("1")
                                                                             : QStringLiteral("0"));
        m_settings->SaveToIni(SettingsFileName, SettingsSection);
    }
    // Signals are blocked so that clearing the tree emits no Checked into StoreNodeChecked while
    // the form is being destroyed.
    vst->blockSignals(true);
    ClearTree(vst, false);
}

// The form is owned here and destroyed on return, which runs the destructor that saves the
// options.
int TfProfileReport::Execute(TQmGroup* Group)
{
    auto form = std::make_unique<TfProfileReport>();
    form->Group = Group;
    return form->ShowModal();
}

QString TfProfileReport::NothingCheckedText()
{
    return QStringLiteral("Отметьте ") + Term(QStringLiteral("Profiles4_low")) +
           QStringLiteral(" для вывода на печать!");
}

void TfProfileReport::BuildActions()
{
    auto make = [this](const char* Name, const QString& Caption, const QString& Hint, int Tag,
                       int Image) {
        auto* action = new QAction(Image24(Image), Caption, this);
        action->setObjectName(QString::fromLatin1(Name));
        action->setToolTip(Hint);
        SetQmTag(action, Tag);
        return action;
    };
    // Tags and image indices are passed as they stand to SetQmTag and Image24.
    actExecute = make("actExecute", QStringLiteral("Сформировать"),
                      QStringLiteral("Сформировать отчет"), 0, 28);
    actCritCheckAll = make("actCritCheckAll", QStringLiteral("Выбрать все"),
                           QStringLiteral("Выбрать все элементы"), 1, 63);
    actCritUncheckAll = make("actCritUncheckAll", QStringLiteral("Снять выделение"),
                             QStringLiteral("Убрать отметки со всех элементов"), -1, 64);
    actCritExpand =
        make("actCritExpand", QStringLiteral("Раскрыть"), QStringLiteral("Раскрыть дерево"), 1, 61);
    actCritCollapse = make("actCritCollapse", QStringLiteral("Свернуть"),
                           QStringLiteral("Свернуть дерево"), -1, 62);
    addActions({actExecute, actCritCheckAll, actCritUncheckAll, actCritExpand, actCritCollapse});
    // The button and any shortcut reach the report only through this action, inside RunOperation.
    connect(actExecute, &QAction::triggered, this,
            [this] { RunOperation([this] { actExecuteExecute(); }); });
}

void TfProfileReport::BuildLayout()
{
    auto* root = new QHBoxLayout(this);
    pnlCrit = new QWidget(this);
    pnlCrit->setObjectName(QStringLiteral("pnlCrit"));
    auto* left = new QVBoxLayout(pnlCrit);
    left->setContentsMargins(0, 0, 0, 0);
    tbCrit = new QToolBar(pnlCrit);
    tbCrit->setObjectName(QStringLiteral("tbCrit"));
    tbCrit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbCrit->addAction(actCritCheckAll);
    tbCrit->widgetForAction(actCritCheckAll)->setObjectName(QStringLiteral("btnCheckAll"));
    tbCrit->addAction(actCritUncheckAll);
    tbCrit->widgetForAction(actCritUncheckAll)->setObjectName(QStringLiteral("btnUncheckAll"));
    // A label of spaces separates the check buttons from the group caption.
    tbCrit->addWidget(new QLabel(QStringLiteral("    "), tbCrit));
    lblCritCap = new QLabel(QStringLiteral("Группа: "), tbCrit);
    lblCritCap->setObjectName(QStringLiteral("lblCritCap"));
    tbCrit->addWidget(lblCritCap);
    lblGroup = new QLabel(tbCrit);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    lblGroup->setTextFormat(Qt::PlainText);
    QFont bold = lblGroup->font();
    bold.setBold(true);
    lblGroup->setFont(bold);
    tbCrit->addWidget(lblGroup);
    left->addWidget(tbCrit);
    vst = new TQmTreeView(pnlCrit);
    vst->setObjectName(QStringLiteral("vst"));
    left->addWidget(vst);
    root->addWidget(pnlCrit, 1);

    pnl = new QWidget(this);
    pnl->setObjectName(QStringLiteral("pnl"));
    // The fixed width, together with stretch 1 on pnlCrit, gives all of the window's extra width
    // to the tree.
    pnl->setFixedWidth(OptionsWidth);
    auto* right = new QVBoxLayout(pnl);
    right->setContentsMargins(0, 0, 0, 0);
    btnExecute = new QPushButton(pnl);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setText(actExecute->text());
    btnExecute->setIcon(actExecute->icon());
    btnExecute->setDefault(true);
    btnExecute->setFont(bold);
    // The button mirrors the action's enabled state, both now and at each change, so UpdateActions
    // only needs to touch the action.
    btnExecute->setEnabled(actExecute->isEnabled());
    connect(btnExecute, &QPushButton::clicked, actExecute, &QAction::trigger);
    connect(actExecute, &QAction::changed, btnExecute,
            [this] { btnExecute->setEnabled(actExecute->isEnabled()); });
    right->addWidget(btnExecute);
    grpOptions = new QGroupBox(QStringLiteral("Настройка вывода документа"), pnl);
    grpOptions->setObjectName(QStringLiteral("grpOptions"));
    // The layout is created without being kept, because NewBox later reaches it through
    // grpOptions->layout().
    new QVBoxLayout(grpOptions);
    right->addWidget(grpOptions);
    right->addStretch(1);
    root->addWidget(pnl);

    // Each call adds a box and its entry in m_options, so the call order is the order of the boxes
    // and of every later loop.
    auto option = [this](const char* Name, const char* Caption, const char* Key,
                         const QString& Flag, const char* TermKey) {
        QCheckBox* box = NewBox(QString::fromLatin1(Name), QString::fromUtf8(Caption), grpOptions);
        m_options.append({box, QString::fromLatin1(Key), Flag, QString::fromLatin1(TermKey)});
        return box;
    };
    // The empty TermKey keeps this box always visible; ApplyTerms sets its caption separately.
    chkPrintProfileLastName = option("chkPrintProfileLastName", "Выводить фамилию",
                                     "PrintProfileLastName", KeyPrintProfileLastName, "");
    chkPrintProfileFirstName =
        option("chkPrintProfileFirstName", "Выводить имя", "PrintProfileFirstName",
               KeyPrintProfileFirstName, "FirstName4_low");
    chkPrintProfileMiddleName =
        option("chkPrintProfileMiddleName", "Выводить отчество", "PrintProfileMiddleName",
               KeyPrintProfileMiddleName, "MiddleName4_low");
    chkPrintProfileBirthday = option("chkPrintProfileBirthday", "Выводить дату рождения",
                                     "PrintProfileBirthday", KeyPrintProfileBorn, "Birthday4_low");
    chkPrintProfileSecretKey =
        option("chkPrintProfileSecretKey", "Выводить пароль", "PrintProfileSecretKey",
               KeyPrintProfileSecretKey, "SecretKey4_low");
    chkPrintProfileInfo = option("chkPrintProfileInfo", "Выводить дополнительную информацию",
                                 "PrintProfileInfo", KeyPrintProfileInfo, "ProfileInfo4_low");
    chkPrintProfileID = option("chkPrintProfileID", "Выводить код профиля", "PrintProfileID",
                               KeyPrintProfileId, "ProfileID4_low");
}

void TfProfileReport::SetupTree()
{
    InitTree(vst);
    ConnectTreeCheckActions(this, vst, actCritCheckAll, actCritUncheckAll, actCritExpand,
                            actCritCollapse);
    // The arguments after each title are passed to AddColumn as they stand. Column 0 holds the row
    // number and columns 1–6 hold the profile fields in ApplyTerms' order.
    vst->AddColumn(QStringLiteral("№"), 60, 50, 60);
    vst->AddColumn(QStringLiteral("Фамилия"), 200, 100, 500);
    vst->AddColumn(QStringLiteral("Имя"), 100, 100, 250);
    vst->AddColumn(QStringLiteral("Отчество"), 200, 100, 250);
    vst->AddColumn(QStringLiteral("Дата рождения"), 150, 100, 200);
    vst->AddColumn(QStringLiteral("Пароль"), 100, 60, 200);
    vst->AddColumn(QStringLiteral("Код"), 60, 50);
    vst->SetHeaderVisible(true);
    // The password column stays empty.
    vst->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
        // One key for each column. An empty key at 0 means the number is computed, and an empty
        // key at 5 leaves the password column blank.
        static const QString keys[] = {QString(), KeyLastName, KeyFirstName, KeyMiddleName,
                                       KeyBorn,   QString(),   KeyId};
        // Nodes without an object and unknown columns keep Text as given.
        if (!Node->Object() || Column < 0 || Column >= int(std::size(keys)))
            return;
        // The number is the node's index plus one, so the first child shows "1".
        if (Column == 0)
            Text = QString::number(Node->Index() + 1);
        else if (!keys[Column].isEmpty())
            Text = ProfileText(Node->Object(), keys[Column]);
    };
    // Every node starts as a checked tri-state box, and StoreNodeChecked runs at once so that the
    // initial state is recorded as well.
    vst->OnInitNode = [](TQmTreeView* Sender, TQmTreeNode* Node) {
        Sender->InitNodeCheck(Node, TQmCheckType::TriStateCheckBox, Qt::Checked);
        StoreNodeChecked(Sender, Node);
        Sender->SetMultiLine(Node, true);
    };
    vst->OnMeasureItem = &MeasureNodeHeight;
    vst->OnCompareNodes = &CompareNodes;
    // Each later tick change is stored the same way as the initial one.
    connect(vst, &TQmTreeView::Checked, this,
            [this](TQmTreeNode* Node) { StoreNodeChecked(vst, Node); });
}

void TfProfileReport::FormCreate()
{
    ApplyDefaultFontSize(this);
    vst->header()->setFont(font());
    m_settings = std::make_unique<TQmObject>();
    m_settings->LoadFromIni(SettingsFileName, SettingsSection);
}

void TfProfileReport::ApplyTerms()
{
    const QString columns[] = {QStringLiteral("LastName"),   QStringLiteral("FirstName"),
                               QStringLiteral("MiddleName"), QStringLiteral("Birthday"),
                               QStringLiteral("SecretKey"),  QStringLiteral("ProfileID")};
    // 6 is the size of columns. Tree columns 1–6 take their titles and visibility from these
    // terms, and the number column is never hidden.
    for (int i = 0; i < 6; ++i) {
        vst->SetColumnTitle(i + 1, Term(columns[i]));
        vst->SetColumnVisible(i + 1, !RawTerm(columns[i]).isEmpty());
    }
    chkPrintProfileLastName->setText(
        Term(QStringLiteral("LastName4_low"), QStringLiteral("Выводить ")));
    // Options without a TermKey are skipped. An empty term hides its box, and CheckBoxValue then
    // reads the box as false.
    for (const TOption& option : m_options) {
        if (option.TermKey.isEmpty())
            continue;
        const QString caption = Term(option.TermKey);
        option.Box->setVisible(!caption.isEmpty());
        if (!caption.isEmpty())
            option.Box->setText(QStringLiteral("Выводить ") + caption);
    }
    // Each toolbar hint is rewritten to include its shortcut from the INI section.
    for (QAction* action : tbCrit->actions()) {
        QString hint = action->toolTip();
        AddShortCutToHint(action, hint, SettingsSection, QStringLiteral("vst"));
        action->setToolTip(hint);
    }
}

void TfProfileReport::LoadForm()
{
    ApplyTerms();
    lblGroup->setText(Group ? Group->GetAsString(KeyTitle) : QString());
    // The tree is cleared before it is filled, so a second LoadForm does not duplicate the
    // children.
    ClearTree(vst);
    if (Group)
        AddNodes(vst, Group->Profiles);
    // Sorts by column 1, the last name, in ascending order.
    vst->Sort(nullptr, 1, Qt::AscendingOrder);
    for (const TOption& option : m_options)
        option.Box->setChecked(m_settings && m_settings->GetAsBoolean(option.IniKey));
    tmr->start();
}

void TfProfileReport::tmrTimer()
{
    tmr->stop();
    MaximizeInNarrowedWorkArea(this);
}

void TfProfileReport::SaveForm()
{
    // Every option flag is written, so a hidden or unticked box sets its flag to false.
    for (const TOption& option : m_options)
        Group->SetAsBoolean(option.Flag, CheckBoxValue(option.Box));
}

bool TfProfileReport::FormKeyDown(QKeyEvent* Key)
{
    return RunShortCutAction(this, Key) || TfQmForm::FormKeyDown(Key);
}

void TfProfileReport::UpdateActions()
{
    // A list needs the document window to be shown in.
    actExecute->setEnabled(QmDocumentPresenterInstalled());
}

bool TfProfileReport::CheckBoxValue(const QCheckBox* Box)
{
    return Box->isChecked() && !Box->isHidden();
}

// The search stops at the first node that is fully Checked; a PartiallyChecked node does not
// count.
void TfProfileReport::actExecuteExecute()
{
    bool anyChecked = false;
    for (TQmTreeNode* node = vst->GetFirst(); node && !anyChecked; node = vst->GetNext(node))
        anyChecked = node->CheckState() == Qt::Checked;
    if (!anyChecked) {
        QmDialog.Show(NothingCheckedText(), mtWarning, mbOK, 0, QString(), false, 0, true);
        return;
    }
    // The flags go into the group before the generator is built on it, so the list follows the
    // boxes as they are now.
    SaveForm();
    TRVProfileGenerator generator(Group);
    PresentGeneratedDocument(generator, [&generator] { return generator.Generate(); });
}
