// The editor frame on the realistic report: the time from loading the report
// until the frame is on the screen with its first page of text painted, and
// the median time to type one character into a cell of the report's largest
// table (the table laid out again and the window painted), against a bare
// QTextEdit on the same document. Then live spelling on the same report.

#include "bench/QmBench.h"
#include "bench/bench_preview.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsObject.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmSpellHighlighter.h"
#include "platform/richtext/QmSpeller.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVE.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The table of Doc with the most cells.
QTextTable* LargestTable(QTextDocument& Doc)
{
    QTextTable* largest = nullptr;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            if (!largest || table->rows() * table->columns() > largest->rows() * largest->columns())
                largest = table;
    return largest;
}

// The median time, in milliseconds, to type one character into a middle
// cell of the largest table of Editor's document, the window painted each
// time (41 characters).
double TypingMedian(QTextEdit& Editor)
{
    QTextTable* table = LargestTable(*Editor.document());
    if (!table)
        throw EQmError(QStringLiteral("the report holds no table"));
    Editor.setTextCursor(table->cellAt(table->rows() / 2, 1).lastCursorPosition());
    Editor.ensureCursorVisible();
    QApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < 41; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ж"));
        QApplication::sendEvent(Editor.viewport(), &key);
        QApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The "Spell" folder of the bench's application folder with the Russian
// dictionary of the system (/usr/share/hunspell), for as long as it lives.
class TSpellFolder
{
public:
    TSpellFolder() : m_path(AppPath + QStringLiteral("Spell"))
    {
        QDir().mkpath(m_path);
        for (const char* name : {"ru_RU.aff", "ru_RU.dic"})
            if (!QFile::copy(QStringLiteral("/usr/share/hunspell/") + QLatin1String(name),
                             QDir(m_path).filePath(QLatin1String(name))))
                throw EQmError(QStringLiteral("no Russian dictionary in /usr/share/hunspell"));
    }
    ~TSpellFolder() { QDir(m_path).removeRecursively(); }
    TSpellFolder(const TSpellFolder&) = delete;
    TSpellFolder& operator=(const TSpellFolder&) = delete;

private:
    const QString m_path;
};

// The editor frame showing the report held in Stream, laid out to its end
// (the editor lays a long document out in the background, which would
// otherwise fall into whatever is measured next).
std::unique_ptr<TfrmRVE> SpellingFrame(TQmMemoryStream& Stream)
{
    auto frame = std::make_unique<TfrmRVE>();
    frame->resize(1280, 900);
    frame->LoadFromStream(&Stream);
    frame->show();
    QApplication::processEvents();
    frame->Editor()->document()->documentLayout()->documentSize();
    QApplication::processEvents();
    return frame;
}

// A pass of live spelling with the answers cached, as after "skip all": the
// word lists change, live spelling goes off and on again, and the window is
// shown again.
void CachedSpellingPass(TfrmRVE& Frame, QAction& Live)
{
    Frame.Speller().IgnoreWord(QStringLiteral("Звездочка"));
    Live.setChecked(false);
    Live.setChecked(true);
    QApplication::processEvents();
}

} // namespace

QM_BENCHMARK(editor)
{
    TdmQmRvActions actions;
    actions.SetProgramShortCuts();
    TQmMemoryStream stream(QmBenchRealisticReport());

    // Each round from a frame that is gone and its events handled.
    std::unique_ptr<TfrmRVE> frame;
    double shown = 0;
    double loaded = 0;
    for (int round = 0; round < Context.Rounds; ++round) {
        frame.reset();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        frame = std::make_unique<TfrmRVE>();
        frame->resize(1280, 900);
        frame->LoadFromStream(&stream);
        const double load = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        frame->show();
        QApplication::processEvents();
        const double all = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (round == 0 || all < shown) {
            shown = all;
            loaded = load;
        }
    }
    Context.Report(QStringLiteral("report loaded and shown in the frame"), shown);
    Context.Report(QStringLiteral("of which loading the document"), loaded);
    if (const QTextTable* table = LargestTable(*frame->Editor()->document()))
        std::printf("  largest table: %d x %d cells\n", table->rows(), table->columns());

    // Typing in the frame (the actions, the font boxes and the page breaks
    // follow each character) against a bare QTextEdit on the same document.
    const double ours = TypingMedian(*frame->Editor());
    frame.reset();
    TQmRichDocument doc;
    doc.LoadFromStream(stream.Bytes());
    QTextEdit bare;
    bare.setDocument(&doc.Document());
    bare.setLineWrapMode(QTextEdit::FixedPixelWidth);
    bare.setLineWrapColumnOrWidth(TQmRichEdit::TextWidth);
    bare.resize(1280, 830);
    bare.show();
    QApplication::processEvents();
    const double plain = TypingMedian(bare);
    Context.Compare(QStringLiteral("type a character into a cell, median of 41"), ours, plain, 1.2);
}

