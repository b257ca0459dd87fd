#include "platform/richtext/QmRichEdit.h"

#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichHtml.h"
#include "platform/richtext/QmRichRtf.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichTable.h"
#include "platform/richtext/QmSpellHighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {

// Gives To the pictures that the text of Scan refers to, taken from From: a
// fragment copied between documents takes the pictures' names, not the
// pictures.
void CopyPictures(const QTextDocument& Scan, const QTextDocument& From, QTextDocument& To)
{
    for (QTextBlock block = Scan.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant picture = From.resource(QTextDocument::ImageResource, name);
            if (picture.isValid())
                To.addResource(QTextDocument::ImageResource, name, picture);
        }
}

} // namespace

TQmRichEdit::TQmRichEdit(QWidget* Parent)
    : QTextEdit(Parent), m_doc(std::make_unique<TQmRichDocument>())
{
    QmRichDrawPicturesDecoded(m_doc->Document());
    QTextEdit::setDocument(&m_doc->Document());
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(TextWidth);
    viewport()->setMouseTracking(true);
}

TQmRichEdit::~TQmRichEdit()
{
    // The editor lets go of the document before the document goes, and tells
    // nobody: its watchers may be on their way out too.
    blockSignals(true);
    QTextEdit::setDocument(new QTextDocument(this));
}

void TQmRichEdit::SetDocument(std::unique_ptr<TQmRichDocument> Doc)
{
    const std::unique_ptr<TQmRichDocument> previous = std::exchange(m_doc, std::move(Doc));
    QTextDocument& doc = m_doc->Document();
    // The document is laid out once, when the editor takes it. Until then it
    // has no page to be laid out on: the fitting below would lay it out at
    // another width (a page held in one large table takes a second or more
    // each time).
    doc.setPageSize(QSizeF(0, 0));
    QmRichDrawPicturesDecoded(doc);
    // A table wider than the text is shown narrowed to it, as on paper.
    const QTextFrameFormat root = doc.rootFrame()->frameFormat();
    QmFitTablesToWidth(doc, TextWidth - root.leftMargin() - root.rightMargin() -
                                2 * (root.border() + root.padding()));
    doc.clearUndoRedoStacks();
    doc.setModified(false);
    // A tall document brings the vertical scroll bar, and the narrower view
    // would have the whole document laid out a second time: the bar is
    // there from the start (its place is made at once, shown or not).
    const Qt::ScrollBarPolicy bar = verticalScrollBarPolicy();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setViewportMargins(viewportMargins());
    QTextEdit::setDocument(&doc);
    setVerticalScrollBarPolicy(bar);
    moveCursor(QTextCursor::Start);
}

QByteArray TQmRichEdit::SaveStream()
{
    return m_doc->SaveToStream();
}

QByteArray TQmRichEdit::SelectionStream() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return QByteArray();
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(cursor.selection());
    CopyPictures(copy, *document(), copy);
    return QmRichSaveDocument(copy);
}

bool TQmRichEdit::InsertStream(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return true;
    QTextDocument piece;
    if (!QmRichLoadDocument(piece, Bytes))
        return false;
    CopyPictures(piece, piece, *document());
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(&piece));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

bool TQmRichEdit::InsertPicture(const QImage& Image)
{
    const QByteArray bytes = QmRichImageBytes(Image);
    if (bytes.isEmpty())
        return false;
    QTextImageFormat format;
    format.setName(QmRichAddCheckedImage(*document(), bytes));
    QmRichKeepDecoded(*document(), format.name(), Image);
    textCursor().insertImage(format);
    ensureCursorVisible();
    return true;
}

void TQmRichEdit::TypeText(const QString& Text)
{
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, Text);
    QTextEdit::keyPressEvent(&typed);
}

