/*
 * Sets up one view in a host window, as the main window would. The constructor writes the program
 * INI into the temporary folder, loads the settings and terms from it, and gives the host a
 * vertical layout. Show takes ownership of the view, embeds it, and waits for it to appear. The
 * destructor frees the view before it finalises the terms and the settings.
 */
#include "tests/support/QmTestViews.h"

#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/ufQmForm.h"

#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

TQmTestViewHost::TQmTestViewHost(const QString& ProgramIni, const QSize& Size)
{
    // InitQmSettings reads this file, so it must be written before the settings are loaded.
    Folder.WriteFile(ExeBaseName + QStringLiteral(".ini"), ProgramIni);
    InitQmSettings();
    InitQmTerms();
    new QVBoxLayout(&Host);
    Host.resize(Size);
}

TQmTestViewHost::~TQmTestViewHost()
{
    // The view is freed first, while the terms and settings it was built with still exist.
    Close();
    FinalizeQmTerms();
    FinalizeQmSettings();
}

void TQmTestViewHost::Close()
{
    m_view.reset();
}

bool TQmTestViewHost::Show(TfQmForm* View, const std::function<bool()>& Ready)
{
    m_view.reset(View);
    Host.layout()->addWidget(View);
    Host.show();
    View->show();
    // Ready is only polled once the host is exposed, and then only until QTest::qWaitFor's
    // timeout.
    return QTest::qWaitForWindowExposed(&Host) && (!Ready || QTest::qWaitFor(Ready));
}

void DoubleClick(QWidget* Viewport, Qt::KeyboardModifiers Modifiers, const QPoint& Pos)
{
    QTest::mouseClick(Viewport, Qt::LeftButton, Modifiers, Pos);
    // The first click gives a press and release; the double-click event is built by hand, with its
    // global position mapped from Pos.
    QTest::mousePress(Viewport, Qt::LeftButton, Modifiers, Pos);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, Pos, Viewport->mapToGlobal(Pos), Qt::LeftButton,
                    Qt::LeftButton, Modifiers);
    QCoreApplication::sendEvent(Viewport, &dbl);
    QTest::mouseRelease(Viewport, Qt::LeftButton, Modifiers, Pos);
}