// Live spelling on the realistic report with the Russian dictionary of the
// system (/usr/share/hunspell): loading the dictionary, the first pass over
// the whole document (every word asked), a second pass (as after "skip all"
// or "add", the answers cached), and the median time to type one character
// into a cell with live spelling on.
QM_BENCHMARK(spelling)
{
    const TSpellFolder spell;
    TdmQmRvActions actions;
    TQmMemoryStream stream(QmBenchRealisticReport());
    std::unique_ptr<TfrmRVE> frame = SpellingFrame(stream);

    Context.Report(QStringLiteral("load the Russian dictionary"),
                   Context.Time([&] { frame->LoadCustomDictionary(); }));
    auto* live = frame->findChild<QAction*>(QStringLiteral("btnSpellCheck"));
    Context.Report(QStringLiteral("live spelling, first pass over the report"),
                   Context.Time([&] { live->setChecked(true); }));
    Context.Report(QStringLiteral("the window shown again after it"),
                   Context.Time([] { QApplication::processEvents(); }));
    Context.Report(QStringLiteral("live spelling, a pass with the answers cached"),
                   Context.Time([&] { CachedSpellingPass(*frame, *live); }));
    Context.Report(QStringLiteral("type a character into a cell with live spelling, median of 41"),
                   TypingMedian(*frame->Editor()));
}

// Live spelling on the long report (about 210 pages): the first pass (every
// word asked, the window shown again), a second pass with the answers cached
// (as after "skip all" on the report's first misspelled word, which stands
// on every page: the marks change all through the report), which must not
// take longer than the first, and switching live spelling off.
QM_BENCHMARK(spelling_long)
{
    const TSpellFolder spell;
    TdmQmRvActions actions;
    TQmMemoryStream stream(QmBenchRealisticReport(QmBenchLongReportLevels));
    std::unique_ptr<TfrmRVE> frame = SpellingFrame(stream);
    frame->LoadCustomDictionary();
    auto* live = frame->findChild<QAction*>(QStringLiteral("btnSpellCheck"));
    auto* marks = frame->findChild<TQmSpellHighlighter*>(QStringLiteral("HunSpellMarks"));
    if (!live || !marks)
        throw EQmError(QStringLiteral("the frame has no live spelling"));

    const double first = Context.Time([&] {
        live->setChecked(true);
        QApplication::processEvents();
    });
    const QString skipped =
        QmNextMisspelled(*frame->Editor()->document(), 0, frame->Speller()).selectedText();
    if (skipped.isEmpty())
        throw EQmError(QStringLiteral("the long report has no misspelled word"));
    const double second = Context.Time([&] {
        frame->Speller().IgnoreWord(skipped);
        marks->WordsAccepted();
        QApplication::processEvents();
    });
    const double off = Context.Time([&] {
        live->setChecked(false);
        QApplication::processEvents();
    });
    Context.Report(QStringLiteral("live spelling, first pass over the long report"), first);
    Context.Report(QStringLiteral("live spelling, a second pass (answers cached)"), second);
    Context.Report(QStringLiteral("live spelling switched off"), off);
    std::printf("spelling_long: first_pass_ms=%.1f second_pass_ms=%.1f\n", first, second);
    std::fflush(stdout);
}
