/*
 * Runs the program's main window: three tabs (profiles, qualities, results) and a corner on the
 * tab bar holding the font-size box, the help menu and the news line. Each tab is a page whose
 * panel receives a view from a factory, chosen by the access mode in the user settings. The font
 * size lives in the user settings, and the box, window activation, LoadForm and tab changes all
 * lead to seFontSizeChange, which pushes the size to named panels and trees of each existing view.
 * Every resize sends QmMessage2024 to the window, which arms a 300 ms timer that repaints named
 * controls of the active view. tmrTimer places and maximises the window, picks the tabs and starts
 * the news reader.
 */
#include "app/shell/ufMain.h"

#include "app/shell/uQmRSSReader.h"
#include "app/shell/udmRes.h"
#include "app/shell/ufAbout.h"
#include "app/shell/ufMainViews.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmIniFile.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/desktop/QmDesktop.h"
#include "platform/tree/QmTreeView.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QSpinBox>
#include <QStyleOptionMenuItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// PublisherUrl is also the address the about window opens for the publisher.
const QString TfMain::PublisherUrl = QStringLiteral("https://kavero-izdat.example/");
const QString TfMain::ShopUrl = QStringLiteral("https://kavero-shop.example/");
const QString TfMain::TeachersUrl = QStringLiteral("https://pedsovet-kavero.example/");
const QString TfMain::DiscussionUrl =
    QStringLiteral("https://pedsovet-kavero.example/forum/diagnostika/");

namespace {

const QString AccessModeKey = QStringLiteral("AccessMode");
const QString DefaultFontSizeKey = QStringLiteral("DefaultFontSize");
// Name of the dynamic property that marks link actions. BuildHelpMenu sets it and TLinkMenuStyle
// reads it.
const char* const LinkProperty = "qmLink";

// Draws the menu items that stand for web links in blue and underlined.
class TLinkMenuStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override
    {
        const auto* menu = qobject_cast<const QMenu*>(Widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
        if (Element == CE_MenuItem && menu && item) {
            // The option carries no action, so the action is found at the centre of the item's
            // rectangle.
            const QAction* action = menu->actionAt(item->rect.center());
            if (action && action->property(LinkProperty).toBool()) {
                // A copy is changed, so the option passed in stays as the caller gave it.
                QStyleOptionMenuItem link(*item);
                link.font.setUnderline(true);
                const QColor blue(Qt::blue);
                // All three text roles are set, so the text is blue whichever of them the
                // underlying style reads.
                link.palette.setColor(QPalette::Text, blue);
                link.palette.setColor(QPalette::ButtonText, blue);
                link.palette.setColor(QPalette::WindowText, blue);
                QProxyStyle::drawControl(Element, &link, Painter, Widget);
                return;
            }
        }
        // Every other item and element is drawn as the base style would draw it.
        QProxyStyle::drawControl(Element, Option, Painter, Widget);
    }
};

// What the font size reaches in the view of one tab.
struct TFontTargets
{
    QStringList Panels;                           // panel fonts
    QStringList HeaderFonts;                      // trees whose header font follows
    QStringList DrawFonts;                        // trees whose drawing font follows
    QStringList Trees;                            // trees whose header height and rows follow
    QList<QPair<QString, QString>> FontFromPanel; // tree, panel whose font it takes
};

// One row per tab, in the order the constructor adds the tabs. Out-of-range indices clamp, so -1
// gives the profiles row and 5 the results row. Names that a view lacks are skipped by
// ApplyFontSize.
const TFontTargets& FontTargets(int Tab)
{
    static const TFontTargets targets[3] = {
        {{QStringLiteral("pnlGroup"), QStringLiteral("pnlProfile")},
         {QStringLiteral("vstProfile")},
         {QStringLiteral("vstGroup"), QStringLiteral("vstProfile")},
         {QStringLiteral("vstGroup"), QStringLiteral("vstProfile")},
         {}},
        {{QStringLiteral("pnlQuality"), QStringLiteral("pnlQuest")},
         {},
         {QStringLiteral("vstQuality"), QStringLiteral("vstQualityScale"),
          QStringLiteral("vstQuest"), QStringLiteral("vstScale")},
         {QStringLiteral("vstQuality"), QStringLiteral("vstQualityScale"),
          QStringLiteral("vstQuest"), QStringLiteral("vstScale")},
         {}},
        // The results toolbar follows the panel it stands in, so its
        // criterion and level buttons stay readable at every size.
        {{QStringLiteral("pnlQuest"), QStringLiteral("pnlProfile")},
         {QStringLiteral("vstProfile"), QStringLiteral("vstQuest")},
         {},
         {QStringLiteral("vstProfile"), QStringLiteral("vstQuest")},
         {{QStringLiteral("vstProfile"), QStringLiteral("pnlProfile")},
          {QStringLiteral("vstQuest"), QStringLiteral("pnlQuest")}}},
    };
    return targets[std::clamp(Tab, 0, 2)];
}

// The controls repainted, by tab, once the repaint timer has run out.
const QStringList& RepaintNames(int Tab)
{
    static const QStringList names[3] = {
        {QStringLiteral("tbGroup"), QStringLiteral("tbProfile")},
        {QStringLiteral("tcQuest"), QStringLiteral("tbQuality"), QStringLiteral("tbQualityScale"),
         QStringLiteral("tbQuest"), QStringLiteral("tbScale"), QStringLiteral("vstQuest"),
         QStringLiteral("vstScale"), QStringLiteral("vstQuality"),
         QStringLiteral("vstQualityScale"), QStringLiteral("tiQuest"), QStringLiteral("tiScale")},
        {QStringLiteral("tbParams"), QStringLiteral("tbProfile"), QStringLiteral("vstQuest"),
         QStringLiteral("vstProfile"), QStringLiteral("pnlQuest")},
    };
    // Indices outside 0..2 clamp to the nearest row, as in FontTargets.
    return names[std::clamp(Tab, 0, 2)];
}

// Without user settings the mode is 0, in which LoadForm builds the profiles and qualities views.
int AccessMode()
{
    return UserSettings ? UserSettings->GetAsInteger(AccessModeKey) : 0;
}

// Takes the font by value, so the caller's font is left alone.
QFont WithPointSize(QFont Font, int Size)
{
    Font.setPointSize(Size);
    return Font;
}

} // namespace

