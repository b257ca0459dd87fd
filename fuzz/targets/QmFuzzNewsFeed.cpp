// The news feed as the program keeps it ("rss.xml" in the application
// folder, UTF-8 or Windows-1251 by the first byte): whatever the file holds,
// reading it ends, gives at most MaxItems items, every link is kept as the
// feed wrote it but for blanks at its ends, and a click on an item opens
// nothing but a web page, an e-mail address or a document of the program's
// own folder.

#include "fuzz/targets/QmFuzzTargets.h"

#include "app/shell/uQmRSSReader.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "platform/desktop/QmDesktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

int QmFuzzNewsFeed(const uint8_t* Data, size_t Size)
{
    QmFuzzInitFoundation();
    if (Size == 0)
        return 0;
    static QTemporaryDir folder;
    const QString cache = folder.filePath(QStringLiteral("rss.xml"));
    {
        QFile file(cache);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(Data) + 1, static_cast<qint64>(Size - 1));
    }
    TQmRSSReader reader(true, QString());
    reader.DecodeUTF8 = Data[0] % 2 == 0;
    reader.SkipCount = Data[0] / 2 % 4;
    reader.ParseFeed(ReadFeedFile(cache, reader.DecodeUTF8));
    QmFuzzCheck(reader.Items.Count() <= TQmRSSReader::MaxItems, "more items than allowed");
    QStringList& opened = QmFuzzOpenedLinks();
    for (const TQmObject* item : reader.Items) {
        const QString link = item->GetAsString(KeyLink);
        QmFuzzCheck(link == link.trimmed(), "a link was kept with blanks at its ends");
        // The click on the item: its link through the program's one opener.
        opened.clear();
        ShellExec(nullptr, QStringLiteral("open"), link);
        for (const QString& target : opened)
            QmFuzzCheck(target.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
                            target.startsWith(QLatin1String("https:"), Qt::CaseInsensitive) ||
                            target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
                            (QUrl(target).toLocalFile() + QLatin1Char('/')).startsWith(AppPath),
                        "a click on an item opened what is no web page, e-mail address or "
                        "document of the program's folder");
    }
    return 0;
}
