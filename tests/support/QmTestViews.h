#pragma once

// A view of the program as a test opens it: the program INI written into a
// temporary application folder, the settings and terms loaded from it, and the
// view embedded in a host window, as the main window embeds it.
//
//     TQmTestViewHost host(QStringLiteral("[Main]\nAccessMode=0\n[Terminus]\nCrit=Критерий\n"));
//     auto* view = host.Open<TfResults>([](TfResults* V) { return V->StateRestored; });
//     QmChild<TQmTreeView>(view, "vstQuest")->...
//
// The view is freed first, then the terms and the settings are finalised
// (the settings go back into the temporary folder).

#include "tests/support/QmTestSupport.h"

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class TfQmForm;

class TQmTestViewHost
{
public:
    explicit TQmTestViewHost(const QString& ProgramIni, const QSize& Size = QSize(1000, 700));
    ~TQmTestViewHost();
    TQmTestViewHost(const TQmTestViewHost&) = delete;
    TQmTestViewHost& operator=(const TQmTestViewHost&) = delete;

    // Frees the view on show, makes a new one of class TView in the host and
    // waits until the host is on screen and Ready (when given) holds;
    // nullptr when either does not come.
    template <class TView> TView* Open(const std::function<bool(TView*)>& Ready = {})
    {
        auto* view = new TView(&Host);
        std::function<bool()> ready;
        if (Ready)
            ready = [&] { return Ready(view); };
        return Show(view, ready) ? view : nullptr;
    }

    // The view on show (nullptr before Open).
    TfQmForm* View() const { return m_view.get(); }
    void Close();

    TQmTestAppFolder Folder;
    QWidget Host;

private:
    bool Show(TfQmForm* View, const std::function<bool()>& Ready);

    std::unique_ptr<TfQmForm> m_view;
};

// A double click as the platform delivers it: press, release, press, double
// click, release.
void DoubleClick(QWidget* Viewport, Qt::KeyboardModifiers Modifiers, const QPoint& Pos);
