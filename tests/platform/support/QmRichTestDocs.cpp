/*
 * Builds the pictures, documents, streams and editor that the rich-text tests start from.
 * QmTestPng encodes a square PNG of one colour in memory, and QmFillSampleDocument embeds such a
 * picture in its sample. QmParagraphsStream saves paragraphs through TQmRichDocument's stream
 * format, and QmEditorOn loads a stream back into a document that it hands to a new editor.
 */
#include "tests/platform/support/QmRichTestDocs.h"

#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichEdit.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

QByteArray QmTestPng(const QColor& Color, int Side)
{
    // Format_RGB32 has no alpha, so the filled square is opaque; the PNG goes into bytes through
    // the QBuffer, and nothing is written to disk.
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void QmFillSampleDocument(TQmRichDocument& Doc)
{
    // Clear comes first, so a reused document holds only the sample and not what was there before.
    Doc.Clear();
    Doc.AddParagraph(QStringLiteral("Карта группы"), 1, 1);
    Doc.AddParagraph(QString(), 0, 0);

    QTextDocument& qt = Doc.Document();
    QTextCursor cursor(&qt);
    cursor.movePosition(QTextCursor::End);
    // The new block becomes the first bullet once createList runs on it; the insertBlock after it
    // continues the same list for the second item.
    cursor.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("первый пункт"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("второй пункт"));

    cursor.insertBlock(QTextBlockFormat());
    // A block inserted after a list item can still belong to that list, so it is taken out here;
    // otherwise the "Справка" paragraph would be a third bullet.
    if (QTextList* list = cursor.block().textList())
        list->remove(cursor.block());
    cursor.insertText(QStringLiteral("Справка: "));
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QmSampleLink);
    link.setForeground(QColor(0, 128, 0));
    cursor.insertText(QStringLiteral("раздел"), link);
    // Passing an empty QTextCharFormat stops the link's anchor and green colour from running on
    // into the following text.
    cursor.insertText(QStringLiteral(" и рисунок "), QTextCharFormat());
    QTextImageFormat picture;
    // The picture refers to the PNG by the name that QmRichAddImage returns for the bytes it adds
    // to the document.
    picture.setName(QmRichAddImage(qt, QmTestPng(QColor(255, 0, 0))));
    picture.setWidth(16);
    picture.setHeight(16);
    cursor.insertImage(picture);

    Doc.MoveCaretToEnd();
    Doc.InsertPageBreak();
    Doc.AddParagraph(QStringLiteral("Таблица"), 1, 1);
    // The title stays on the page of its table.
    QTextBlockFormat keep;
    keep.setProperty(QmRichProperty::KeepWithNext, true);
    // The last block at this point is the "Таблица" title just added, so the keep-with-next
    // property lands on it and not on a cell.
    QTextCursor(qt.lastBlock()).mergeBlockFormat(keep);

    TQmRichTable& table = Doc.CreateTable(2, 0);
    table.AppendCols(3);
    table.SetHeadingRowCount(1);
    table.SetHeadingColCount(1);
    table.SetBestWidth(-100);
    table.AddCellParagraph(0, 0, QStringLiteral("Качество"), 0, 1);
    table.SetCellColor(0, 0, QmSampleHeaderColor);
    table.SetCellVAlign(0, 0, TQmCellVAlign::Middle);
    table.MergeCells(0, 0, 2, 1);
    table.AddCellParagraph(0, 2, QStringLiteral("Д1"), 0, 1);
    table.SetCellBestWidth(0, 2, -20);
    table.AddCellParagraph(1, 0, QStringLiteral("Иванов\nПётр"), 0, 0);
    table.SetCellBestWidth(1, 0, 200);
    table.SetCellBorders(1, 1, TQmCellBorders{true, false, true, false});
    table.SetCellColor(1, 2, QColor(255, 255, 0));
    table.SetCellVAlign(1, 2, TQmCellVAlign::Bottom);
    Doc.MoveCaretToEnd();
    Doc.InsertTable(table);
    // The row is appended after InsertTable, so the table is changed while it is already in the
    // document; cell (2, 2) exists only because of this row.
    table.AppendRows(1);
    table.AddCellParagraph(2, 2, QStringLiteral("3,5"), 0, 1);
    Doc.AddParagraph(QString(), 0, 0);

    // A table inside a cell.
    QTextTable* outer = table.Inserted();
    // Inserted() is the table as it lies in the QTextDocument; the nested table goes into cell (2,
    // 0) of the appended row through Qt's own cursor, not through TQmRichTable.
    QTextCursor inCell = outer->cellAt(2, 0).firstCursorPosition();
    QTextTableFormat nested;
    nested.setBorder(1);
    QTextTable* inner = inCell.insertTable(1, 2, nested);
    inner->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("вложенная"));
}

QByteArray QmParagraphsStream(const QStringList& Texts)
{
    TQmRichDocument doc;
    for (const QString& text : Texts)
        doc.AddParagraph(text, 0, 0);
    // The stream is what SaveToStream produces, so the tests read the paragraphs as stored
    // documents hold them.
    return doc.SaveToStream();
}

std::unique_ptr<TQmRichEdit> QmEditorOn(const QByteArray& Bytes)
{
    auto editor = std::make_unique<TQmRichEdit>();
    auto doc = std::make_unique<TQmRichDocument>();
    doc->LoadFromStream(Bytes);
    // The loaded document is moved into the editor, which owns it from then on; the editor itself
    // is never shown.
    editor->SetDocument(std::move(doc));
    return editor;
}
