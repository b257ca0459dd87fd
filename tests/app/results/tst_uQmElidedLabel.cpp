// Labels that never widen their layout and the row that shares a width among
// them: the minimum does not follow the text; a row short of room gives its
// widths by priority, first whole texts in their lines, then single lines;
// a cut text is whole in the tool tip, after the hint; hidden labels take no
// room.

#include "app/results/uQmElidedLabel.h"
#include "tests/support/QmTestSupport.h"

#include <QtTest>

namespace {

const QString Count = QStringLiteral("Назначено ответов: 2 из 2");
const QString Average =
    QStringLiteral("Среднее баллов: 1,5 [Низкий уровень: требуется помощь взрослого]");
const QString Sum = QStringLiteral("Сумма баллов: 3 [Средний уровень: умение формируется]");

// Three two-line labels in a row, as in the status line: the count first in
// priority, then the average and the sum sharing.
struct TStatusRow
{
    TStatusRow()
    {
        Row = new TQmElidedLabelRow(&Host);
        Row->setContentsMargins(0, 0, 0, 0);
        Row->setSpacing(Spacing);
        for (const QString& text : {Average, Sum, Count}) {
            auto* label = new TQmElidedLabel(2, &Host);
            label->setText(text);
            Row->addWidget(label);
            Labels << label;
        }
        Row->SetPriority(Labels[0], 1);
        Row->SetPriority(Labels[1], 1);
        Row->SetPriority(Labels[2], 0);
    }

    // Lays the row out in Width pixels.
    void LayOut(int Width)
    {
        Host.resize(Width, Row->sizeHint().height());
        Row->setGeometry(QRect(0, 0, Width, Row->sizeHint().height()));
    }

    int OneLine(const TQmElidedLabel* Label) const { return Label->sizeHint().width(); }

    static constexpr int Spacing = 12;
    QWidget Host;
    TQmElidedLabelRow* Row;
    QList<TQmElidedLabel*> Labels;
};

} // namespace

class TestElidedLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minimumIgnoresTheText();
    void widthsByPriority();
    void cutTextIsWholeInTheToolTip();
    void hiddenLabelsTakeNoRoom();
};

void TestElidedLabel::minimumIgnoresTheText()
{
    TStatusRow row;
    const QSize minimum = row.Row->minimumSize();
    row.Labels[0]->setText(Average + Average + Average);
    row.Labels[2]->setText(QStringLiteral("1"));
    QCOMPARE(row.Row->minimumSize(), minimum);
    // Two lines high, whatever the text.
    QCOMPARE(row.Labels[0]->sizeHint().height(), row.Labels[2]->sizeHint().height());
    QVERIFY(row.Labels[0]->sizeHint().height() >= 2 * row.Labels[0]->fontMetrics().lineSpacing());
}

void TestElidedLabel::widthsByPriority()
{
    TStatusRow row;
    const auto [average, sum, count] = std::tuple(row.Labels[0], row.Labels[1], row.Labels[2]);
    const int gaps = 2 * TStatusRow::Spacing;

    // Room for every text on one line: each gets it.
    row.LayOut(row.OneLine(average) + row.OneLine(sum) + row.OneLine(count) + gaps);
    for (const TQmElidedLabel* label : row.Labels) {
        QVERIFY(!label->IsCut());
        QCOMPARE(label->ShownLines().size(), 1);
    }

    // Short of that: the count stays on one line, the grades wrap, none is cut.
    const int twoLines = average->WholeTextWidth() + sum->WholeTextWidth();
    row.LayOut(twoLines + row.OneLine(count) + gaps + 10);
    QCOMPARE(count->ShownLines(), QStringList{Count});
    QVERIFY(!average->IsCut());
    QVERIFY(!sum->IsCut());
    QCOMPARE(average->ShownLines().size(), 2);

    // Shorter still: the count whole in its two lines, the grades cut.
    row.LayOut(count->WholeTextWidth() + gaps + 200);
    QVERIFY(!count->IsCut());
    QVERIFY(average->IsCut());
    QVERIFY(sum->IsCut());
    // Everything lies within the row, side by side.
    QVERIFY(average->geometry().right() < sum->geometry().left());
    QVERIFY(sum->geometry().right() < count->geometry().left());
    QVERIFY(count->geometry().right() < row.Host.width());
}

void TestElidedLabel::cutTextIsWholeInTheToolTip()
{
    TQmElidedLabel label(1);
    label.SetHint(QStringLiteral("Раздел"));
    label.setText(QStringLiteral(" | Социально-личностное развитие"));
    label.resize(label.sizeHint());
    QVERIFY(!label.IsCut());
    QCOMPARE(label.ShownLines(), QStringList{label.text()});
    label.grab();
    QCOMPARE(label.toolTip(), QStringLiteral("Раздел"));

    label.resize(label.minimumSizeHint());
    QVERIFY(label.IsCut());
    const QStringList lines = label.ShownLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].endsWith(QChar(0x2026)));
    // Painting brings the tool tip up to date, without the separator.
    label.grab();
    QCOMPARE(label.toolTip(), QStringLiteral("Раздел: Социально-личностное развитие"));
}

void TestElidedLabel::hiddenLabelsTakeNoRoom()
{
    TStatusRow row;
    row.Labels[0]->hide();
    row.Labels[1]->hide();
    row.Host.show();
    const int width = row.OneLine(row.Labels[2]) + 40;
    row.LayOut(width);
    QVERIFY(!row.Labels[2]->IsCut());
    QCOMPARE(row.Labels[2]->geometry().left(), 0);
    // No spacing, no width for the hidden ones.
    QVERIFY(row.Row->sizeHint().width() < row.OneLine(row.Labels[2]) + TStatusRow::Spacing);
}

QM_TEST_MAIN(TestElidedLabel)
#include "tst_uQmElidedLabel.moc"
