// HTML pages opened in the document window, against Qt's own HTML reader on
// the same text: a page of many small tables (the reference pages of a
// library's documentation), laid out at the editor's text width, and, read
// only, a large page (a whole manual in one file), pages of software
// licences in <pre> blocks of 4 and 12 MB (the reading must grow with the
// page as Qt's does) and a generated listing of source code (its numbered
// lines links, its tokens in spans). Set QM_BENCH_HTML_TABLES,
// QM_BENCH_HTML_LARGE or QM_BENCH_HTML_LISTING to the path of a real page to
// measure that instead.

#include "bench/QmBench.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/uQmRVEFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

// A page of Tables small tables, each under a heading with the code of a
// structure and a few lines of text, as generated reference pages are: the
// page is laid out by tables nested three deep (the menus on the left, the
// reference on the right), so the whole page is one table to lay out, and
// its code blocks keep their long lines.
QByteArray ManyTablesPage(int Tables)
{
    QByteArray html = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=UTF-8\"><title>Reference</title></head><body>\n"
                      "<table border=\"0\" width=\"100%\" cellpadding=\"5\"><tr>"
                      "<td valign=\"top\" width=\"200\"><table width=\"100%\" border=\"1\">";
    for (int m = 0; m < 24; ++m)
        html += "<tr><td><a href=\"#m" + QByteArray::number(m) + "\">Menu entry " +
                QByteArray::number(m) + "</a></td></tr>\n";
    html += "</table></td><td valign=\"top\"><table width=\"100%\" border=\"0\" "
            "bgcolor=\"#000000\" cellpadding=\"1\"><tr><td><table width=\"100%\" "
            "border=\"0\" bgcolor=\"#fffacd\" cellpadding=\"3\"><tr><td>\n";
    for (int t = 0; t < Tables; ++t) {
        const QByteArray n = QByteArray::number(t);
        html += "<h3><a name=\"f" + n + "\"></a>Structure item_" + n + "</h3>\n";
        html += "<pre class=\"programlisting\">struct _item_" + n + " {\n";
        for (int f = 0; f < 8; ++f)
            html += "    <a href=\"#t\">xmlNodePtr</a>\tfield" + QByteArray::number(f) +
                    "\t: the node of the field number " + QByteArray::number(f) +
                    " that the compiler keeps for the template\n";
        html += "} item_" + n + ";\n</pre>\n";
        html += "<p>Looks up the item " + n +
                " of the node and returns its value, or <code>NULL</code> when the node has no "
                "such item. The caller frees the result.</p>\n";
        html += "<div class=\"variablelist\"><table border=\"0\"><col align=\"left\">"
                "<tbody>\n";
        for (int r = 0; r < 3; ++r)
            html += "<tr><td><span class=\"term\"><i><tt>arg" + QByteArray::number(r) +
                    "</tt></i>:</span></td><td>the argument number " + QByteArray::number(r) +
                    " of the call, a pointer to a <a href=\"#x\">structure</a></td></tr>\n";
        html += "<tr><td><span class=\"term\"><i><tt>Returns</tt></i>:</span></td><td>the "
                "value, or -1 in case of error</td></tr>\n</tbody></table></div>\n";
    }
    return html + "</td></tr></table></td></tr></table></td></tr></table></body></html>\n";
}

// A page of about Bytes bytes, as a whole manual in one file is: chapters
// with headings, paragraphs of prose with a little code and a link, code
// blocks, lists and now and then a table.
QByteArray LargePage(qsizetype Bytes)
{
    QByteArray html = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<title>Manual</title></head><body>\n";
    for (int s = 0; html.size() < Bytes; ++s) {
        const QByteArray n = QByteArray::number(s);
        html += "<h2 id=\"s" + n + "\">Section " + n + "</h2>\n";
        for (int p = 0; p < 4; ++p)
            html += "<p>The <code>option" + QByteArray::number(p) +
                    "</code> argument tells the call how the stream is read. When it is set, "
                    "the data is read as it comes, in chunks of the size the operating "
                    "system hands over, and each chunk is passed on to the listeners in the "
                    "order it arrived; see <a href=\"#s" +
                    n +
                    "\">the section on streams</a> for the details of each mode and the "
                    "limits that apply to them when the stream is closed early.</p>\n";
        html += "<pre><code>const stream = open('file.txt', { flags: 'r' });\n"
                "stream.on('data', (chunk) =&gt; console.log(chunk.length));\n</code></pre>\n";
        html += "<ul><li>flags: the mode the file is opened in</li><li>encoding: the "
                "encoding of the text read</li><li>start: where reading begins</li></ul>\n";
        if (s % 20 == 0) {
            html += "<table><tr><th>Name</th><th>Value</th><th>Meaning</th></tr>\n";
            for (int r = 0; r < 6; ++r)
                html += "<tr><td>F_" + QByteArray::number(r) + "</td><td>" +
                        QByteArray::number(r * 4) + "</td><td>a flag of the call</td></tr>\n";
            html += "</table>\n";
        }
    }
    return html + "</body></html>\n";
}

