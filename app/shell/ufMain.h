#pragma once

// The program's one main window: the views of the profiles, the catalogue of
// integrative qualities and the results as three tabs chosen by the user
// setting "AccessMode", the font size box, the help menu and the news line on
// the tab bar. It routes the keys to the actions of the view on screen through
// the shortcut table and repaints the views after size changes.

#include "foundation/widgets/ufQmForm.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class TQmNewsLabel;
class TQmRSSReader;

class TfMain : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfMain(QWidget* Parent = nullptr);
    ~TfMain() override;

    // The tabs, in the order of the tab bar.
    enum TTab
    {
        tabProfiles = 0,
        tabQuality = 1,
        tabResults = 2
    };

    // Font sizes the spin box offers.
    static constexpr int MinFontSize = 8;
    static constexpr int MaxFontSize = 35;
    // The addresses of the internet menu items.
    static const QString PublisherUrl;
    static const QString ShopUrl;
    static const QString TeachersUrl;
    static const QString DiscussionUrl;

    // Embeds the views chosen by "AccessMode": 0 the catalogue and the
    // profiles, 1 the results; nothing for other values.
    void LoadForm() override;
    // Stores the spin box value as the user setting "DefaultFontSize".
    void SaveForm() override;
    // Runs the action that the shortcut table binds to the key for the view
    // on screen (the focused control's section first), after the view's
    // UpdateActions, so an action its rules disable does not run; Ctrl+F1
    // without such an action opens help topic 1. The key goes on to the
    // focused control.
    bool FormKeyDown(QKeyEvent* Key) override;

    // The views that exist (nullptr for the others).
    TfQmForm* Profiles() const { return m_profiles; }
    TfQmForm* Quality() const { return m_quality; }
    TfQmForm* Results() const { return m_results; }
    // The view of the active tab, when it exists.
    TfQmForm* ActiveView() const;

    // "DefaultFontSize" taken into 8..35 (a missing value gives 8).
    static int SettingFontSize();

protected:
    // Tab captions, shortcut table, titles, start-up timer, font size, video
    // item.
    void FormCreate() override;
    // Closing the main window ends the program's message loop.
    void FormClose(TCloseAction& Action) override;
    // Start-up placement, start tab, news reader.
    void tmrTimer() override;

    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Components, named as the window's controls (tests find them by name).
    QTabWidget* tc = nullptr;
    QWidget* tsProfile = nullptr;
    QWidget* tsQuality = nullptr;
    QWidget* tsResult = nullptr;
    QWidget* efpProfiles = nullptr;
    QWidget* efpQuality = nullptr;
    QWidget* efpResults = nullptr;
    QLabel* sptbxlbltmFontSize = nullptr;
    QSpinBox* seFontSize = nullptr;
    QToolButton* mnuInfo = nullptr;
    QAction* btnHelp = nullptr;
    QAction* btnContent = nullptr;
    QAction* btnMovie1 = nullptr;
    QMenu* mnuInternetResources = nullptr;
    QAction* btnInternetVarnel = nullptr;
    QAction* btnInternetBrisko = nullptr;
    QAction* btnInternetTalvin = nullptr;
    QAction* btnInternetProgram = nullptr;
    QAction* btnLicense = nullptr;
    QAction* btnAbout = nullptr;
    TQmNewsLabel* lblRSS = nullptr;
    QTimer* tmrSpTBXFix = nullptr;

    void BuildTabBar();
    void BuildHelpMenu();
    QWidget* AddPage(const QString& PageName, const QString& PanelName, QWidget*& Panel);
    TfQmForm* Embed(TfQmForm* View, QWidget* Panel);

    void FormActivate();
    void FormResize();
    void seFontSizeValueChanged(int Value);
    void seFontSizeChange();
    void tcActiveTabChanged(int Index);
    void tmrSpTBXFixTimer();
    void DoHelpClick(QAction* Item);
    void btnContentClick();
    void btnAboutClick();
    void lblRSSClick();
    void btnInternetClick(QAction* Item);
    void OpenTaggedLink(const QString& Url, const QString& R3);

    // The font size S for the controls of one view.
    void ApplyFontSize(TfQmForm* View, int Tab, int Size);
    // Repaints the named controls of View after the view itself.
    void RepaintControls(TfQmForm* View, const QStringList& Names);

    QPointer<TfQmForm> m_profiles;
    QPointer<TfQmForm> m_quality;
    QPointer<TfQmForm> m_results;
    int m_lastTab = tabResults;
    bool m_placed = false;
    // The news reader, from the start-up timer on.
    std::unique_ptr<TQmRSSReader> m_reader;
};