TfMain::TfMain(QWidget* Parent) : TfQmForm(Parent)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Диагностика"));
    setMinimumSize(791, 546);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tc = new QTabWidget(this);
    tc->setObjectName(QStringLiteral("tc"));
    tc->setFont(QFont(QStringLiteral("Tahoma"), 10));
    QFont bold = tc->tabBar()->font();
    bold.setBold(true);
    tc->tabBar()->setFont(bold);
    tc->tabBar()->setUsesScrollButtons(true);
    layout->addWidget(tc);

    tsProfile = AddPage(QStringLiteral("tsProfile"), QStringLiteral("efpProfiles"), efpProfiles);
    tsQuality = AddPage(QStringLiteral("tsQuality"), QStringLiteral("efpQuality"), efpQuality);
    tsResult = AddPage(QStringLiteral("tsResult"), QStringLiteral("efpResults"), efpResults);
    tc->addTab(tsProfile, QStringLiteral("Профили"));
    tc->addTab(tsQuality, QStringLiteral("Интегративные качества"));
    tc->addTab(tsResult, QStringLiteral("Результаты"));
    // Set before currentChanged is connected below, so this choice does not run
    // tcActiveTabChanged.
    tc->setCurrentIndex(tabResults);

    BuildTabBar();

    // Not single-shot: tmrSpTBXFixTimer stops it, and event starts it only when it is idle, so a
    // burst of messages gives one repaint 300 ms after the first.
    tmrSpTBXFix = new QTimer(this);
    tmrSpTBXFix->setObjectName(QStringLiteral("tmrSpTBXFix"));
    tmrSpTBXFix->setInterval(300);
    connect(tmrSpTBXFix, &QTimer::timeout, this,
            [this] { RunFormHandler([this] { tmrSpTBXFixTimer(); }); });
    connect(tc, &QTabWidget::currentChanged, this,
            [this](int Index) { RunFormHandler([&] { tcActiveTabChanged(Index); }); });
}