// The text of a short software licence, as programs carry it.
const QByteArray ShortLicence = "Copyright (c) 2016-2024 The Project Developers\n\n"
                                "Permission is hereby granted, free of charge, to any\n"
                                "person obtaining a copy of this software and associated\n"
                                "documentation files (the &#34;Software&#34;), to deal in the\n"
                                "Software without restriction, including without\n"
                                "limitation the rights to use, copy, modify, merge,\n"
                                "publish, distribute, sublicense, and/or sell copies of\n"
                                "the Software, and to permit persons to whom the Software\n"
                                "is furnished to do so, subject to the following\n"
                                "conditions:\n\n"
                                "The above copyright notice and this permission notice\n"
                                "shall be included in all copies or substantial portions\n"
                                "of the Software.\n\n"
                                "THE SOFTWARE IS PROVIDED &#34;AS IS&#34;, WITHOUT WARRANTY OF\n"
                                "ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED\n"
                                "TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A\n"
                                "PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT\n"
                                "SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY\n"
                                "CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION\n"
                                "OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR\n"
                                "IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER\n"
                                "DEALINGS IN THE SOFTWARE.\n";

// The text of a long licence (about 10 KB): numbered sections of indented
// lines under a centred title.
QByteArray LongLicence()
{
    QByteArray text = "                              Project License\n"
                      "                        Version 2.0, January 2004\n\n"
                      "   TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION\n\n";
    for (int section = 1; text.size() < 10000; ++section) {
        text += "   " + QByteArray::number(section) +
                ". Definitions and grants. Subject to the terms and conditions of\n";
        for (int line = 0; line < 9; ++line)
            text += "      this License, each Contributor hereby grants to You a perpetual,\n"
                    "      worldwide, non-exclusive, no-charge, royalty-free license to\n";
        text += "      reproduce the Work (&#34;the Work&#34;) in Source or Object form.\n\n";
    }
    return text + "   END OF TERMS AND CONDITIONS\n";
}

// A page of about Bytes bytes of software licences, as a program's list of
// the licences of its parts is: for each part its folder and licence in a
// few lines, and its notices, each a <details> holding a <pre> of the
// licence text (every other part with a long licence as well).
QByteArray LicencePage(qsizetype Bytes)
{
    const QByteArray longLicence = LongLicence();
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Licenses</title>"
                      "</head><body>\n<h1>Third-party software</h1>\n"
                      "<p>The following licenses cover the parts of this release:</p>\n";
    for (int part = 0; html.size() < Bytes; ++part) {
        const QByteArray n = QByteArray::number(part);
        html += "<div style=\"border:1px solid black; padding: 5px;\">\n<p><b>File/Directory:"
                "</b> <code>vendor/part-" +
                n +
                "</code></p>\n<p><b>License:</b> MIT OR Apache-2.0</p>\n"
                "<p><b>Copyright:</b> 2016-2024 The part-" +
                n + " Developers</p>\n<p><b>Notices:</b>\n";
        html += "<details><summary><code>LICENSE-MIT</code></summary><pre>\n" + ShortLicence +
                "</pre></details>\n";
        if (part % 2 == 0)
            html += "<details><summary><code>LICENSE-APACHE</code></summary><pre>\n" + longLicence +
                    "</pre></details>\n";
        html += "</p></div>\n";
    }
    return html + "</body></html>\n";
}

