// The layout of the results tab: the two panels and their splitter, the
// toolbars, the info line, the trees and the status line, and how they follow
// the font size. Part of the module ufResults.

#include "app/results/uQmElidedLabel.h"
#include "app/results/ufResults.h"
#include "app/shell/uQmMenuItems.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The right panel keeps more than this when the splitter moves, and gets it
// back from a left panel wider than MinLeftWidth when the window is resized.
constexpr int MinQuestWidth = 400;
constexpr int MinLeftWidth = 200;
constexpr int ProfilePanelWidth = 250;
constexpr int SplitterWidth = 6;
// The status labels are two lines high, whatever they hold.
constexpr int StatusLines = 2;
constexpr int StatusSpacing = 12;
// The hint to choose a child stands apart from the titles before it.
constexpr int HintIndent = 12;

// A handle that moves only while the form keeps more than MinQuestWidth
// pixels right of it.
class TResultsSplitterHandle : public QSplitterHandle
{
public:
    TResultsSplitterHandle(Qt::Orientation Orientation, QSplitter* Parent, QWidget* Form)
        : QSplitterHandle(Orientation, Parent), m_form(Form)
    {}

protected:
    void mousePressEvent(QMouseEvent* Event) override
    {
        if (Event->button() == Qt::LeftButton)
            m_offset = Event->position().toPoint().x();
        QSplitterHandle::mousePressEvent(Event);
    }

    void mouseMoveEvent(QMouseEvent* Event) override
    {
        if (!(Event->buttons() & Qt::LeftButton))
            return;
        int pos = splitter()->mapFromGlobal(Event->globalPosition().toPoint()).x() - m_offset;
        bool accept = true;
        AllowSplitterMove(splitter(), pos, accept, m_form, MinQuestWidth);
        if (accept)
            moveSplitter(closestLegalPosition(pos));
    }

private:
    QWidget* m_form;
    int m_offset = 0;
};

class TResultsSplitter : public QSplitter
{
public:
    explicit TResultsSplitter(QWidget* Form) : QSplitter(Qt::Horizontal, Form), m_form(Form) {}

protected:
    QSplitterHandle* createHandle() override
    {
        return new TResultsSplitterHandle(orientation(), this, m_form);
    }

private:
    QWidget* m_form;
};

template <class T> T* Named(T* Object, const QString& Name)
{
    Object->setObjectName(Name);
    return Object;
}

QLabel* NewLabel(const QString& Name, QWidget* Parent)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    // Titles come from the database: shown as they stand, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Room beside a column's text for the cell's margins and the header's.
constexpr int ColumnPadding = 16;

} // namespace

// Drawn cell by cell: the top and bottom of each cell, the left edge of the
// first column shown and the right edge of the last (columns can be moved).
void TfResults::PaintFocusFrame(TQmTreeView* Tree, QPainter* Painter, TQmTreeNode* Node, int Column,
                                const QRect& Cell)
{
    if (!Tree->hasFocus() || Node != Tree->FocusedNode())
        return;
    const QHeaderView* header = Tree->header();
    int first = -1;
    int last = -1;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        if (first < 0)
            first = logical;
        last = logical;
    }
    Painter->save();
    Painter->setPen(QPen(Tree->palette().color(QPalette::Text), 1));
    Painter->drawLine(Cell.topLeft(), Cell.topRight());
    Painter->drawLine(Cell.bottomLeft(), Cell.bottomRight());
    if (Column == first)
        Painter->drawLine(Cell.topLeft(), Cell.bottomLeft());
    if (Column == last)
        Painter->drawLine(Cell.topRight(), Cell.bottomRight());
    Painter->restore();
}

