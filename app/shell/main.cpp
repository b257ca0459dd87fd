// Program entry: wires the libraries together and starts the program.

#include "app/shell/uQmProgram.h"
#include "app/shell/uQmTermSignals.h"
#include "foundation/uQmRegional.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    // Before any thread starts: every thread then leaves the signals to the
    // event loop.
    BlockTermSignals();
    QApplication app(argc, argv);
    PinRegionalSettings();
    // Qt's own dialogs (print, files, fonts) speak Russian.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    const int exitCode = RunProgram(QCoreApplication::applicationFilePath());
    EndProgram(exitCode);
    return exitCode;
}