QMimeData* TQmRichEdit::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const QTextDocumentFragment fragment = textCursor().selection();
    const QByteArray stream = SelectionStream();
    data->setData(QString::fromLatin1(QmRichStreamMimeType), stream);
    // Word processors take the selection as RTF.
    TQmRichContent content;
    QString error;
    if (!stream.isEmpty() && QmRichDecode(stream, content, error))
        data->setData(QStringLiteral("text/rtf"), QmRichContentToRtf(content, QmPrintSettings()));
    data->setHtml(fragment.toHtml());
    data->setText(fragment.toPlainText());
    return data;
}

bool TQmRichEdit::canInsertFromMimeData(const QMimeData* Source) const
{
    return Source->hasFormat(QString::fromLatin1(QmRichStreamMimeType)) || Source->hasHtml() ||
           Source->hasImage() || Source->hasText();
}

void TQmRichEdit::insertFromMimeData(const QMimeData* Source)
{
    const QString ours = QString::fromLatin1(QmRichStreamMimeType);
    if (Source->hasFormat(ours) && InsertStream(Source->data(ours)))
        return;
    if (Source->hasHtml()) {
        const QByteArray bytes = QmRichHtmlToStream(Source->html());
        if (!bytes.isEmpty() && InsertStream(bytes))
            return;
    }
    if (Source->hasImage() && InsertPicture(qvariant_cast<QImage>(Source->imageData())))
        return;
    if (Source->hasText())
        insertPlainText(Source->text());
}

namespace {

// The outermost table Block lies in, or nullptr.
const QTextTable* OuterTable(const QTextBlock& Block)
{
    const QTextTable* outer = nullptr;
    for (QTextFrame* frame = QTextCursor(Block).currentFrame(); frame; frame = frame->parentFrame())
        if (const auto* table = qobject_cast<const QTextTable*>(frame))
            outer = table;
    return outer;
}

} // namespace

QList<TQmRichEdit::TParagraphInView> TQmRichEdit::ParagraphsInView() const
{
    QList<TParagraphInView> paragraphs;
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int bottom = viewport()->height();
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    // The row of the outermost table whose first paragraph below the view
    // was met: the paragraphs of a table go row by row, so one below the
    // view may still be followed by one in sight in the same row, but not in
    // a later row, nor after the table.
    const QTextTable* belowTable = nullptr;
    int belowRow = -1;
    for (QTextBlock block = cursorForPosition(QPoint(0, 0)).block(); block.isValid();
         block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block).translated(-scroll);
        if (rect.top() <= bottom) {
            paragraphs.append({block, rect});
            continue;
        }
        const QTextTable* table = OuterTable(block);
        if (!table)
            break;
        const int row = table->cellAt(block.position()).row();
        if (!belowTable) {
            belowTable = table;
            belowRow = row;
        } else if (table != belowTable || row != belowRow)
            break;
    }
    return paragraphs;
}

void TQmRichEdit::paintEvent(QPaintEvent* Event)
{
    QTextEdit::paintEvent(Event);
    const QList<TParagraphInView> paragraphs = ParagraphsInView();
    DrawPageBreaks(paragraphs);
    if (m_showGrid)
        DrawGrid(paragraphs);
    DrawSpellMarks(paragraphs);
}

void TQmRichEdit::DrawSpellMarks(const QList<TParagraphInView>& Paragraphs)
{
    QPainter painter(viewport());
    for (const TParagraphInView& paragraph : Paragraphs)
        if (paragraph.Block.userData())
            QmDrawSpellMarks(painter, paragraph.Block, paragraph.Rect.topLeft());
}

void TQmRichEdit::SetShowGrid(bool Show)
{
    m_showGrid = Show;
    viewport()->update();
}

namespace {

bool ShowsBorder(const QTextTable* Table, const QTextTableCell& Cell)
{
    if (Table->format().border() > 0)
        return true;
    const QTextTableCellFormat format = Cell.format().toTableCellFormat();
    for (const int side : {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder,
                           QTextFormat::TableCellRightBorder, QTextFormat::TableCellBottomBorder})
        if (format.hasProperty(side) && format.doubleProperty(side) > 0)
            return true;
    return false;
}

} // namespace