namespace {

// An outline around a tree's rows while the tree has the keyboard focus, so
// the focus shows also while no row is focused; it repaints the rows when the
// focus comes or goes, for the frame of the focused row. It lies over the
// viewport, lets every mouse event through and paints only its border.
class TFocusOutline : public QWidget
{
public:
    explicit TFocusOutline(TQmTreeView* Tree) : QWidget(Tree), m_tree(Tree)
    {
        setObjectName(Tree->objectName() + QStringLiteral("FocusOutline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        Tree->installEventFilter(this);
        Tree->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        Q_UNUSED(Watched);
        // A tree on its way out is no tree any more.
        if (!qobject_cast<TQmTreeView*>(static_cast<QObject*>(m_tree)))
            return false;
        switch (Event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The frame of the focused row comes and goes with the focus.
            m_tree->viewport()->update();
            [[fallthrough]];
        case QEvent::Resize:
        case QEvent::Move:
            setGeometry(m_tree->viewport()->geometry());
            setVisible(m_tree->hasFocus());
            raise();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent* Event) override
    {
        Q_UNUSED(Event);
        QPainter painter(this);
        painter.setPen(QPen(QApplication::palette().color(QPalette::Highlight), OutlineWidth));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }

private:
    static constexpr int OutlineWidth = 2;
    TQmTreeView* m_tree;
};

// A label of the info line or the status line: its text never changes the
// size of anything around it.
TQmElidedLabel* NewElidedLabel(const QString& Name, QWidget* Parent, int Lines)
{
    auto* label = new TQmElidedLabel(Lines, Parent);
    label->setObjectName(Name);
    return label;
}

// A toolbar button that shows Action with its image and caption.
QToolButton* AddActionButton(QToolBar* Bar, const QString& Name, QAction* Action)
{
    auto* button = Named(new QToolButton(Bar), Name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setDefaultAction(Action);
    Bar->addWidget(button);
    return button;
}

} // namespace

QToolButton* TfResults::AddMenuButton(QToolBar* Bar, const QString& Name, QMenu* Menu)
{
    auto* button = Named(new QToolButton(Bar), Name);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setMenu(Menu);
    Bar->addWidget(button);
    return button;
}

void TfResults::BuildLayout()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    spl1 = new TResultsSplitter(this);
    spl1->setObjectName(QStringLiteral("spl1"));
    spl1->setHandleWidth(SplitterWidth);
    spl1->setChildrenCollapsible(false);
    layout->addWidget(spl1);

    // Left: the group menu and reports, the group, its children.
    pnlProfile = NewQmPanel(QStringLiteral("pnlProfile"), spl1);
    tbProfile = Named(new QToolBar(pnlProfile), QStringLiteral("tbProfile"));
    mnuGroupsItems = Named(new TQmMenu(this), QStringLiteral("mnuGroupsItems"));
    mnuGroups = AddMenuButton(tbProfile, QStringLiteral("mnuGroups"), mnuGroupsItems);
    mnuReportsItems = Named(new QMenu(this), QStringLiteral("mnuReportsItems"));
    for (const auto& [report, action] : m_reportActions)
        mnuReportsItems->addAction(action);
    mnuReports = AddMenuButton(tbProfile, QStringLiteral("mnuReports"), mnuReportsItems);
    mnuReports->setText(QStringLiteral("Отчеты"));
    lblGroup = NewLabel(QStringLiteral("lblGroup"), pnlProfile);
    lblGroup->setWordWrap(true);
    lblGroup->setContentsMargins(4, 4, 4, 4);
    lblGroup->hide();
    vstProfile = Named(new TQmTreeView(pnlProfile), QStringLiteral("vstProfile"));
    sbProfile = Named(new QStatusBar(pnlProfile), QStringLiteral("sbProfile"));
    sbProfile->setSizeGripEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(tbProfile), static_cast<QWidget*>(lblGroup),
                       static_cast<QWidget*>(vstProfile), static_cast<QWidget*>(sbProfile)})
        pnlProfile->layout()->addWidget(w);

    pmProfiles = Named(new QMenu(this), QStringLiteral("pmProfiles"));
    QMenu* clipboard =
        Named(pmProfiles->addMenu(QStringLiteral("Буфер обмена")), QStringLiteral("mnuClipboard"));
    clipboard->addAction(actResultsToClipbrd);

    // Right: the selection menus, the info line, the tasks, the status line.
    pnlQuest = NewQmPanel(QStringLiteral("pnlQuest"), spl1);
    tbParams = Named(new QToolBar(pnlQuest), QStringLiteral("tbParams"));
    mnuCritItems = Named(new TQmMenu(this), QStringLiteral("mnuCritItems"));
    mnuCrit = AddMenuButton(tbParams, QStringLiteral("mnuCrit"), mnuCritItems);
    mnuCtrlItems = Named(new TQmMenu(this), QStringLiteral("mnuCtrlItems"));
    mnuCtrl = AddMenuButton(tbParams, QStringLiteral("mnuCtrl"), mnuCtrlItems);
    btnApplyAnswers =
        AddActionButton(tbParams, QStringLiteral("btnApplyAnswers"), actApplyProfileAnswers);
    auto* spacer = new QWidget(tbParams);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbParams->addWidget(spacer);
    btnHelp = AddActionButton(tbParams, QStringLiteral("btnHelp"), actHelp);
    // Bold alone is set: the size still follows the panel's font.
    QFont bold;
    bold.setBold(true);
    for (QToolButton* button : {mnuGroups, mnuCrit, mnuCtrl}) {
        button->setFont(bold);
        SetMenuCaptionColor(button, false);
    }

