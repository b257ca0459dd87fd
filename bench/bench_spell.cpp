// The user word list at the size of a whole dictionary: 150,000 words read
// from the file as the speller reads it when spelling is switched on.

#include "bench/QmBench.h"
#include "platform/QmError.h"
#include "platform/richtext/QmSpeller.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Count different Russian-looking words, written one a line in UTF-8, as
// a dictionary's word list is (the whole of such a list stays under the
// size a user word list may have).
QByteArray WordList(int Count)
{
    static const QString syllables =
        QStringLiteral("мамокоренитулавёсыжиподабещеютьлойгусачифазэхобрюкшопя");
    QByteArray list;
    for (int i = 0; i < Count; ++i) {
        QString word;
        for (int n = i + 1; n > 0; n /= 27)
            word += syllables.mid(2 * (n % 27), 2);
        list += word.toUtf8() + '\n';
    }
    return list;
}

} // namespace

QM_BENCHMARK(user_words_150k)
{
    const int count = 150000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("customdic.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(WordList(count)) < 0)
        throw EQmError(QStringLiteral("cannot write ") + path);
    file.close();
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        TQmSpeller speller;
        times.push_back(Context.Time([&] { speller.LoadUserWords(path); }));
        if (speller.UserWords().size() != count)
            throw EQmError(QStringLiteral("the list read back is not the list written"));
    }
    std::sort(times.begin(), times.end());
    std::printf("user_words_150k: ms=%.0f (%lld bytes)\n", times[times.size() / 2],
                static_cast<long long>(QFileInfo(path).size()));
    std::fflush(stdout);
}
