#pragma once

// What the tests of the profiles tab share: the program INI with the terms
// the tab and its dialogs use, loaded as settings and terms for the fixture's
// lifetime; and a dialog run that acts once the dialog is on the screen.

#include "tests/support/QmTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class TfProfiles;
class TQmTreeView;

// The result given to a dialog that the test left open.
inline constexpr int DialogLeftOpen = 99;

// The [Terminus] lines of the fixture INI.
QString ProfilesTermLines();

// Writes diagnostika.ini into Folder with [Main] (AccessMode 0) and the terms
// (ExtraTerms replace or add lines; "Key=" empties a term), then loads
// settings and terms; frees them at the end.
class TQmProfilesTerms
{
public:
    explicit TQmProfilesTerms(const QString& ExtraTerms = QString(),
                              const QString& ExtraIni = QString());
    ~TQmProfilesTerms();
    TQmProfilesTerms(const TQmProfilesTerms&) = delete;
    TQmProfilesTerms& operator=(const TQmProfilesTerms&) = delete;

    TQmTestAppFolder Folder;
};

// Runs Execute; once a modal TDialog is on the screen, Act runs with it. A
// dialog still open afterwards is closed with DialogLeftOpen. -1 when no
// dialog came up.
template <class TDialog>
int RunModal(const std::function<int()>& Execute, const std::function<void(TDialog&)>& Act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QPointer<TDialog> dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        acted = true;
        Act(*dialog);
        QCoreApplication::processEvents();
        if (dialog && dialog->isVisible())
            dialog->SetModalResult(DialogLeftOpen);
    });
    const int result = Execute();
    return acted ? result : -1;
}

// The texts of Column in every row of Tree, in tree order.
QStringList TreeColumn(TQmTreeView* Tree, int Column);

// The profiles tab in a host window of its own.
class TQmProfilesTab
{
public:
    TQmProfilesTab();
    ~TQmProfilesTab();
    TQmProfilesTab(const TQmProfilesTab&) = delete;
    TQmProfilesTab& operator=(const TQmProfilesTab&) = delete;

    // A new tab on the default database, shown once its first-group timer
    // has run (so a group is current when there is one).
    TfProfiles* Open();

    QWidget Host;
    std::unique_ptr<TfProfiles> View;
};
