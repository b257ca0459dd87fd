// The catalogue tab: its layout, loading and the sizes of its panes.

#include "app/catalogue/ufQuality.h"

#include "app/catalogue/uQualityCatalogue.h"
#include "app/catalogue/uQualityToolBar.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsResults.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The catalogue pane's width and the quality scale panel's height at start.
constexpr int QualityPaneWidth = 480;
constexpr int QualityScaleHeight = 153;
// The point size those sizes were made for: they grow with a larger font.
constexpr double DesignPointSize = 8.0;
constexpr int SplitterWidth = 7;
// Neither pane of the main splitter gets narrower than this.
constexpr int SplitterMinPane = 220;
// The task pane keeps more than this when the splitter moves, and gets it
// back from a catalogue pane wider than MinQualityWidth when the tab is resized.
constexpr int MinQuestWidth = 400;
constexpr int MinQualityWidth = 200;
// Dark green of the current quality's and criterion's titles.
constexpr quint32 CurrentTitleColor = 0x008000;

QLabel* NewTitleLabel(const QString& Name, QWidget* Parent)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    // Titles come from the database: shown as they stand, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(4, 2, 4, 2);
    QFont bold;
    bold.setBold(true);
    label->setFont(bold);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, WinColorToQColor(CurrentTitleColor));
    label->setPalette(palette);
    return label;
}

TQmTreeView* NewTree(const QString& Name, QWidget* Parent)
{
    auto* tree = new TQmTreeView(Parent);
    tree->setObjectName(Name);
    return tree;
}

} // namespace

TfQuality::TfQuality(QWidget* Parent) : TfQmForm(Parent)
{
    setObjectName(QStringLiteral("fQuality"));
    BuildActions();
    BuildLayout();
    BuildToolBars();
    BuildPopupMenus();
    SetupTrees();
    BindHandlers();
    ActionsUpdate();
}

TfQuality::~TfQuality()
{
    // The trees point into Sections, which goes before the controls: they let
    // go of every object first, quietly.
    for (TQmTreeView* tree : {vstQuest, vstScale, vstQualityScale, vstQuality}) {
        tree->blockSignals(true);
        ClearTree(tree, false);
    }
}

void TfQuality::BuildLayout()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    spl2 = new QSplitter(Qt::Horizontal, this);
    spl2->setObjectName(QStringLiteral("spl2"));
    spl2->setHandleWidth(SplitterWidth);
    spl2->setOpaqueResize(true);
    spl2->setChildrenCollapsible(false);
    layout->addWidget(spl2);

    // Left: the catalogue toolbar and tree, the quality's scale below.
    pnlQuality = NewQmPanel(QStringLiteral("pnlQuality"), spl2);
    pnlQuality->setMinimumWidth(SplitterMinPane);
    dockQuality = new QWidget(pnlQuality);
    dockQuality->setObjectName(QStringLiteral("dockQuality"));
    auto* dockLayout = new QHBoxLayout(dockQuality);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    tbQuality =
        new TQualityToolBar(QStringLiteral("tbQuality"), Qt::ToolButtonTextUnderIcon, dockQuality);
    dockLayout->addWidget(tbQuality);
    splQuality = new QSplitter(Qt::Vertical, pnlQuality);
    splQuality->setObjectName(QStringLiteral("splQuality"));
    splQuality->setHandleWidth(SplitterWidth);
    splQuality->setChildrenCollapsible(false);
    vstQuality = NewTree(QStringLiteral("vstQuality"), splQuality);
    pnlQualityScale = NewQmPanel(QStringLiteral("pnlQualityScale"), splQuality);
    lblCurQuality = NewTitleLabel(QStringLiteral("lblCurQuality"), pnlQualityScale);
    // The panel is low: the captions stand beside the images.
    tbQualityScale = new TQualityToolBar(QStringLiteral("tbQualityScale"),
                                         Qt::ToolButtonTextBesideIcon, pnlQualityScale);
    vstQualityScale = NewTree(QStringLiteral("vstQualityScale"), pnlQualityScale);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblCurQuality, tbQualityScale, vstQualityScale})
        pnlQualityScale->layout()->addWidget(w);
    splQuality->addWidget(vstQuality);
    splQuality->addWidget(pnlQualityScale);
    splQuality->setStretchFactor(0, 1);
    splQuality->setStretchFactor(1, 0);
    splQuality->setSizes({1000, QualityScaleHeight});
    pnlQuality->layout()->addWidget(dockQuality);
    pnlQuality->layout()->addWidget(splQuality);

    // Right: the current criterion, its tasks and its scale on two sheets.
    pnlQuest = NewQmPanel(QStringLiteral("pnlQuest"), spl2);
    pnlQuest->setMinimumWidth(SplitterMinPane);
    lblCurCrit = NewTitleLabel(QStringLiteral("lblCurCrit"), pnlQuest);
    lblCurCrit->hide();
    tcQuest = new QTabWidget(pnlQuest);
    tcQuest->setObjectName(QStringLiteral("tcQuest"));
    tsQuest = NewQmPanel(QStringLiteral("tsQuest"), tcQuest);
    tbQuest = new TQualityToolBar(QStringLiteral("tbQuest"), Qt::ToolButtonTextUnderIcon, tsQuest);
    vstQuest = NewTree(QStringLiteral("vstQuest"), tsQuest);
    tsQuest->layout()->addWidget(tbQuest);
    tsQuest->layout()->addWidget(vstQuest);
    tsScale = NewQmPanel(QStringLiteral("tsScale"), tcQuest);
    tbScale = new TQualityToolBar(QStringLiteral("tbScale"), Qt::ToolButtonTextUnderIcon, tsScale);
    vstScale = NewTree(QStringLiteral("vstScale"), tsScale);
    tsScale->layout()->addWidget(tbScale);
    tsScale->layout()->addWidget(vstScale);
    tcQuest->addTab(tsQuest, QStringLiteral("Задания для оценки по критерию"));
    tcQuest->addTab(tsScale, QStringLiteral("Оценочная шкала критерия"));
    pnlQuest->layout()->addWidget(lblCurCrit);
    pnlQuest->layout()->addWidget(tcQuest);

    spl2->addWidget(pnlQuality);
    spl2->addWidget(pnlQuest);
    m_qualityWidth = QualityPaneWidth;
    spl2->setSizes({m_qualityWidth, 1000});
    // The splitter stops where the task pane would keep MinQuestWidth or less.
    connect(spl2, &QSplitter::splitterMoved, this, [this](int Pos) {
        bool accept = true;
        AllowSplitterMove(spl2, Pos, accept, this, MinQuestWidth);
        if (!accept)
            SetQualityWidth(std::max(SplitterMinPane, contentsRect().width() - spl2->handleWidth() -
                                                          MinQuestWidth - 1));
        m_qualityWidth = spl2->sizes().value(0);
    });

    // The keyboard runs from the catalogue to its scale, the sheet tabs and
    // the tree of the sheet shown.
    setTabOrder(vstQuality, vstQualityScale);
    setTabOrder(vstQualityScale, tcQuest->tabBar());
    setTabOrder(tcQuest->tabBar(), vstQuest);
    setTabOrder(vstQuest, vstScale);
}