    pnlCtrlInfo = Named(new QWidget(pnlQuest), QStringLiteral("pnlCtrlInfo"));
    auto* info = new TQmElidedLabelRow(pnlCtrlInfo);
    info->setContentsMargins(2, 2, 4, 2);
    info->setSpacing(1);
    info->SetLastAtRight(true);
    lblCrit = NewElidedLabel(QStringLiteral("lblCrit"), pnlCtrlInfo, 1);
    lblCrit->setFont(bold);
    lblQuality = NewElidedLabel(QStringLiteral("lblQuality"), pnlCtrlInfo, 1);
    lblSection = NewElidedLabel(QStringLiteral("lblSection"), pnlCtrlInfo, 1);
    lblChooseProfile = NewElidedLabel(QStringLiteral("lblChooseProfile"), pnlCtrlInfo, 1);
    lblChooseProfile->setFont(bold);
    lblChooseProfile->setContentsMargins(HintIndent, 0, 0, 0);
    lblControl = NewElidedLabel(QStringLiteral("lblControl"), pnlCtrlInfo, 1);
    lblControl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // When the line is short of room, the level and the hint stay whole
    // longest, then the criterion, the quality and the section.
    const std::pair<QLabel*, int> infoLabels[] = {
        {lblCrit, 1}, {lblQuality, 2}, {lblSection, 3}, {lblChooseProfile, 0}, {lblControl, 0}};
    for (const auto& [label, priority] : infoLabels) {
        info->addWidget(label);
        info->SetPriority(label, priority);
    }
    for (QLabel* label : {lblCrit, lblQuality, lblSection, lblChooseProfile, lblControl})
        label->hide();
    pnlCtrlInfo->hide();

    vstQuest = Named(new TQmTreeView(pnlQuest), QStringLiteral("vstQuest"));
    sbQuest = Named(new QStatusBar(pnlQuest), QStringLiteral("sbQuest"));
    sbQuest->setSizeGripEnabled(false);
    // The status texts share the line's width among themselves only.
    auto* statusLine = Named(new QWidget(sbQuest), QStringLiteral("pnlStatusLine"));
    auto* statusRow = new TQmElidedLabelRow(statusLine);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(StatusSpacing);
    lblMarksAvg = NewElidedLabel(QStringLiteral("lblMarksAvg"), statusLine, StatusLines);
    lblMarksSum = NewElidedLabel(QStringLiteral("lblMarksSum"), statusLine, StatusLines);
    lblCheckedAnswers =
        NewElidedLabel(QStringLiteral("lblCheckedAnswers"), statusLine, StatusLines);
    // Short of room, the count stays whole and the grades share the rest.
    for (QLabel* label : {lblMarksAvg, lblMarksSum, lblCheckedAnswers}) {
        statusRow->addWidget(label);
        statusRow->SetPriority(label, label == lblCheckedAnswers ? 0 : 1);
    }
    sbQuest->addWidget(statusLine, 1);
    for (QWidget* w : {static_cast<QWidget*>(tbParams), static_cast<QWidget*>(pnlCtrlInfo),
                       static_cast<QWidget*>(vstQuest), static_cast<QWidget*>(sbQuest)})
        pnlQuest->layout()->addWidget(w);

    spl1->addWidget(pnlProfile);
    spl1->addWidget(pnlQuest);
    spl1->setStretchFactor(0, 0);
    spl1->setStretchFactor(1, 1);
    spl1->setSizes({ProfilePanelWidth, 1000});
    // From the children straight to their tasks.
    QWidget::setTabOrder(vstProfile, vstQuest);
}

void TfResults::SetupProfileTree()
{
    InitTree(vstProfile);
    vstProfile->AddColumn(QStringLiteral("№"), 40, 40, 60);
    vstProfile->AddColumn(QStringLiteral("ФИО"), 200);
    vstProfile->SetAutoSizeColumn(1);
    vstProfile->SetHeaderVisible(true);
    vstProfile->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
        const auto* profile = dynamic_cast<const TQmProfile*>(Node->Object());
        if (!profile)
            return;
        if (Column == 0) {
            Text = QString::number(Node->Index() + 1);
            return;
        }
        Text = profile->FullName();
        const QString born = KeyBorn;
        if (profile->GetAsDateTime(born) > NoDate)
            Text += QStringLiteral(" (") + profile->GetAsString(born) + QLatin1Char(')');
    };
    vstProfile->OnInitNode = [](TQmTreeView* Sender, TQmTreeNode* Node) {
        Sender->SetMultiLine(Node, true);
    };
    vstProfile->OnMeasureItem = [](TQmTreeView* Sender, TQmTreeNode* Node, int& NodeHeight) {
        MeasureNodeHeight(Sender, Node, NodeHeight);
        // Column 0 holds only the number: the row is as high as the child's
        // wrapped name and birth date need, so neither is cut off.
        NodeHeight = std::max(NodeHeight, Sender->ComputeNodeHeight(Node, 1) + 4);
    };
    vstProfile->OnCompareNodes = &CompareNodes;
    vstProfile->OnGetPopupMenu = [this](TQmTreeView*, TQmTreeNode* Node, int, QMenu*& Menu) {
        if (Node && dynamic_cast<TQmProfile*>(Node->Object()))
            Menu = pmProfiles;
    };
    vstProfile->OnAfterCellPaint = &PaintFocusFrame;
    vstProfile->installEventFilter(this);
    new TFocusOutline(vstProfile);
    vstProfile->header()->installEventFilter(this);
    tbProfile->installEventFilter(this);
    connect(vstProfile, &TQmTreeView::FocusChanged, this,
            [this](TQmTreeNode* Node) { RunOperation([&] { vstProfileFocusChanged(Node); }); });
}