TfMain::~TfMain()
{
    // The news reader stops and is waited for before the news line goes.
    m_reader.reset();
}

// Wraps a panel in a page with zero margins and returns the panel through Panel. The panel gets
// its own vertical layout, which Embed later adds the view to.
QWidget* TfMain::AddPage(const QString& PageName, const QString& PanelName, QWidget*& Panel)
{
    auto* page = new QWidget;
    page->setObjectName(PageName);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    Panel = new QWidget(page);
    Panel->setObjectName(PanelName);
    auto* panelLayout = new QVBoxLayout(Panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(Panel);
    return page;
}

void TfMain::BuildTabBar()
{
    // Right of the tabs: the font size, the help menu, a blank, the news line.
    auto* corner = new QWidget(tc);
    corner->setObjectName(QStringLiteral("tbTabs"));
    corner->setFont(QFont(QStringLiteral("Tahoma"), 9));
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(8, 0, 4, 0);
    row->setSpacing(6);

    sptbxlbltmFontSize = new QLabel(QStringLiteral("Размер шрифта:"), corner);
    sptbxlbltmFontSize->setObjectName(QStringLiteral("sptbxlbltmFontSize"));
    seFontSize = new QSpinBox(corner);
    seFontSize->setObjectName(QStringLiteral("seFontSize"));
    seFontSize->setRange(MinFontSize, MaxFontSize);
    // Starts at the minimum; LoadForm and FormActivate later move it to the stored size.
    seFontSize->setValue(MinFontSize);
    connect(seFontSize, &QSpinBox::valueChanged, this,
            [this](int Value) { RunFormHandler([&] { seFontSizeValueChanged(Value); }); });

    mnuInfo = new QToolButton(corner);
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
    mnuInfo->setText(QStringLiteral("Помощь"));
    mnuInfo->setPopupMode(QToolButton::InstantPopup);
    mnuInfo->setAutoRaise(true);
    BuildHelpMenu();

    auto* ciRSS = new QWidget(corner);
    ciRSS->setObjectName(QStringLiteral("ciRSS"));
    auto* rssLayout = new QHBoxLayout(ciRSS);
    rssLayout->setContentsMargins(0, 0, 0, 0);
    lblRSS = new TQmNewsLabel(ciRSS);
    lblRSS->setObjectName(QStringLiteral("lblRSS"));
    lblRSS->setFont(QFont(QStringLiteral("Tahoma"), 10));
    // The 200-pixel width holds only until FormResize, which resets it once a news reader exists.
    lblRSS->setFixedSize(200, 16);
    lblRSS->setAttribute(Qt::WA_TranslucentBackground);
    // The filter lets eventFilter turn a click on the line into lblRSSClick.
    lblRSS->installEventFilter(this);
    rssLayout->addWidget(lblRSS);

    row->addWidget(sptbxlbltmFontSize);
    row->addWidget(seFontSize);
    row->addWidget(mnuInfo);
    row->addSpacing(12);
    row->addWidget(ciRSS);
    tc->setCornerWidget(corner, Qt::TopRightCorner);
}

void TfMain::BuildHelpMenu()
{
    auto* menu = new QMenu(mnuInfo);
    menu->setObjectName(QStringLiteral("mnuInfoItems"));
    mnuInfo->setMenu(menu);

    auto addItem = [this](QMenu* Menu, const char* Name, const QString& Caption) {
        QAction* action = Menu->addAction(Caption);
        action->setObjectName(QString::fromLatin1(Name));
        // The form becomes each action's parent, so the form owns them rather than the menu.
        action->setParent(this);
        return action;
    };
    // Ctrl+F1 reaches help through the key handler; the item only shows it.
    btnHelp = addItem(menu, "btnHelp", QStringLiteral("Справка\tCtrl+F1"));
    btnHelp->setIcon(Image24(11));
    // The help, video and license items carry tags 1, 11 and 2, and DoHelpClick hands the item to
    // ShowHelpByTag.
    SetQmTag(btnHelp, 1);
    btnContent = addItem(menu, "btnContent", QStringLiteral("Содержание"));
    btnMovie1 = addItem(menu, "btnMovie1", QStringLiteral("Видеопример"));
    SetQmTag(btnMovie1, 11);

    mnuInternetResources = menu->addMenu(QStringLiteral("Интернет-ресурсы"));
    mnuInternetResources->setObjectName(QStringLiteral("mnuInternetResources"));
    // Parented to the submenu, the style is deleted with it, and only this submenu draws links in
    // blue.
    auto* linkStyle = new TLinkMenuStyle;
    linkStyle->setParent(mnuInternetResources);
    mnuInternetResources->setStyle(linkStyle);
    auto addLink = [&](const char* Name, const QString& Caption, const QString& Url) {
        QAction* action = addItem(mnuInternetResources, Name, Caption);
        // The tooltip holds the address that btnInternetClick opens, so it must stay the bare URL.
        action->setToolTip(Url);
        action->setStatusTip(Url);
        action->setProperty(LinkProperty, true);
        QFont font = action->font();
        font.setUnderline(true);
        action->setFont(font);
        connect(action, &QAction::triggered, this,
                [this, action] { RunFormHandler([&] { btnInternetClick(action); }); });
        return action;
    };
    btnInternetVarnel =
        addLink("btnInternetVarnel", QStringLiteral("Сайт издательства"), PublisherUrl);
    btnInternetBrisko = addLink("btnInternetBrisko", QStringLiteral("Интернет-магазин"), ShopUrl);
    btnInternetTalvin = addLink("btnInternetTalvin", QStringLiteral("Сеть педагогов"), TeachersUrl);
    btnInternetProgram =
        addLink("btnInternetProgram", QStringLiteral("Обсуждение программы"), DiscussionUrl);
    mnuInternetResources->setToolTipsVisible(true);

    menu->addSeparator();
    btnLicense = addItem(menu, "btnLicense", QStringLiteral("Лицензионное соглашение"));
    SetQmTag(btnLicense, 2);
    btnAbout = addItem(menu, "btnAbout", QStringLiteral("О программе"));

    for (QAction* item : {btnHelp, btnMovie1, btnLicense})
        connect(item, &QAction::triggered, this,
                [this, item] { RunFormHandler([&] { DoHelpClick(item); }); });
    connect(btnContent, &QAction::triggered, this,
            [this] { RunFormHandler([this] { btnContentClick(); }); });
    connect(btnAbout, &QAction::triggered, this,
            [this] { RunFormHandler([this] { btnAboutClick(); }); });
}

void TfMain::FormCreate()
{
    // Tab captions: the terms as they stand (no line breaks made of "|").
    const QString captions[3] = {QStringLiteral("Profiles"), QStringLiteral("Qualities"),
                                 QStringLiteral("Results")};
    // Without Terms the captions are empty.
    for (int i = 0; i < 3; ++i)
        tc->setTabText(i, Terms ? Terms->GetAsString(captions[i]) : QString());

    // Shortcut bindings come from an ini file beside the program, named after its executable.
    ShortCuts().LoadFromFile(AppPath + ExeBaseName + QStringLiteral(".ShortCuts.ini"));

    const QString smallTitle =
        ProjectSettings ? ProjectSettings->GetAsString(QStringLiteral("SmallTitle")) : QString();
    const QString title =
        ProjectSettings ? ProjectSettings->GetAsString(QStringLiteral("Title")) : QString();
    // Each "|" in the settings becomes a space in the display name and in the caption.
    QGuiApplication::setApplicationDisplayName(
        QString(smallTitle).replace(QLatin1Char('|'), QLatin1Char(' ')));
    setWindowTitle(QString(title).replace(QLatin1Char('|'), QLatin1Char(' ')));

    tmr->start();

    // The form's font takes the stored size, as clamped by SettingFontSize.
    setFont(WithPointSize(font(), SettingFontSize()));

    // The video example only when its file is there.
    bool movie = false;
    if (QFileInfo::exists(HelpIniFileName)) {
        const QString entry = TQmIniFile(HelpIniFileName)
                                  .ReadString(QStringLiteral("HelpContent"), QStringLiteral("11"))
                                  .trimmed();
        // The video item shows only if the help ini names a non-blank file under key "11" of
        // HelpContent and that file exists relative to AppPath.
        movie = !entry.isEmpty() && QFileInfo::exists(AppPath + entry);
    }
    btnMovie1->setVisible(movie);
}

int TfMain::SettingFontSize()
{
    const int size = UserSettings ? UserSettings->GetAsInteger(DefaultFontSizeKey) : 0;
    // A missing or zero setting reads as MinFontSize, and any value above MaxFontSize reads as
    // MaxFontSize.
    return std::clamp(size, MinFontSize, MaxFontSize);
}

void TfMain::LoadForm()
{
    // Mode 0 builds the qualities and profiles views, mode 1 only the results view, and any other
    // mode none. In mode 0 the results view appears later, in tcActiveTabChanged.
    const int mode = AccessMode();
    if (mode == 0) {
        m_quality = Embed(QualityViewFactory()(efpQuality), efpQuality);
        m_profiles = Embed(ProfilesViewFactory()(efpProfiles), efpProfiles);
    } else if (mode == 1) {
        m_results = Embed(ResultsViewFactory()(efpResults), efpResults);
    }
    // Runs after the views exist, so the stored font size reaches them.
    seFontSizeChange();
}

// A null view gives nullptr and touches nothing. Otherwise the view joins the panel's layout from
// AddPage and is shown.
TfQmForm* TfMain::Embed(TfQmForm* View, QWidget* Panel)
{
    if (!View)
        return nullptr;
    if (View->parentWidget() != Panel)
        View->setParent(Panel);
    Panel->layout()->addWidget(View);
    View->show();
    return View;
}

void TfMain::SaveForm()
{
    if (UserSettings)
        UserSettings->SetAsInteger(DefaultFontSizeKey, seFontSize->value());
}

// Returns null when the current tab has no view, as for tabs left empty by the access mode.
TfQmForm* TfMain::ActiveView() const
{
    switch (tc->currentIndex()) {
    case tabProfiles:
        return m_profiles;
    case tabQuality:
        return m_quality;
    case tabResults:
        return m_results;
    default:
        return nullptr;
    }
}

bool TfMain::FormKeyDown(QKeyEvent* Key)
{
    const int key = Key->key();
    const Qt::KeyboardModifiers shift = Key->modifiers() & ~Qt::KeypadModifier;
    bool found = false;
    // Shortcuts are looked up by key, by modifiers without the keypad flag, by the active view's
    // class name as section and by the focused widget's object name as subsection. The named
    // action is then searched among the view's child actions.
    if (TfQmForm* view = ActiveView()) {
        const QWidget* focused = focusWidget();
        const QString subSection = focused ? focused->objectName() : QString();
        const QString section = QString::fromLatin1(view->metaObject()->className());
        QString name;
        if (ShortCuts().FindAction(key, shift, section, subSection, name)) {
            if (QAction* action = FindActionByName(name, view->findChildren<QAction*>())) {
                found = true;
                // The view decides first whether the action may run now; a
                // disabled action does not trigger.
                view->RefreshActions();
                action->trigger();
            }
        }
    }
    // Ctrl+F1 falls back to help only when no bound action was found.
    if (!found && key == Qt::Key_F1 && shift == Qt::ControlModifier)
        btnHelp->trigger();
    // The key still reaches the focused control.
    return false;
}

// The base class decides the action; any result but caNone ends the application's event loop.
void TfMain::FormClose(TCloseAction& Action)
{
    TfQmForm::FormClose(Action);
    if (Action != caNone)
        QCoreApplication::quit();
}

void TfMain::tmrTimer()
{
    tmr->stop();
    // The work area less a thirtieth of its width on each side is the
    // window's normal size; then it is maximised.
    const QRect area = QmWorkArea(geometry().center());
    // For example, a 1920-pixel-wide area gives side 64 and a 1792-pixel normal width, which is
    // kept for when the window is restored.
    const int side = area.width() / 30;
    setGeometry(area.adjusted(side, 0, -side, 0));
    showMaximized();
    m_placed = true;

    // Any mode but 0 shows only the results tab.
    if (AccessMode() != 0) {
        tc->setCurrentIndex(tabResults);
        tc->setTabVisible(tabProfiles, false);
        tc->setTabVisible(tabQuality, false);
    } else {
        tc->setCurrentIndex(tabProfiles);
    }
    // The news line: the reader gets its interval and skip count before its
    // thread starts; the main window keeps the line's click.
    if (!m_reader) {
        // Created once; later runs of this handler keep the reader that is already running.
        m_reader = std::make_unique<TQmRSSReader>(true, RSSFeedAddress());
        m_reader->Interval = 8000;
        m_reader->SkipCount = 1;
        m_reader->start();
        m_reader->AttachLabel(lblRSS, true, false);
    }
    // Sizes the news line now that the reader exists.
    FormResize();
}

bool TfMain::event(QEvent* Event)
{
    if (Event->type() == QmMessage2024) {
        // Here the message only starts the repaint timer (a running one keeps
        // running); the window does not come to the front.
        if (!tmrSpTBXFix->isActive())
            tmrSpTBXFix->start();
        return true;
    }
    // Activation reloads the font size, and the event still goes on to the base class.
    if (Event->type() == QEvent::WindowActivate)
        RunFormHandler([this] { FormActivate(); });
    return TfQmForm::event(Event);
}

bool TfMain::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == lblRSS && Event->type() == QEvent::MouseButtonRelease) {
        RunFormHandler([this] { lblRSSClick(); });
        // The release is consumed, so the label itself does not see it.
        return true;
    }
    return TfQmForm::eventFilter(Watched, Event);
}