// A generated listing of source code of about Bytes bytes, as documentation
// tools make them: one <pre> whose every line starts with its number as a
// link to itself, the tokens of the code in spans of their kinds, coloured
// by the page's own style sheet.
QByteArray ListingPage(qsizetype Bytes)
{
    QByteArray html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>generated.rs</title>"
        "<style>.kw{color:#8959a8}.string{color:#718c00}.comment{color:#8e908c}"
        ".number{color:#f5871f}.attr{color:#c82829}</style></head><body>\n"
        "<div class=\"example-wrap\"><pre class=\"src rust\"><code>";
    const auto line = [&](int& Number, const QByteArray& Code) {
        const QByteArray n = QByteArray::number(++Number);
        html += "<a href=#" + n + " id=" + n + " data-nosnippet>" + n + "</a>" + Code + "\n";
    };
    int number = 0;
    for (int f = 0; html.size() < Bytes; ++f) {
        const QByteArray name = "vector_op_" + QByteArray::number(f);
        line(number, "<span class=\"comment\">/// Computes the lanes of `a` and `b` for " + name +
                         ".</span>");
        line(number, "<span class=\"attr\">#[inline]</span>");
        line(number, "<span class=\"attr\">#[target_feature(enable = <span class=\"string\">"
                     "\"neon\"</span>)]</span>");
        line(number, "<span class=\"kw\">pub unsafe fn </span>" + name +
                         "(a: int32x4_t, b: int32x4_t) -&gt; int32x4_t {");
        line(number, "    <span class=\"kw\">let </span>mask = simd_lt(a, b, <span "
                     "class=\"number\">0x" +
                         QByteArray::number(f % 4096, 16) + "</span>);");
        line(number, "    simd_select(mask, a, b)");
        line(number, "}");
        line(number, "");
    }
    return html + "</code></pre></div></body></html>\n";
}

QByteArray PageFrom(const char* Variable, const QByteArray& Made)
{
    const QString path = qEnvironmentVariable(Variable);
    if (path.isEmpty())
        return Made;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EQmError(QStringLiteral("cannot read ") + path);
    return file.readAll();
}

// The page as the document window opens it: the document the editor gets.
std::unique_ptr<TQmRichDocument> Open(const QByteArray& Bytes)
{
    return QmRVEBytesToDocument(Bytes, true);
}

// The opened page in the editor, laid out whole at its width.
std::unique_ptr<TQmRichEdit> Show(std::unique_ptr<TQmRichDocument> Doc)
{
    auto editor = std::make_unique<TQmRichEdit>();
    editor->SetDocument(std::move(Doc));
    editor->document()->documentLayout()->documentSize();
    return editor;
}

// Qt's own reader on the same text, laid out at the editor's width when
// Layout.
std::unique_ptr<QTextDocument> QtOnly(const QString& Html, bool Layout)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setHtml(Html);
    if (Layout) {
        doc->setTextWidth(TQmRichEdit::TextWidth);
        doc->documentLayout()->documentSize();
    }
    return doc;
}

// The processor time of this thread, in milliseconds: on a machine busy
// with other work it tells the cost of the work itself better than the
// clock on the wall does.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Lets the allocator take in the memory of a document just freed, so that
// the work measured next does not pay for it (the next large allocation
// would sort the hundreds of thousands of small pieces freed).
void ReleaseFreed()
{
    malloc_trim(0);
}

