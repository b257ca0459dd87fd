// The wait window's clock during long operations: for each operation, run as
// its action runs it, the longest time the window went without a chance to
// repaint (its interval set to 0, so that every chance repaints), and the
// longest time between two repaints at the window's own interval (300 ms).
// Either is counted from the window's first paint to its hiding. The
// operations: a paste of 3,000 children into a group (the profiles tab), the
// reports of the report table on the report fixture with levels under a
// parent and every option on, and the realistic report of the preview bench
// saved as its action saves a generated document.
//
// Prints e.g. "wait_window: paste_children_gap_ms=12.0 ..." last. The times
// of the work with and without the wait window show what the steps cost.

#include "app/profiles/ufProfiles.h"
#include "bench/QmBench.h"
#include "bench/QmReportFixture.h"
#include "bench/bench_preview.h"
#include "foundation/uDBObjectsImport.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/QmError.h"
#include "platform/firebird/QmFirebird.h"
#include "platform/tree/QmTreeView.h"
#include "reports/uQmDocumentPresenter.h"
#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

// Watches every wait window: the time of each paint and of its hiding.
class TPaintClock : public QObject
{
public:
    explicit TPaintClock(int Interval) : m_interval(Interval)
    {
        qApp->installEventFilter(this);
        m_clock.start();
    }
    ~TPaintClock() override { qApp->removeEventFilter(this); }