void TfMain::resizeEvent(QResizeEvent* Event)
{
    TfQmForm::resizeEvent(Event);
    // Every resize recomputes the news line and, through FormResize's message, starts the repaint
    // timer if it is idle.
    RunFormHandler([this] { FormResize(); });
}

void TfMain::FormActivate()
{
    // A different value emits valueChanged, so seFontSizeValueChanged stores it again and applies
    // it; an equal value does nothing.
    seFontSize->setValue(SettingFontSize());
}

void TfMain::FormResize()
{
    // The news line takes what the window leaves beside 700 pixels, but never
    // the room the tabs need with the fonts in use, so the tabs stay whole.
    // What stands left of it in the tab bar's corner keeps its size once
    // shown. Without a news reader the line keeps its size.
    if (m_reader) {
        const QWidget* news = lblRSS->parentWidget();
        // others is the news container's x inside the corner plus the right margin of the corner's
        // layout.
        const int others = news->x() + news->parentWidget()->layout()->contentsMargins().right();
        const int room = tc->width() - tc->tabBar()->sizeHint().width() - others;
        // For example, a 1500-pixel tab widget, 600 pixels of tabs and others of 300 give room
        // 600. A 1400-pixel window offers 700, so the line gets 600. A negative result becomes 0.
        lblRSS->setFixedWidth(std::max(0, std::min(width() - 700, room)));
    }
    // Sent synchronously, so event handles it before this returns and starts the repaint timer.
    QEvent message(QmMessage2024);
    QCoreApplication::sendEvent(this, &message);
}