void TfQuality::FormCreate()
{
    tcQuest->setCurrentWidget(tsQuest);
    tmr->start();
}

void TfQuality::tmrTimer()
{
    tmr->stop();
    pnlQualityScale->setVisible(CurrentQuality() != nullptr);
    // By now the panes have the font size of the program.
    const double scale = std::max(1.0, pnlQuality->font().pointSizeF() / DesignPointSize);
    m_qualityWidth = qRound(QualityPaneWidth * scale);
    const int scaleHeight = qRound(QualityScaleHeight * scale);
    splQuality->setSizes({std::max(splQuality->height() - scaleHeight, scaleHeight), scaleHeight});
    m_resizeAttached = true;
    // A tab not shown yet gets its sizes when it is first shown (resizeEvent).
    if (isVisible()) {
        SetQualityWidth(m_qualityWidth);
        FormResize();
        m_qualityWidth = spl2->sizes().value(0);
    }
}

void TfQuality::resizeEvent(QResizeEvent* Event)
{
    TfQmForm::resizeEvent(Event);
    // The catalogue pane keeps its width; the task pane takes the rest.
    SetQualityWidth(m_qualityWidth);
    if (m_resizeAttached)
        FormResize();
    m_qualityWidth = spl2->sizes().value(0);
}

void TfQuality::SetQualityWidth(int Width)
{
    const int total = contentsRect().width() - spl2->handleWidth();
    spl2->setSizes({Width, std::max(total - Width, 0)});
}

void TfQuality::FormResize()
{
    FitPaneWidths(pnlQuality, pnlQuest, this, spl2, MinQualityWidth, MinQuestWidth);
}

void TfQuality::LoadForm()
{
    if (m_loaded)
        return;
    m_loaded = true;
    ApplyTerms();
    ReadCatalogue();
}

void TfQuality::showEvent(QShowEvent* Event)
{
    TfQmForm::showEvent(Event);
    if (m_loaded && m_choiceWritesRead != ChosenAnswerWrites())
        RunOperation([this] { ShowStored(); });
}

void TfQuality::ReadCatalogue()
{
    m_choiceWritesRead = ChosenAnswerWrites();
    ::ReadCatalogue(&Sections);
    // Each section's node brings its qualities, each quality's its criteria.
    AddNodes(vstQuality, Sections, nullptr, true);
    vstQuality->SortTree(0, Qt::AscendingOrder);
    vstQuality->FullExpand();
}

bool TfQuality::FormKeyDown(QKeyEvent* Key)
{
    Q_UNUSED(Key);
    return false;
}