    // The longest time between two paints, or between the last paint and
    // the hiding, of any wait window seen; the number of paints.
    double LongestGap() const { return m_longest; }
    int Paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* window = qobject_cast<TQmFormInfoWindow*>(Watched);
        if (!window)
            return false;
        switch (Event->type()) {
        case QEvent::Show:
            window->Interval = m_interval;
            m_last = -1;
            break;
        case QEvent::Paint:
        case QEvent::Hide: {
            const double now = m_clock.nsecsElapsed() / 1e6;
            if (m_last >= 0)
                m_longest = std::max(m_longest, now - m_last);
            m_last = Event->type() == QEvent::Paint ? now : -1;
            if (Event->type() == QEvent::Paint)
                ++m_paints;
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    int m_interval;
    QElapsedTimer m_clock;
    double m_last = -1;
    double m_longest = 0;
    int m_paints = 0;
};

// Answers every box with its default button at once.
class TQuietPresenter : public TQmMessagePresenter
{
public:
    int Present(QMessageBox& /*Box*/, TQmDialog* /*Dialog*/) override { return mrOk; }
};

struct TGaps
{
    double Chance = 0;  // interval 0: the longest time without a chance to repaint
    double Repaint = 0; // the window's own interval: the longest time between paints
    double Ms = 0;      // the work under the wait window, at the window's own interval
    double BareMs = 0;  // the same work without a wait window
};

// Each round: Before, then Operation with the window's interval 0 and with
// its own; Before, then Timed (the work under the wait window, by default
// Operation) and Bare (the same work without one) for the times. The gaps are
// the largest of all rounds, the times the best.
TGaps Measure(int Rounds, const std::function<void()>& Before,
              const std::function<void()>& Operation, const std::function<void()>& Bare,
              const std::function<void()>& Timed = {})
{
    TGaps gaps;
    gaps.Ms = gaps.BareMs = std::numeric_limits<double>::max();
    const auto time = [](const std::function<void()>& Work) {
        QElapsedTimer timer;
        timer.start();
        Work();
        return timer.nsecsElapsed() / 1e6;
    };
    for (int round = 0; round < Rounds; ++round) {
        for (const int interval : {0, 300}) {
            Before();
            TPaintClock clock(interval);
            Operation();
            double& gap = interval == 0 ? gaps.Chance : gaps.Repaint;
            gap = std::max(gap, clock.LongestGap());
        }
        Before();
        gaps.BareMs = std::min(gaps.BareMs, time(Bare));
        Before();
        gaps.Ms = std::min(gaps.Ms, time(Timed ? Timed : Operation));
    }
    return gaps;
}

void Print(QString& Line, const QString& Key, const QString& Label, const TGaps& Gaps)
{
    std::printf("  %-36s no chance to repaint for %5.1f ms at most, repainted %5.1f ms apart at "
                "most; %7.1f ms (%7.1f ms without a wait window)\n",
                qPrintable(Label), Gaps.Chance, Gaps.Repaint, Gaps.Ms, Gaps.BareMs);
    std::fflush(stdout);
    Line += QStringLiteral(" %1_gap_ms=%2 %1_repaint_ms=%3")
                .arg(Key)
                .arg(Gaps.Chance, 0, 'f', 1)
                .arg(Gaps.Repaint, 0, 'f', 1);
}

// A group of its own, empty, for the children pasted.
void AddGroup(int Id)
{
    TFbTransaction t(DefaultDatabase);
    TFbQuery q(&t);
    q.SetSQL(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (:id, 'Группа')"));
    q.ParamByName(QStringLiteral("id")).SetAsInteger(Id);
    q.ExecSQL();
    t.Commit();
}

// A copied group of Count children, as the profiles tab copies one.
QString ChildrenText(int Count)
{
    TQmGroup source;
    source.SetAsInteger(KeyId, 1000000);
    source.SetAsString(KeyTitle, QStringLiteral("Старшая группа"));
    for (int i = 0; i < Count; ++i) {
        auto child = std::make_unique<TQmProfile>();
        child->SetAsInteger(KeyId, 1000000 + i);
        child->SetAsString(KeyLastName, QStringLiteral("Фамилия %1").arg(i));
        child->SetAsString(KeyFirstName, QStringLiteral("Имя"));
        child->SetAsString(KeyBorn, QStringLiteral("01.02.2019"));
        source.Profiles.Add(std::move(child));
    }
    return SClipboardGroup + ClipboardLineEnd + source.GetClipboardText(true);
}

} // namespace

QM_BENCHMARK(wait_window)
{
    TQuietPresenter boxes;
    TQmMessagePresenter* const previousBoxes = SetQmMessagePresenter(&boxes);
    const TQmDocumentPresenter previousDocuments = SetQmDocumentPresenter([](TQmMemoryStream&) {});
    const auto restore = qScopeGuard([&] {
        SetQmDocumentPresenter(previousDocuments);
        SetQmMessagePresenter(previousBoxes);
    });
    QString line;

    {
        TQmBenchDatabase database(Context.NewDatabase());
        constexpr int kChildren = 3000;
        int group = 0;
        TfProfiles view;
        view.resize(1024, 700);
        const QString text = ChildrenText(kChildren);
        const QString waitText =
            QStringLiteral("Вставка из буфера обмена. Пожалуйста, подождите...");
        const TGaps gaps = Measure(
            Context.Rounds,
            [&] {
                AddGroup(++group);
                view.Groups.Clear();
                ClearTree(view.vstGroup);
                view.LoadForm();
                SelectNode(
                    view.vstGroup,
                    FindNode(view.vstGroup, view.Groups.FindByValue(KeyId, QString::number(group))),
                    false, true);
                QGuiApplication::clipboard()->setText(text);
            },
            [&] { view.DoObjectFromClipboardExecute(false); },
            [&] { TDBImportCmd::Import(text, group, false); },
            [&] {
                const TQmFormInfoGuard wait(QStringLiteral("Информация"), waitText, true);
                TDBImportCmd::Import(text, group, false, [](int) { QmFormInfo().Pump(); });
            });
        Print(line, QStringLiteral("paste_children"),
              QStringLiteral("paste of %1 children").arg(kChildren), gaps);
    }

    {
        TQmBenchDatabase database(Context.NewDatabase());
        TQmReportShape shape;
        shape.LevelsUnderParent = true;
        TQmReportFixture fixture(shape);
        fixture.Build();
        const TQmBenchReportOptions options(true);
        for (const TRVReport& report : RVReports()) {
            if (!report.Generator)
                continue;
            std::unique_ptr<TRVGenerator> generator;
            const TGaps gaps = Measure(
                Context.Rounds,
                [&] {
                    fixture.Read();
                    generator = report.Generator(fixture.Inputs());
                },
                [&] {
                    PresentGeneratedDocument(*generator, [&] { return generator->Generate(); });
                },
                [&] {
                    TQmMemoryStream stream;
                    if (generator->Generate())
                        generator->SaveToStream(stream);
                });
            Print(line, report.ActionName, report.ActionName, gaps);
        }
    }

    {
        std::unique_ptr<TRVGenerator> generator;
        const TGaps gaps = Measure(
            Context.Rounds, [&] { generator = QmBenchRealisticGenerator(); },
            [&] { PresentGeneratedDocument(*generator, [&] { return generator->Generate(); }); },
            [&] {
                TQmMemoryStream stream;
                if (generator->Generate())
                    generator->SaveToStream(stream);
            });
        Print(line, QStringLiteral("realistic"), QStringLiteral("the realistic report"), gaps);
    }

    std::printf("wait_window:%s\n", qPrintable(line));
}
