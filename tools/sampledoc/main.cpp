// qm_sampledoc: turns readable sources (Markdown or HTML) into document
// streams, for the sample installation and the help pages.
//
//   qm_sampledoc convert <source> <target>
//       writes the stream of one source file to target (e.g. "page.rvf")
//   qm_sampledoc catalogue <database file> <folder>
//       writes every source of folder named "<kind>-<ID>.<field>.<ext>" into
//       the rich text of that catalogue object (foundation/uDBObjectsDocuments.h)
//
// Exit code 0 when everything was written, 1 on a failure (the reason on
// standard error), 2 for a wrong command line.

#include "foundation/uDBObjectsCodec.h"
#include "foundation/uDBObjectsDocuments.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmWholeFile.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichImport.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void Print(FILE* Stream, const QString& Text)
{
    std::fputs(qUtf8Printable(Text + QLatin1Char('\n')), Stream);
}

int Usage()
{
    Print(stderr, QStringLiteral("usage: qm_sampledoc convert <source> <target>\n"
                                 "       qm_sampledoc catalogue <database file> <folder>"));
    return 2;
}

int Convert(const QString& Source, const QString& Target)
{
    QByteArray stream;
    QString error;
    if (!QmRichImportFile(Source, stream, error) || !WriteWholeFile(Target, stream, &error)) {
        Print(stderr, error);
        return 1;
    }
    return 0;
}

int Catalogue(const QString& DatabaseFile, const QString& Folder)
{
    // The command layer writes its log lines into an application folder; the
    // tool has none, so a temporary one takes them (its boxes go to standard
    // error).
    QTemporaryDir logs;
    SetAppFolder(logs.path(), QStringLiteral("qm_sampledoc"));
    InstallBlobCodec();
    TQmIBDatabaseList databases;
    TFbDatabase& db = *databases.Add(true)->Database;
    db.DatabaseName = DatabaseFile;
    db.Params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
    int count = 0;
    QString error;
    try {
        db.Open();
        if (!SaveCatalogueDocuments(Folder, count, error)) {
            Print(stderr, error);
            return 1;
        }
    } catch (const EQmError& e) {
        Print(stderr, e.Message());
        return 1;
    }
    Print(stdout, QStringLiteral("qm_sampledoc: ") + QString::number(count) +
                      QStringLiteral(" documents written"));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts and pictures of the importers need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("convert"))
        return Convert(args.at(2), args.at(3));
    if (args.size() == 4 && args.at(1) == QLatin1String("catalogue"))
        return Catalogue(args.at(2), args.at(3));
    return Usage();
}