void TQmRichEdit::DrawGrid(const QList<TParagraphInView>& Paragraphs)
{
    // The cells in sight, each as the union of its paragraphs, stretched to
    // the height of its row.
    struct TCellBox
    {
        QRectF Rect;
        const QTextTable* Table;
        int Row;
    };
    QHash<QPair<const QTextTable*, int>, QPair<qreal, qreal>> rows;
    QHash<int, TCellBox> cells; // by the cell's first position
    for (const auto& [block, rect] : Paragraphs) {
        const QTextTable* table = QTextCursor(block).currentTable();
        if (!table)
            continue;
        const QTextTableCell cell = table->cellAt(block.position());
        if (!cell.isValid() || ShowsBorder(table, cell))
            continue;
        const qreal pad = table->format().cellPadding();
        const QRectF box = rect.adjusted(-pad, -pad, pad, pad);
        auto it = cells.find(cell.firstPosition());
        if (it == cells.end())
            cells.insert(cell.firstPosition(), {box, table, cell.row()});
        else
            it->Rect = it->Rect.united(box);
        auto& extent = rows[{table, cell.row()}];
        extent = extent == QPair<qreal, qreal>()
                     ? QPair<qreal, qreal>(box.top(), box.bottom())
                     : QPair<qreal, qreal>(std::min(extent.first, box.top()),
                                           std::max(extent.second, box.bottom()));
    }
    QPainter painter(viewport());
    painter.setPen(QPen(QColor(170, 170, 170), 1, Qt::DotLine));
    for (const TCellBox& cell : std::as_const(cells)) {
        const auto extent = rows.value({cell.Table, cell.Row});
        QRectF rect = cell.Rect;
        rect.setTop(extent.first);
        rect.setBottom(std::max(extent.second, rect.bottom()));
        painter.drawRect(rect);
    }
}

void TQmRichEdit::DrawPageBreaks(const QList<TParagraphInView>& Paragraphs)
{
    QPainter painter(viewport());
    painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    const int dx = horizontalScrollBar()->value();
    const qreal left = -dx;
    // The text width, not the document's size: that would lay out the whole
    // document at once instead of the part in sight.
    const qreal right = document()->textWidth() - dx;
    for (const auto& [block, rect] : Paragraphs) {
        const auto policy = block.blockFormat().pageBreakPolicy();
        if (policy & QTextFormat::PageBreak_AlwaysBefore)
            painter.drawLine(QPointF(left, rect.top()), QPointF(right, rect.top()));
        if (policy & QTextFormat::PageBreak_AlwaysAfter)
            painter.drawLine(QPointF(left, rect.bottom()), QPointF(right, rect.bottom()));
    }
}

void TQmRichEdit::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::RightButton) {
        // A right click outside the selection moves the caret there, so the
        // context menu acts where the click was.
        const QTextCursor at = cursorForPosition(Event->position().toPoint());
        const QTextCursor current = textCursor();
        if (!current.hasSelection() || at.position() < current.selectionStart() ||
            at.position() > current.selectionEnd())
            setTextCursor(at);
    }
    if (Event->button() == Qt::LeftButton && (Event->modifiers() & Qt::ControlModifier) &&
        m_linkHandler) {
        const QString target = anchorAt(Event->position().toPoint());
        if (!target.isEmpty()) {
            Event->accept();
            m_linkHandler(target);
            return;
        }
    }
    QTextEdit::mousePressEvent(Event);
}

void TQmRichEdit::mouseMoveEvent(QMouseEvent* Event)
{
    QTextEdit::mouseMoveEvent(Event);
    const bool overLink = (Event->modifiers() & Qt::ControlModifier) &&
                          !anchorAt(Event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}
