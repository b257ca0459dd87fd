// The RTF writer on the realistic report: the time to write it ("Сохранить
// в Word" without the file dialog) and the size of the file.

#include "bench/QmBench.h"
#include "bench/bench_preview.h"
#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichRtf.h"

#include <QElapsedTimer>
#include <cstdio>

QM_BENCHMARK(rtf)
{
    TQmRichDocument doc;
    doc.LoadFromStream(QmBenchRealisticReport());
    double best = 0;
    qsizetype size = 0;
    for (int round = 0; round < Context.Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray rtf = QmRichToRtf(doc.Document(), QmPrintSettings());
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (round == 0 || ms < best)
            best = ms;
        size = rtf.size();
    }
    Context.Report(QStringLiteral("realistic report written as RTF"), best);
    std::printf("  RTF file: %lld bytes\n", static_cast<long long>(size));
}
