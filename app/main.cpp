// Program entry: wires the libraries together and starts the program.

#include "uDBObjectsCodec.h"
#include "uQmGlobals.h"
#include "uQmSettings.h"
#include "uQmTerms.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PinRegionalSettings();
    InitQmGlobals(QCoreApplication::applicationFilePath());
    InitQmSettings();
    InitQmTerms();
    InstallBlobCodec();

    QTextStream(stdout) << "Программа инициализирована: " << AppPath << Qt::endl;

    // The modules stop in reverse order; the settings reach their INI files
    // only here, at a normal end.
    FinalizeQmTerms();
    FinalizeQmSettings();
    FinalizeQmControls();
    FinalizeQmGlobals();
    return 0;
}
