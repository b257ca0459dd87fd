// The help index and the links of help pages: the input is a Help.ini in
// the application folder, and each of its lines is also followed as a link
// of a help page. Reading the index ends with topics only from whole-number
// keys; following a link opens nothing but an http, https or mailto address
// or a document inside the application folder, and runs nothing.

#include "fuzz/targets/QmFuzzTargets.h"

#include "foundation/uQmGlobals.h"
#include "platform/desktop/QmDesktop.h"
#include "reports/help/ufQmRVHelpContent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// A document inside the folder, a program, and a link leading out of it.
void MakeFolder()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QDir(AppPath).mkpath(QStringLiteral("Help"));
    QFile page(AppPath + QStringLiteral("Help/page.rvf"));
    if (page.open(QIODevice::WriteOnly))
        page.write("QMRT");
    QFile program(AppPath + QStringLiteral("run.sh"));
    if (program.open(QIODevice::WriteOnly))
        program.write("#!/bin/sh\n");
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::link(QStringLiteral("/etc"), AppPath + QStringLiteral("out"));
}

bool InsideAppFolder(const QString& Url)
{
    const QString path = QFileInfo(QUrl(Url).toLocalFile()).canonicalFilePath();
    const QString root = QFileInfo(AppPath).canonicalFilePath();
    return !path.isEmpty() && (path + QLatin1Char('/')).startsWith(root + QLatin1Char('/'));
}

} // namespace

int QmFuzzHelp(const uint8_t* Data, size_t Size)
{
    QmFuzzInitFoundation();
    MakeFolder();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    const QString ini = AppPath + QStringLiteral("Help.ini");
    {
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    TQmRVHelpContent content;
    content.SetFolder(AppPath + QStringLiteral("Help"));
    content.Load(ini, QStringLiteral("Content"));
    for (int i = 0; i < content.Count(); ++i) {
        const int code = content.CodeAt(i);
        QmFuzzCheck(content.Exists(code), "a listed topic has no entry");
        content.FileName(code);
        content.Title(code);
    }

    QStringList& opened = QmFuzzOpenedLinks();
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const THelpLink link = ClassifyHelpLink(line.trimmed());
        opened.clear();
        if (link.Kind == THelpLinkKind::Document)
            ShellExec(nullptr, QStringLiteral("open"), link.Target);
        for (const QString& target : opened) {
            const QString scheme = QUrl(target).scheme().toLower();
            const QFileInfo file(QUrl(target).toLocalFile());
            const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto");
            const bool document = scheme == QLatin1String("file") && InsideAppFolder(target) &&
                                  !(file.isFile() && file.isExecutable());
            QmFuzzCheck(web || document,
                        "a help link opened something outside the application folder");
        }
    }
    return 0;
}
