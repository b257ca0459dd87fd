// The ruler over the editor: markers of the current paragraph, dragging them,
// tab stops added by a click and taken off by a drag, the columns of a table
// cell; tab stops kept by the document stream.

#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichTable.h"
#include "platform/richtext/QmRuler.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/support/QmTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextTable>
#include <QVBoxLayout>

namespace {

// An editor with the ruler above it, shown.
struct TRuledEditor
{
    explicit TRuledEditor(const QByteArray& Bytes)
    {
        auto* layout = new QVBoxLayout(&Window);
        Ruler = new TQmRuler(&Window);
        layout->addWidget(Ruler);
        Editor = QmEditorOn(Bytes).release();
        Editor->setParent(&Window);
        layout->addWidget(Editor);
        Window.resize(1000, 500);
        Window.show();
        Shown = QTest::qWaitForWindowExposed(&Window);
        Ruler->SetEditor(Editor);
    }
    QWidget Window;
    TQmRuler* Ruler = nullptr;
    TQmRichEdit* Editor = nullptr;
    bool Shown = false;
};

// Drags on the ruler from From to To (ruler coordinates).
void Drag(TQmRuler* Ruler, const QPoint& From, const QPoint& To)
{
    QTest::mousePress(Ruler, Qt::LeftButton, Qt::NoModifier, From);
    QTest::mouseMove(Ruler, (From + To) / 2);
    QTest::mouseMove(Ruler, To);
    QTest::mouseRelease(Ruler, Qt::LeftButton, Qt::NoModifier, To);
}

int Bottom(const TQmRuler* Ruler)
{
    return Ruler->height() - 3;
}

const int Cm = qRound(QmPixelsPerCm);

} // namespace