void TfMain::seFontSizeValueChanged(int Value)
{
    // The setting is written first, because seFontSizeChange reads it back and so keeps Value.
    // Without user settings the box returns to MinFontSize.
    if (UserSettings)
        UserSettings->SetAsInteger(DefaultFontSizeKey, Value);
    seFontSizeChange();
}

void TfMain::seFontSizeChange()
{
    if (seFontSize->value() != SettingFontSize()) {
        // Blocked so that correcting the box does not re-enter seFontSizeValueChanged.
        const QSignalBlocker block(seFontSize);
        seFontSize->setValue(SettingFontSize());
    }
    const int size = seFontSize->value();
    ApplyFontSize(m_profiles, tabProfiles, size);
    ApplyFontSize(m_quality, tabQuality, size);
    ApplyFontSize(m_results, tabResults, size);
}

void TfMain::ApplyFontSize(TfQmForm* View, int Tab, int Size)
{
    if (!View)
        return;
    // Order matters. Panels go first, so trees that take their panel's font get the new size, and
    // tree fonts are set before the header heights, which are measured from them. A missing view
    // or name is skipped.
    const TFontTargets& targets = FontTargets(Tab);
    for (const QString& name : targets.Panels) {
        if (auto* panel = View->findChild<QWidget*>(name))
            panel->setFont(WithPointSize(panel->font(), Size));
    }
    for (const QString& name : targets.HeaderFonts) {
        if (auto* tree = View->findChild<TQmTreeView*>(name))
            tree->header()->setFont(WithPointSize(tree->header()->font(), Size));
    }
    for (const QString& name : targets.DrawFonts) {
        if (auto* tree = View->findChild<TQmTreeView*>(name))
            tree->setFont(WithPointSize(tree->font(), Size));
    }
    for (const auto& [treeName, panelName] : targets.FontFromPanel) {
        auto* tree = View->findChild<TQmTreeView*>(treeName);
        auto* panel = View->findChild<QWidget*>(panelName);
        if (tree && panel)
            tree->setFont(panel->font());
    }
    for (const QString& name : targets.Trees) {
        auto* tree = View->findChild<TQmTreeView*>(name);
        if (!tree)
            continue;
        // For example, a font 16 pixels high gives a 26-pixel header.
        tree->header()->setFixedHeight(QFontMetrics(tree->font()).height() + 10);
        tree->Repaint();
    }
}

