// Program entry: wires the libraries together and starts the program.

#include "app/shell/uQmProgram.h"
#include "foundation/uQmRegional.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PinRegionalSettings();
    return RunProgram(QCoreApplication::applicationFilePath());
}
