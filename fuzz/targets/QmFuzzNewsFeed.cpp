// The news feed as the program keeps it ("rss.xml" in the application
// folder, UTF-8 or Windows-1251 by the first byte): whatever the file holds,
// reading it ends, gives at most MaxItems items, and every link kept is an
// absolute http or https address (nothing else is ever opened from it).

#include "fuzz/targets/QmFuzzTargets.h"

#include "app/shell/uQmRSSReader.h"
#include "foundation/uQmKeys.h"

#include <QFile>
#include <QTemporaryDir>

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
    reader.CacheFileName = cache;
    reader.DecodeUTF8 = Data[0] % 2 == 0;
    reader.SkipCount = Data[0] / 2 % 4;
    reader.ParseFeed(ReadFeedFile(cache, reader.DecodeUTF8));
    QmFuzzCheck(reader.Items.Count() <= TQmRSSReader::MaxItems, "more items than allowed");
    for (const TQmObject* item : reader.Items) {
        const QString link = item->GetAsString(KeyLink);
        QmFuzzCheck(link.isEmpty() ||
                        link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                        link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive),
                    "a link that is no web address was kept");
    }
    return 0;
}