void TfMain::tcActiveTabChanged(int Index)
{
    const int previous = m_lastTab;
    m_lastTab = Index;
    // In full mode the results view lives only while its tab is shown; in
    // results-only mode it was made once at start, and in other modes the tab
    // stays empty.
    if (AccessMode() == 0) {
        if (previous == tabResults && Index != tabResults && m_results) {
            TfQmForm* old = m_results;
            m_results = nullptr;
            old->hide();
            old->setParent(nullptr);
            // Hidden and detached now and deleted later, so it disappears at once while the
            // current event may still reach it.
            old->deleteLater();
        }
        if (Index == tabResults && !m_results)
            m_results = Embed(ResultsViewFactory()(efpResults), efpResults);
    }
    // The view now shown or just created takes the current font size.
    seFontSizeChange();
}

void TfMain::tmrSpTBXFixTimer()
{
    // Stopping first means each start gives a single run.
    tmrSpTBXFix->stop();
    const int tab = tc->currentIndex();
    TfQmForm* view = ActiveView();
    if (!view)
        return;
    view->repaint();
    // Pending events may switch tabs or destroy the view, so it is checked again before its
    // controls are touched.
    ProcessMessages();
    if (ActiveView() != view)
        return;
    RepaintControls(view, RepaintNames(tab));
    // The results view is repainted once more after its controls.
    if (tab == tabResults)
        view->repaint();
}

