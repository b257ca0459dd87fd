// Control helpers: font picker, enabling, placement, drop-down width, actions.

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "tests/support/QmTestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

namespace {

// The box around every pixel of Image that differs from its top-left pixel.
QRect InkBounds(const QImage& Image)
{
    // The top-left pixel is taken as the background, so the caller must leave that corner
    // unpainted.
    const QRgb background = Image.pixel(0, 0);
    QRect ink;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

class TestQmControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void RectanglesAndPlacement()
    {
        const QRect rect(100, 50, 400, 300);
        QCOMPARE(RectWidth(rect), 400);
        QCOMPARE(RectHeight(rect), 300);
        // QRect(10, 10, -30, -20) has width() -30, but RectWidth gives 30 and RectHeight gives 20.
        QCOMPARE(RectWidth(QRect(10, 10, -30, -20)), 30);
        QCOMPARE(RectHeight(QRect(10, 10, -30, -20)), 20);
        QCOMPARE(RectWidth(EmptyRect()), 0);
        QCOMPARE(EmptyRect().topLeft(), QPoint(0, 0));

        QWidget parent;
        QWidget child(&parent);
        SetBoundsFromRect(&child, rect);
        QCOMPARE(child.geometry(), rect);
        // 100 + 400 = 500, the pixel just past the control, not QRect::right(), which would be
        // 499.
        QCOMPARE(ControlRight(&child), 500);

        child.resize(101, 50);
        CenterInRect(&child, rect);
        // Centred in a rectangle of Rect's size at 0,0; the size stays.
        QCOMPARE(child.pos(), QPoint(149, 125));
        QCOMPARE(child.size(), QSize(101, 50));
    }

    void EnablingWithColour()
    {
        QLineEdit edit;
        SetEnabledColor(&edit, false, Qt::white, Qt::lightGray);
        QVERIFY(!edit.isEnabled());
        // The disabled colour goes into the Disabled group of the Base role.
        QCOMPARE(edit.palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::lightGray));
        SetEnabledColor(&edit, true, Qt::white, Qt::lightGray);
        QVERIFY(edit.isEnabled());
        // The enabled colour is read back from the Active group.
        QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));

        QAction action;
        SetActionEnabled(&action, false, false);
        QVERIFY(!action.isEnabled());
        // With the last argument false, a disabled action stays visible; with true it is also
        // hidden, and enabling it shows it again.
        QVERIFY(action.isVisible());
        SetActionEnabled(&action, false, true);
        QVERIFY(!action.isVisible());
        SetActionEnabled(&action, true, true);
        QVERIFY(action.isEnabled() && action.isVisible());
    }

    void FindActionByNameIgnoresCase()
    {
        QAction first;
        first.setObjectName(QStringLiteral("actQuestAdd"));
        QAction second;
        second.setObjectName(QStringLiteral("ACTQUESTADD"));
        QAction other;
        other.setObjectName(QStringLiteral("actHelp"));
        // Two actions differ only in case, and the lookup ignores case, so the result depends on
        // list order: first comes before second and is the one returned.
        const QList<QAction*> list = {&other, &first, &second};

        QCOMPARE(FindActionByName(QStringLiteral("actquestadd"), list), &first);
        QCOMPARE(FindActionByName(QStringLiteral("actHelp"), list), &other);
        QCOMPARE(FindActionByName(QStringLiteral("actQuestDel"), list), nullptr);
        // An empty name matches nothing.
        QCOMPARE(FindActionByName(QString(), list), nullptr);
    }

    void AdjustDropDownWidth_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<QString>("expected"); // "combo", "min", "max" or "text"
        const QString longText = QStringLiteral("По ширине страницы, очень длинный пункт списка");
        // With no items, the combo's 120 stands even though the maximum is 50.
        QTest::newRow("empty combo: its width even above the maximum")
            << QStringList() << 10 << 50 << QStringLiteral("combo");
        // A minimum of 300 wider than the combo's 120 wins.
        QTest::newRow("empty combo: the minimum when wider")
            << QStringList() << 300 << 50 << QStringLiteral("min");
        QTest::newRow("short items keep the combo's width")
            << QStringList{QStringLiteral("10%")} << 10 << 1900 << QStringLiteral("combo");
        QTest::newRow("a long item widens the list")
            << QStringList{QStringLiteral("10%"), longText} << 10 << 1900 << QStringLiteral("text");
        QTest::newRow("at most the maximum")
            << QStringList{longText} << 10 << 130 << QStringLiteral("max");
    }
    void AdjustDropDownWidth()
    {
        QFETCH(QStringList, items);
        QFETCH(int, minWidth);
        QFETCH(int, maxWidth);
        QFETCH(QString, expected);
        QComboBox combo;
        // Fixes the combo at 120 so that the "combo" rows have a known width to compare against.
        combo.resize(120, combo.height());
        combo.addItems(items);

        // The global qualifier picks the helper over this test slot of the same name.
        const int width = ::AdjustDropDownWidth(&combo, minWidth, maxWidth);
        // The width returned is also the one set as the list view's minimum.
        QCOMPARE(combo.view()->minimumWidth(), width);
        if (expected == QLatin1String("combo")) {
            QCOMPARE(width, 120);
        } else if (expected == QLatin1String("min")) {
            QCOMPARE(width, minWidth);
        } else if (expected == QLatin1String("max")) {
            QCOMPARE(width, maxWidth);
        } else {
            const int text = QFontMetrics(combo.font()).horizontalAdvance(items.last());
            // For the long item, the width must exceed the text advance by at least one pixel and
            // by no more than the font's point size.
            QVERIFY2(width > text && width <= text + combo.font().pointSize(),
                     qPrintable(QString::number(width) + QLatin1Char('/') + QString::number(text)));
        }
    }

    void FontPickerDrawsNamesInTheirFont()
    {
        QComboBox combo;
        combo.addItem(QStringLiteral("старый пункт"));
        // This call sets the controller's FontSize to 20 and the view's minimum width to 333, and
        // replaces the old item with one entry per installed font family, in QFontDatabase order.
        SetupFontCombo(&combo, 333, 20);
        QCOMPARE(VCLController().FontSize, 20);
        QCOMPARE(combo.view()->minimumWidth(), 333);
        QCOMPARE(combo.count(), QFontDatabase::families().size());
        QVERIFY(combo.count() > 0);
        QCOMPARE(combo.itemText(0), QFontDatabase::families().first());

        QAbstractItemDelegate* delegate = combo.itemDelegate();
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, TQmVCLController::ItemHeight);
        option.palette = combo.palette();
        // The delegate reports a row height of 28, whatever option it is given.
        QCOMPARE(delegate->sizeHint(option, combo.model()->index(0, 0)).height(), 28);

        // A name is drawn two pixels from the left, larger at a larger size.
        QStandardItemModel model;
        // A separate model holds a family name for the delegate to draw; the combo's own items are
        // not used.
        model.appendRow(new QStandardItem(QStringLiteral("DejaVu Sans")));
        const QModelIndex index = model.index(0, 0);
        auto render = [&](int Size) {
            // The lambda sets FontSize just before painting, so the size the delegate uses is the
            // one read at paint time.
            VCLController().FontSize = Size;
            QImage image(300, TQmVCLController::ItemHeight, QImage::Format_RGB32);
            // The image is filled with the palette's base colour, so InkBounds takes that colour
            // as the background.
            image.fill(option.palette.base().color());
            QPainter painter(&image);
            delegate->paint(&painter, option, index);
            painter.end();
            return InkBounds(image);
        };
        const QRect small = render(8);
        const QRect large = render(16);
        QVERIFY(!small.isEmpty());
        // The text starts no further left than TextIndent and no further right than 4 pixels.
        QVERIFY2(small.left() >= TQmVCLController::TextIndent && small.left() <= 4,
                 qPrintable(QString::number(small.left())));
        QVERIFY(large.height() > small.height());
        QVERIFY(large.width() > small.width());
        QCOMPARE(VCLController().ItemFont(QStringLiteral("DejaVu Serif")).family(),
                 QStringLiteral("DejaVu Serif"));
        // ItemFont uses the family it is given and the current FontSize, which the last render
        // left at 16.
        QCOMPARE(VCLController().ItemFont(QStringLiteral("DejaVu Serif")).pointSize(), 16);
    }
};

QM_TEST_MAIN(TestQmControls)
#include "tst_uQmGlobalsControls.moc"
