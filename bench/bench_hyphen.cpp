// Russian hyphenation of the realistic report's preview copy: the time to
// put the soft hyphens into the copy, beside the time to lay the copy out in
// pages with and without them.

#include "bench/QmBench.h"
#include "bench/bench_preview.h"
#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichPages.h"
#include "reports/help/uQmRVHyphen.h"

#include <cstdio>

QM_BENCHMARK(hyphenation)
{
    const QByteArray bytes = QmBenchRealisticReport();
    int softHyphens = 0;
    int plainPages = 0;
    int hyphenatedPages = 0;

    double hyphenate = 0;
    const double hyphenatedLayout = Context.Best(Context.Rounds, [&](int) {
        TQmRichDocument copy;
        copy.LoadFromStream(bytes);
        hyphenate = Context.Time([&] { HyphSoftHyphenate(copy.Document()); });
        softHyphens = static_cast<int>(copy.Document().toPlainText().count(QChar(0x00AD)));
        TQmPaginator pages(copy.Document());
        pages.Format(QmPrintSettings().PageLayout());
        hyphenatedPages = pages.PageCount();
    });
    const double plainLayout = Context.Best(Context.Rounds, [&](int) {
        TQmRichDocument copy;
        copy.LoadFromStream(bytes);
        TQmPaginator pages(copy.Document());
        pages.Format(QmPrintSettings().PageLayout());
        plainPages = pages.PageCount();
    });

    std::printf("  soft hyphens: %d; pages without / with them: %d / %d\n", softHyphens,
                plainPages, hyphenatedPages);
    Context.Report(QStringLiteral("hyphenate the copy (last round)"), hyphenate);
    Context.Report(QStringLiteral("load, hyphenate and lay out in pages"), hyphenatedLayout);
    Context.Report(QStringLiteral("load and lay out in pages, no hyphens"), plainLayout);
}
