// Program entry: wires the libraries together and starts the program.

#include "uQmGlobals.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PinRegionalSettings();
    InitQmGlobals(QCoreApplication::applicationFilePath());

    QTextStream(stdout) << "Программа инициализирована: " << AppPath << Qt::endl;

    FinalizeQmGlobals();
    return 0;
}
