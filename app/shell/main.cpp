// Program entry: wires the libraries together and starts the program.

#include "app/shell/uQmProgram.h"
#include "app/shell/uQmTermSignals.h"
#include "foundation/uQmRegional.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before any thread starts: every thread then leaves the signals to the
    // event loop.
    BlockTermSignals();
    QApplication app(argc, argv);
    PinRegionalSettings();
    return RunProgram(QCoreApplication::applicationFilePath());
}
