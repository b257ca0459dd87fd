// The group diagnostic card of one group as it grows: the report fixture
// (QmReportFixture.h: 10 criteria of 6 tasks, 4 levels) with 30, 120 and 480
// children, the card generated and saved from freshly read lists, as the
// report action does. A card that reads what it needs child by child
// directly grows with the children; one that scans the rows of other
// children for each batch grows with their square. Prints the min and the
// median of Rounds runs at each size, the engine's page fetches and the
// records it read for one card, and one line for scripts with the medians:
// "group_card_children: c30_ms=.. c120_ms=.. c480_ms=..".

#include "bench/QmBench.h"
#include "bench/QmReportFixture.h"
#include "platform/firebird/QmFirebirdCore.h"
#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The row of the report table of the group diagnostic card.
constexpr int kGroupCard = 1;

// The value of a counter of the engine's database information (one of the
// integer items, or a per-table item, summed over the tables).
qint64 EngineCounter(TFbDatabase* Database, unsigned char Item)
{
    const unsigned char items[] = {Item, isc_info_end};
    std::vector<unsigned char> buffer(64 * 1024);
    QmFb::TStatus status;
    Database->Impl()->Attachment.Get()->getInfo(
        status.Call(), sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
    status.Check();
    if (buffer[0] != Item)
        return -1;
    const int length = buffer[1] | (buffer[2] << 8);
    const auto little = [&](int At, int Size) {
        qint64 v = 0;
        for (int i = 0; i < Size; ++i)
            v |= static_cast<qint64>(buffer[static_cast<size_t>(At + i)]) << (8 * i);
        return v;
    };
    if (Item == isc_info_fetches)
        return little(3, length);
    // Per table: pairs of a two-byte relation id and a four-byte count.
    qint64 sum = 0;
    for (int at = 3; at + 6 <= 3 + length; at += 6)
        sum += little(at + 2, 4);
    return sum;
}

} // namespace

QM_BENCHMARK(group_card_children)
{
    const TRVReport& card = *FindRVReport(kGroupCard);
    QString line;
    for (const int children : {30, 120, 480}) {
        TQmBenchDatabase database(Context.NewDatabase());
        TQmReportShape shape;
        shape.Children = children;
        TQmReportFixture fixture(shape);
        fixture.Build();
        std::vector<double> times;
        qint64 fetches = 0;
        qint64 records = 0;
        for (int round = 0; round < Context.Rounds; ++round) {
            fixture.Read();
            bool ok = false;
            const qint64 fetchesBefore = EngineCounter(database.Get(), isc_info_fetches);
            const qint64 recordsBefore = EngineCounter(database.Get(), isc_info_read_idx_count) +
                                         EngineCounter(database.Get(), isc_info_read_seq_count);
            const double ms = Context.Time([&] {
                const std::unique_ptr<TRVGenerator> generator = card.Generator(fixture.Inputs());
                ok = generator->Generate();
                TQmMemoryStream stream;
                generator->SaveToStream(stream);
            });
            if (!ok)
                throw EQmError(QStringLiteral("the group card failed"));
            fetches = EngineCounter(database.Get(), isc_info_fetches) - fetchesBefore;
            records = EngineCounter(database.Get(), isc_info_read_idx_count) +
                      EngineCounter(database.Get(), isc_info_read_seq_count) - recordsBefore;
            times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("  %3d children, %6d chosen answers: %8.1f / %8.1f ms (min / median of %d), "
                    "%8lld page fetches, %8lld records read\n",
                    children, fixture.AnswerCount(), times.front(), median, Context.Rounds,
                    static_cast<long long>(fetches), static_cast<long long>(records));
        std::fflush(stdout);
        line += QStringLiteral(" c%1_ms=%2").arg(children).arg(median, 0, 'f', 1);
    }
    std::printf("group_card_children:%s\n", qPrintable(line));
    std::fflush(stdout);
}