double MedianOf(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

// The page opened (and with Layout shown in the editor) against Qt's reader
// (and its layout), each the median of Rounds taken in turns, on the clock
// and in processor time. The documents are freed after the clock stops, on
// either side: opening a page frees the document opened before, not the
// one it opens.
void Measure(TQmBenchContext& Context, const char* Name, const QByteArray& Bytes, bool Layout,
             int Rounds)
{
    const QString html = QString::fromUtf8(Bytes);
    std::vector<double> program, qt, programCpu, qtCpu;
    const auto timed = [&](std::vector<double>& Wall, std::vector<double>& Cpu,
                           const std::function<void()>& Work) {
        const double cpu = ThreadCpuMs();
        Wall.push_back(Context.Time(Work));
        Cpu.push_back(ThreadCpuMs() - cpu);
    };
    for (int i = 0; i < Rounds; ++i) {
        std::unique_ptr<TQmRichDocument> doc;
        std::unique_ptr<TQmRichEdit> editor;
        timed(program, programCpu, [&] {
            doc = Open(Bytes);
            if (Layout)
                editor = Show(std::move(doc));
        });
        editor.reset();
        doc.reset();
        ReleaseFreed();
        std::unique_ptr<QTextDocument> plain;
        timed(qt, qtCpu, [&] { plain = QtOnly(html, Layout); });
        plain.reset();
        ReleaseFreed();
    }
    const double p = MedianOf(program);
    const double q = MedianOf(qt);
    const double pc = MedianOf(programCpu);
    const double qc = MedianOf(qtCpu);
    std::printf("%s: program_ms=%.0f qt_ms=%.0f (%.2fx; processor time %.0f against %.0f ms, "
                "%.2fx; %lld bytes)\n",
                Name, p, q, q > 0 ? p / q : 0.0, pc, qc, qc > 0 ? pc / qc : 0.0,
                static_cast<long long>(Bytes.size()));
    std::fflush(stdout);
}

// Where the time of opening a page goes: Qt's reader alone, the program's
// reading (Qt's reader and what the program does to its document), the
// editor taking the document and laying it out, and Qt's layout alone;
// medians of Rounds on the clock.
void Phases(TQmBenchContext& Context, const QByteArray& Bytes, int Rounds)
{
    const QString html = QString::fromUtf8(Bytes);
    std::vector<double> reader, reading, shown, laid;
    for (int i = 0; i < Rounds; ++i) {
        std::unique_ptr<QTextDocument> plainRead;
        reader.push_back(Context.Time([&] { plainRead = QtOnly(html, false); }));
        plainRead.reset();
        ReleaseFreed();
        std::unique_ptr<TQmRichDocument> read;
        reading.push_back(Context.Time([&] { read = Open(Bytes); }));
        read.reset();
        ReleaseFreed();
        auto doc = Open(Bytes);
        std::unique_ptr<TQmRichEdit> editor;
        shown.push_back(Context.Time([&] { editor = Show(std::move(doc)); }));
        editor.reset();
        ReleaseFreed();
        QTextDocument plain;
        plain.setHtml(html);
        laid.push_back(Context.Time([&] {
            plain.setTextWidth(TQmRichEdit::TextWidth);
            plain.documentLayout()->documentSize();
        }));
    }
    Context.Report(QStringLiteral("Qt's reader"), MedianOf(reader));
    Context.Report(QStringLiteral("the program's reading"), MedianOf(reading));
    Context.Report(QStringLiteral("the editor taking it, laid out"), MedianOf(shown));
    Context.Report(QStringLiteral("Qt's layout alone"), MedianOf(laid));
}

} // namespace

QM_BENCHMARK(html_phases)
{
    std::printf("  a page of many tables\n");
    Phases(Context, PageFrom("QM_BENCH_HTML_TABLES", ManyTablesPage(55)), 5);
    std::printf("  a large page\n");
    Phases(Context, PageFrom("QM_BENCH_HTML_LARGE", LargePage(8 * 1024 * 1024)), 3);
}

QM_BENCHMARK(html_many_tables)
{
    Measure(Context, "html_many_tables", PageFrom("QM_BENCH_HTML_TABLES", ManyTablesPage(55)), true,
            5);
}

QM_BENCHMARK(html_large)
{
    Measure(Context, "html_large", PageFrom("QM_BENCH_HTML_LARGE", LargePage(8 * 1024 * 1024)),
            false, 5);
}

// Pages of licence texts in <pre> blocks of 4 and 12 MB: the reading must
// grow with the page as Qt's reader does.
QM_BENCHMARK(html_licences)
{
    Measure(Context, "html_licences_4mb", LicencePage(4 * 1024 * 1024), false, 5);
    Measure(Context, "html_licences_12mb", LicencePage(12 * 1024 * 1024), false, 3);
}

// A generated listing of source code of about 8 MB.
QM_BENCHMARK(html_listing)
{
    Measure(Context, "html_listing",
            PageFrom("QM_BENCH_HTML_LISTING", ListingPage(8 * 1024 * 1024)), false, 5);
}
