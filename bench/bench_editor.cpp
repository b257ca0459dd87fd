// The editor frame on the realistic report: the time from loading the report
// until the frame is on the screen with its first page of text painted, and
// the median time to type one character into a cell of the report's largest
// table (the table laid out again and the window painted).

#include "bench/QmBench.h"
#include "bench/bench_preview.h"
#include "foundation/uQmGlobalsObject.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVE.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The table of Doc with the most cells.
QTextTable* LargestTable(QTextDocument& Doc)
{
    QTextTable* largest = nullptr;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            if (!largest ||
                table->rows() * table->columns() > largest->rows() * largest->columns())
                largest = table;
    return largest;
}

} // namespace

QM_BENCHMARK(editor)
{
    TdmQmRvActions actions;
    actions.SetProgramShortCuts();
    TQmMemoryStream stream(QmBenchRealisticReport());

    const double shown = Context.Best(Context.Rounds, [&](int) {
        TfrmRVE frame;
        frame.resize(1280, 900);
        frame.LoadFromStream(&stream);
        frame.show();
        QApplication::processEvents();
    });
    Context.Report(QStringLiteral("report loaded and shown in the frame"), shown);

    TfrmRVE frame;
    frame.resize(1280, 900);
    frame.LoadFromStream(&stream);
    frame.show();
    QApplication::processEvents();
    TQmRichEdit* editor = frame.Editor();
    QTextTable* table = LargestTable(*editor->document());
    if (!table)
        throw EQmError(QStringLiteral("the report holds no table"));
    std::printf("  largest table: %d x %d cells\n", table->rows(), table->columns());
    editor->setTextCursor(table->cellAt(table->rows() / 2, 1).lastCursorPosition());
    editor->ensureCursorVisible();
    QApplication::processEvents();

    std::vector<double> times;
    for (int i = 0; i < 41; ++i) {
        QElapsedTimer timer;
        timer.start();
        editor->TypeText(QStringLiteral("ж"));
        QApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    Context.Report(QStringLiteral("type a character into a cell, median of 41"),
                   times[times.size() / 2]);
    Context.Report(QStringLiteral("type a character into a cell, slowest of 41"), times.back());
}