void TfMain::RepaintControls(TfQmForm* View, const QStringList& Names)
{
    for (const QString& name : Names) {
        if (auto* control = View->findChild<QWidget*>(name))
            control->repaint();
    }
}

void TfMain::DoHelpClick(QAction* Item)
{
    ShowHelpByTag(Item);
}

void TfMain::btnContentClick()
{
    ShowHelp(QStringLiteral("Contents"), 12, true);
}

void TfMain::btnAboutClick()
{
    TfAbout::ShowAbout();
}

void TfMain::lblRSSClick()
{
    // The news line's hint is the address opened, tagged with the source "rss".
    OpenTaggedLink(lblRSS->Hint(), QStringLiteral("rss"));
}

void TfMain::btnInternetClick(QAction* Item)
{
    // The menu item's tooltip is the address opened, tagged "main".
    OpenTaggedLink(Item->toolTip(), QStringLiteral("main"));
}

void TfMain::OpenTaggedLink(const QString& Url, const QString& R3)
{
    // A blank address opens nothing.
    if (Url.trimmed().isEmpty())
        return;
    const QString id =
        ProjectSettings ? ProjectSettings->GetAsString(QStringLiteral("ID")) : QString();
    // The address is tagged with the project ID from the settings (empty without them) and with R3
    // before the shell opens it.
    ShellExec(this, QStringLiteral("open"), TagUrl(Url, QStringLiteral("product"), id, R3));
}