class TestRuler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void IndentMarkersMoveTheSelectedParagraphs()
    {
        TRuledEditor e(QmParagraphsStream(
            {QStringLiteral("Первый абзац"), QStringLiteral("Второй"), QStringLiteral("Третий")}));
        QVERIFY(e.Shown);
        QTextDocument* doc = e.Editor->document();
        // The first two paragraphs selected.
        QTextCursor selection(doc);
        selection.setPosition(doc->begin().next().position() + 2, QTextCursor::KeepAnchor);
        e.Editor->setTextCursor(selection);
        const TQmRuler::TState s = e.Ruler->State();
        QCOMPARE(s.LeftIndent, 0.0);
        QVERIFY2(s.AreaWidth > 700 && s.AreaWidth <= TQmRichEdit::TextWidth,
                 qPrintable(QString::number(s.AreaWidth)));
        const int left = e.Ruler->XOfDocument(s.AreaLeft);
        // The left indent by 1 cm: both paragraphs, one undo step.
        Drag(e.Ruler, QPoint(left, Bottom(e.Ruler)), QPoint(left + Cm, Bottom(e.Ruler)));
        QCOMPARE(doc->begin().blockFormat().leftMargin(), double(Cm));
        QCOMPARE(doc->begin().next().blockFormat().leftMargin(), double(Cm));
        QCOMPARE(doc->begin().next().next().blockFormat().leftMargin(), 0.0);
        QCOMPARE(e.Ruler->State().LeftIndent, double(Cm));
        // The first line 1 cm further in (relative to the left indent).
        Drag(e.Ruler, QPoint(left + Cm, 2), QPoint(left + 2 * Cm, 2));
        QCOMPARE(doc->begin().blockFormat().textIndent(), double(Cm));
        // The right indent 2 cm in from the right edge.
        const int right = e.Ruler->XOfDocument(s.AreaLeft + s.AreaWidth);
        Drag(e.Ruler, QPoint(right, Bottom(e.Ruler)), QPoint(right - 2 * Cm, Bottom(e.Ruler)));
        QCOMPARE(doc->begin().blockFormat().rightMargin(), double(2 * Cm));
        doc->undo();
        QCOMPARE(doc->begin().blockFormat().rightMargin(), 0.0);
        QCOMPARE(doc->begin().next().blockFormat().textIndent(), double(Cm));
        doc->undo();
        doc->undo();
        QCOMPARE(doc->begin().next().blockFormat().leftMargin(), 0.0);
    }

    void TabsAddedByAClickAndDraggedOff()
    {
        TRuledEditor e(QmParagraphsStream({QStringLiteral("Имя\tВозраст")}));
        QVERIFY(e.Shown);
        QTextDocument* doc = e.Editor->document();
        const TQmRuler::TState s = e.Ruler->State();
        const int left = e.Ruler->XOfDocument(s.AreaLeft);
        const int y = e.Ruler->height() - 10;
        QTest::mouseClick(e.Ruler, Qt::LeftButton, Qt::NoModifier, QPoint(left + 5 * Cm, y));
        QTest::mouseClick(e.Ruler, Qt::LeftButton, Qt::NoModifier, QPoint(left + 3 * Cm, y));
        const QList<QTextOption::Tab> tabs = doc->begin().blockFormat().tabPositions();
        QCOMPARE(tabs.size(), 2);
        QCOMPARE(tabs.at(0).position, double(3 * Cm));
        QCOMPARE(tabs.at(1).position, double(5 * Cm));
        QCOMPARE(tabs.at(0).type, QTextOption::LeftTab);
        // The text after the tab stands at the stop.
        QTextCursor after(doc);
        after.setPosition(4);
        QCOMPARE(e.Editor->cursorRect(after).x() - e.Editor->cursorRect(QTextCursor(doc)).x(),
                 3 * Cm);
        // Dragging a tab along moves it; dragging it off the ruler removes it.
        Drag(e.Ruler, QPoint(left + 5 * Cm, y), QPoint(left + 6 * Cm, y));
        QCOMPARE(doc->begin().blockFormat().tabPositions().at(1).position, double(6 * Cm));
        Drag(e.Ruler, QPoint(left + 3 * Cm, y), QPoint(left + 3 * Cm, e.Ruler->height() + 40));
        QCOMPARE(doc->begin().blockFormat().tabPositions().size(), 1);
        QCOMPARE(e.Ruler->State().Tabs.size(), 1);
        // The tab stops survive a save and a load.
        TQmRichDocument loaded;
        loaded.LoadFromStream(e.Editor->SaveStream());
        const QList<QTextOption::Tab> kept = loaded.Document().begin().blockFormat().tabPositions();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).position, double(6 * Cm));
    }

    void TabKindsKeptByTheStream()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("а\tб\tв"));
        QTextBlockFormat format;
        format.setTabPositions({QTextOption::Tab(40, QTextOption::LeftTab),
                                QTextOption::Tab(200.5, QTextOption::CenterTab),
                                QTextOption::Tab(400, QTextOption::RightTab)});
        cursor.setBlockFormat(format);
        QTextDocument loaded;
        QVERIFY(QmRichLoadDocument(loaded, QmRichSaveDocument(doc)));
        QCOMPARE(loaded.begin().blockFormat().tabPositions(), format.tabPositions());
        // A paragraph without tab stops reads without any, as before.
        QTextDocument plain;
        QTextCursor(&plain).insertText(QStringLiteral("абзац"));
        QTextDocument plainLoaded;
        QVERIFY(QmRichLoadDocument(plainLoaded, QmRichSaveDocument(plain)));
        QVERIFY(!plainLoaded.begin().blockFormat().hasProperty(QTextFormat::TabPositions));
    }

    void ColumnsOfACell()
    {
        TQmRichDocument source;
        source.AddParagraph(QStringLiteral("До"), 0, 0);
        TQmRichTable& table = source.CreateTable(2, 3);
        for (int c = 0; c < 3; ++c)
            table.AddCellParagraph(0, c,
                                   QStringLiteral("Ячейка с длинным текстом, который занимает "
                                                  "всю ширину своей колонки"),
                                   0, 0);
        source.MoveCaretToEnd();
        source.InsertTable(table);
        TRuledEditor e(source.SaveToStream());
        QVERIFY(e.Shown);
        QTextDocument* doc = e.Editor->document();
        auto* qtable = qobject_cast<QTextTable*>(doc->rootFrame()->childFrames().value(0));
        QVERIFY(qtable);
        e.Editor->setTextCursor(qtable->cellAt(0, 1).firstCursorPosition());
        const TQmRuler::TState s = e.Ruler->State();
        QVERIFY(s.InCell);
        QCOMPARE(s.ColumnBorders.size(), 3);
        QVERIFY(s.AreaWidth < 400); // the cell, not the page
        const QRectF cellBefore = doc->documentLayout()->blockBoundingRect(
            qtable->cellAt(0, 1).firstCursorPosition().block());
        QCOMPARE(e.Ruler->XOfDocument(s.AreaLeft), e.Ruler->XOfDocument(cellBefore.x()));
        // The left indent in the cell by 1 cm.
        const int left = e.Ruler->XOfDocument(s.AreaLeft);
        Drag(e.Ruler, QPoint(left, Bottom(e.Ruler)), QPoint(left + Cm, Bottom(e.Ruler)));
        QCOMPARE(qtable->cellAt(0, 1).firstCursorPosition().blockFormat().leftMargin(), double(Cm));
        QCOMPARE(qtable->cellAt(0, 0).firstCursorPosition().blockFormat().leftMargin(), 0.0);
        // The border between the first two columns 2 cm to the right: the
        // first column grows by 2 cm, the second shrinks as much, one undo step.
        const QList<double> borders = e.Ruler->State().ColumnBorders;
        const auto cellWidth = [&](int Column) {
            return doc->documentLayout()
                ->blockBoundingRect(qtable->cellAt(1, Column).firstCursorPosition().block())
                .width();
        };
        const double first = cellWidth(0);
        const double second = cellWidth(1);
        const double third = cellWidth(2);
        const int border = e.Ruler->XOfDocument(borders.at(0));
        Drag(e.Ruler, QPoint(border, 8), QPoint(border + 2 * Cm, 8));
        QCOMPARE(cellWidth(0), first + 2 * Cm);
        QCOMPARE(cellWidth(1), second - 2 * Cm);
        QCOMPARE(cellWidth(2), third);
        doc->undo();
        QCOMPARE(cellWidth(0), first);
    }
};

QM_TEST_MAIN(TestRuler)
#include "tst_richtextruler.moc"
