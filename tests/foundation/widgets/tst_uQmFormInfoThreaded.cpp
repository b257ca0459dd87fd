// The wait window: painted when Show returns, its time line repainted by the
// pump no more often than its interval, one window at a time, hidden on every
// way out.

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "tests/support/QmTestSupport.h"

#include <QFontMetrics>
#include <QImage>

namespace {

const QString Caption = QStringLiteral("Информация");

// Scans every top-level widget by object name and visibility rather than asking QmFormInfo, so a
// second or leftover wait window would also be counted.
QList<QWidget*> VisibleWaitWindows()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("QM_FORM_INFO_THREADED") && w->isVisible())
            found.append(w);
    return found;
}

// Rows of Image (between Top and Bottom) holding a pixel that Matches.
template <class TMatch> QList<int> InkRows(const QImage& Image, int Top, int Bottom, TMatch Matches)
{
    QList<int> rows;
    // Top is inclusive and Bottom exclusive, and both are clamped to the image, so Top = height -
    // 20 and Bottom = height on a 150-pixel image scans rows 130 to 149; an empty result means no
    // matching pixel in that band.
    for (int y = qMax(0, Top); y < qMin(Image.height(), Bottom); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Matches(Image.pixel(x, y))) {
                rows.append(y);
                // One match is enough to mark a row, so each row appears at most once.
                break;
            }
    return rows;
}

// Grey below 100 counts as message ink.
bool IsDark(QRgb Pixel)
{
    return qGray(Pixel) < 100;
}

// Grey above 235 counts as the time line's white ink.
bool IsWhite(QRgb Pixel)
{
    return qGray(Pixel) > 235;
}

} // namespace

class TestQmFormInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test so that a window left open by one test cannot change what the next one
    // sees; Hide with no window open is allowed.
    void cleanup() { QmFormInfo().Hide(); }

    void ShowPaintsAtOnce_data()
    {
        QTest::addColumn<bool>("showTime");
        QTest::newRow("message only") << false;
        QTest::newRow("with elapsed time") << true;
    }

    void ShowPaintsAtOnce()
    {
        QFETCH(bool, showTime);
        QmFormInfo().Show(Caption, QStringLiteral("Пожалуйста, подождите..."), showTime);
        TQmFormInfoWindow* window = QmFormInfo().Window();
        QVERIFY(window);
        // On the screen and painted before any event loop ran.
        QVERIFY(window->isVisible());
        // Checked straight after Show, with no event loop run, so Show itself must have painted
        // the window.
        QVERIFY(window->Painted());
        QCOMPARE(window->windowTitle(), Caption);
        QCOMPARE(window->size(), QSize(300, 150));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // The painted time line carries this prefix when the elapsed time is asked for, and is
        // otherwise not drawn with it.
        QCOMPARE(window->PaintedTimeLine().startsWith(QStringLiteral(" Прошло времени: ")),
                 showTime);

        const QImage image = window->grab().toImage();
        // The message must leave dark ink somewhere in rows 10 to 39.
        QVERIFY(!InkRows(image, 10, 40, IsDark).isEmpty());
        // The time line is the only white ink, in the bottom 20 pixels.
        QCOMPARE(!InkRows(image, image.height() - 20, image.height(), IsWhite).isEmpty(), showTime);
        QVERIFY(InkRows(image, 0, image.height() - 20, IsWhite).isEmpty());

        // The user cannot close it.
        window->close();
        // Closing the window does not hide it.
        QVERIFY(window->isVisible());
    }

    void PumpRepaintsNoMoreOftenThanTheInterval()
    {
        QmFormInfo().Show(Caption, QStringLiteral("Загрузка"), true);
        TQmFormInfoWindow* window = QmFormInfo().Window();
        QVERIFY(window);
        QCOMPARE(window->Interval, 300);

        int paints = window->PaintCount();
        // A 60-second interval cannot have passed since Show, so this pump must not repaint.
        window->Interval = 60000;
        QmFormInfo().Pump();
        QCOMPARE(window->PaintCount(), paints);

        // Repainted by the pump itself, with no event loop running.
        window->Interval = 0;
        QmFormInfo().Pump();
        QCOMPARE(window->PaintCount(), paints + 1);

        // A long operation shows how far it got.
        QmFormInfo().Pump(QStringLiteral("Вставлено: 120"));
        QCOMPARE(window->Text(), QStringLiteral("Вставлено: 120"));
        // The new text is stored and the count rises by one more.
        QCOMPARE(window->PaintCount(), paints + 2);

        // The time line counts up from one repaint to the next.
        const QString first = window->PaintedTimeLine();
        // QTRY_VERIFY re-evaluates the comma expression on each retry, pumping before every
        // comparison until the elapsed time shown has moved on.
        QTRY_VERIFY((QmFormInfo().Pump(), window->PaintedTimeLine() != first));
    }

    void OneWindowAtATime()
    {
        QmFormInfo().Show(Caption, QStringLiteral("Первое"), false);
        // The second Show replaces the first window rather than opening a second one; the title
        // and text come from the second call.
        QmFormInfo().Show(QStringLiteral("Второе окно"), QStringLiteral("Второе"), false);
        const QList<QWidget*> shown = VisibleWaitWindows();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->windowTitle(), QStringLiteral("Второе окно"));
        QCOMPARE(QmFormInfo().Window()->Text(), QStringLiteral("Второе"));

        QmFormInfo().Hide();
        QVERIFY(VisibleWaitWindows().isEmpty());
        QVERIFY(!QmFormInfo().Window());
        // Hide and Pump with no window open must not fail, and Pump must not create a window.
        QmFormInfo().Hide(); // nothing to hide
        QmFormInfo().Pump();
        QVERIFY(!QmFormInfo().Window());
    }

    void LongMessageWraps()
    {
        const QString text =
            QStringLiteral("Копирование в буфер обмена всех заданий и ответов выбранного качества. "
                           "Пожалуйста, подождите...");
        QmFormInfo().Show(Caption, text, false);
        TQmFormInfoWindow* window = QmFormInfo().Window();
        QVERIFY(window);
        // The text is more than two window widths long, so it cannot fit on fewer than three
        // lines.
        QVERIFY(QFontMetrics(window->font()).horizontalAdvance(text) > 2 * window->width());
        const QImage image = window->grab().toImage();
        const QList<int> rows = InkRows(image, 0, image.height(), IsDark);
        QVERIFY(!rows.isEmpty());
        // Three lines at least, all below the top margin.
        QVERIFY(rows.first() >= 10);
        // A spread of more than two font heights between the first and last dark rows means at
        // least three lines were drawn.
        QVERIFY(rows.last() - rows.first() > 2 * QFontMetrics(window->font()).height());
    }

    void GuardHidesOnEveryWayOut()
    {
        {
            TQmFormInfoGuard guard(Caption, QStringLiteral("Генерация документа"), true);
            QCOMPARE(VisibleWaitWindows().size(), 1);
        }
        // Leaving the scope normally hides the window.
        QVERIFY(VisibleWaitWindows().isEmpty());

        bool thrown = false;
        try {
            TQmFormInfoGuard guard(Caption, QStringLiteral("Вставка из буфера обмена"), true);
            QCOMPARE(VisibleWaitWindows().size(), 1);
            throw EQmError(QStringLiteral("сбой"));
        } catch (const EQmError&) {
            thrown = true;
        }
        QVERIFY(thrown);
        // Unwinding from the exception hides it too.
        QVERIFY(VisibleWaitWindows().isEmpty());
    }

    void EndOfProgramHidesTheWindow()
    {
        QmFormInfo().Show(Caption, QStringLiteral("Расчет статистики"), true);
        QCOMPARE(VisibleWaitWindows().size(), 1);
        // After this, no window is left on screen and QmFormInfo has no window.
        FinalizeQmFormInfo();
        QVERIFY(VisibleWaitWindows().isEmpty());
        QVERIFY(!QmFormInfo().Window());
    }
};

QM_TEST_MAIN(TestQmFormInfo)
#include "tst_uQmFormInfoThreaded.moc"
