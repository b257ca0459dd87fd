/*
 * Shared by the targets: a failed check prints its message to stderr and aborts the process, and
 * the first set-up call makes an offscreen GUI application with Qt logging off.
 */
#include "fuzz/targets/QmFuzzTargets.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

void QmFuzzCheck(bool Condition, const char* Message)
{
    if (Condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", Message);
    std::abort();
}

void QmFuzzInit()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "qt.*=false");
        // These are static because Qt keeps using argc and argv for the whole life of the
        // application.
        static int argc = 1;
        static char name[] = "qm_fuzz";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv); // lives as long as the process
    }
}