void TfResults::SetupQuestTree()
{
    InitTree(vstQuest);
    vstQuest->AddColumn(QString(), 300);
    vstQuest->AddColumn(QStringLiteral("Балл"), 50, 50, 80);
    vstQuest->AddColumn(QStringLiteral("№"), 40, 40, 60);
    vstQuest->SetAutoSizeColumn(0);
    vstQuest->SetHeaderVisible(true);
    vstQuest->OnGetText = &QuestTreeGetText;
    // A task's answers become its child rows when its row is made.
    vstQuest->OnInitNode = &QuestTreeInitNode;
    vstQuest->OnMeasureItem = &MeasureNodeHeight;
    // Whatever the column: by number in the quality in quality mode, by
    // position in criterion mode.
    vstQuest->OnCompareNodes = [this](TQmTreeView* Sender, TQmTreeNode* Node1, TQmTreeNode* Node2,
                                      int Column, int& Result) {
        if (CurCrit)
            CompareByOrderPosition(Sender, Node1, Node2, Column, Result);
        else
            CompareByOrderInQuality(Sender, Node1, Node2, Column, Result);
    };
    vstQuest->installEventFilter(this);
    new TFocusOutline(vstQuest);
    vstQuest->header()->installEventFilter(this);
    SetupAnswerEntry();
}

void TfResults::resizeEvent(QResizeEvent* Event)
{
    TfQmForm::resizeEvent(Event);
    FitPaneWidths(pnlProfile, pnlQuest, this, spl1, MinLeftWidth, MinQuestWidth);
}

bool TfResults::eventFilter(QObject* Watched, QEvent* Event)
{
    // Watches the two trees, their headers and the children's toolbar, which
    // is laid out anew once the tab is on screen with its size.
    const QEvent::Type type = Event->type();
    if (Watched == tbProfile) {
        if (type == QEvent::FontChange)
            m_fitProfilePanel = true;
        if (type == QEvent::FontChange || type == QEvent::Resize || type == QEvent::Show)
            FitProfilePanelToFont();
    } else if (type == QEvent::FontChange) {
        FitColumnsToFont();
    }
    return TfQmForm::eventFilter(Watched, Event);
}

void TfResults::FitProfilePanelToFont()
{
    const QList<int> sizes = spl1 ? spl1->sizes() : QList<int>();
    if (!m_fitProfilePanel || !m_loaded || !isVisible() || sizes.size() != 2 || sizes[0] <= 0 ||
        sizes[1] <= 0)
        return;
    m_fitProfilePanel = false;
    const int total = sizes[0] + sizes[1];
    const QMargins margins = tbParams->layout()->contentsMargins();
    const int buttons = mnuCrit->sizeHint().width() + mnuCtrl->sizeHint().width() +
                        tbParams->style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent) +
                        3 * tbParams->layout()->spacing() + margins.left() + margins.right();
    const int left =
        std::min(tbProfile->sizeHint().width(), total - std::max(MinQuestWidth, buttons));
    if (left > sizes[0])
        spl1->setSizes({left, total - left});
}

void TfResults::FitColumnsToFont()
{
    if (!vstProfile || !vstQuest)
        return;
    // Column, its least width at small fonts, its widest text.
    const std::tuple<TQmTreeView*, int, int, QString> columns[] = {
        {vstProfile, 0, 40, QStringLiteral("999")},
        {vstQuest, 1, 50, QStringLiteral("99,99")},
        {vstQuest, 2, 40, QStringLiteral("999")}};
    for (const auto& [tree, column, least, widest] : columns) {
        const int text =
            std::max(tree->fontMetrics().horizontalAdvance(widest),
                     tree->header()->fontMetrics().horizontalAdvance(tree->ColumnTitle(column)));
        const int width = std::max(least, text + ColumnPadding);
        // The user may widen the column by half as much again, as at the
        // smallest fonts.
        tree->SetColumnLimits(column, width, width * 3 / 2);
        tree->header()->resizeSection(column, width);
    }
}
