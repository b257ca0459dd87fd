#pragma once

// The rich-text editor: a QTextEdit on a TQmRichDocument. Its text is laid
// out 784 pixels wide whatever the window's width; page breaks show as dashed
// lines; links keep their targets as raw text and a Ctrl+click on one hands
// its target to the link handler. The clipboard carries our document stream
// (under a MIME type of our own) beside HTML and plain text; pasting takes
// our stream, HTML, a picture or plain text, the first the clipboard offers.
// The marks of live spelling (TQmSpellHighlighter) are drawn over the text.
// A right click outside the selection moves the caret to the click.

#include "platform/richtext/QmRichDocument.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QTextBlock>
#include <QTextEdit>
#include <functional>
#include <memory>

class QImage;

// The clipboard's name for our document stream.
inline constexpr char QmRichStreamMimeType[] = "application/x-qm-richtext-stream";

class TQmRichEdit : public QTextEdit
{
    Q_OBJECT

public:
    // The width of the text, in pixels, at any window width.
    static constexpr int TextWidth = 784;

    explicit TQmRichEdit(QWidget* Parent = nullptr);
    ~TQmRichEdit() override;

    // The document shown; replaced by SetDocument.
    TQmRichDocument& Doc() { return *m_doc; }
    // Shows Doc instead of the document shown so far (which is freed), with
    // the caret at its start, no undo steps and not modified; its tables
    // wider than the text are narrowed to it first (QmFitTablesToWidth).
    void SetDocument(std::unique_ptr<TQmRichDocument> Doc);

    // The whole document and the selection as document streams (the
    // selection's stream is empty without a selection).
    QByteArray SaveStream();
    QByteArray SelectionStream() const;
    // Inserts the document held in Bytes at the caret, in place of the
    // selection, as one undo step. An empty stream inserts nothing; false for
    // bytes that are no document stream (nothing changes).
    bool InsertStream(const QByteArray& Bytes);
    // Inserts Image at the caret (kept in the document as PNG); false for a
    // picture that is empty or too large.
    bool InsertPicture(const QImage& Image);

    // Light dotted lines around the cells that show no border, drawn while
    // the grid is on; never part of the document, so never saved or printed.
    void SetShowGrid(bool Show);
    bool ShowGrid() const { return m_showGrid; }

    // Types Text at the caret as if it was typed on the keyboard.
    void TypeText(const QString& Text);

    // Called with a link's target when the link is clicked with Ctrl held.
    using TLinkHandler = std::function<void(const QString& Target)>;
    void SetLinkHandler(TLinkHandler Handler) { m_linkHandler = std::move(Handler); }

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* Source) const override;
    void insertFromMimeData(const QMimeData* Source) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    // A paragraph in sight and its bounds in the viewport.
    struct TParagraphInView
    {
        QTextBlock Block;
        QRectF Rect;
    };
    // The paragraphs in sight, top to bottom, in one walk from the top of
    // the view that the drawings below share.
    QList<TParagraphInView> ParagraphsInView() const;
    void DrawPageBreaks(const QList<TParagraphInView>& Paragraphs);
    void DrawGrid(const QList<TParagraphInView>& Paragraphs);
    // The marks of live spelling kept with the paragraphs in sight.
    void DrawSpellMarks(const QList<TParagraphInView>& Paragraphs);

    std::unique_ptr<TQmRichDocument> m_doc;
    TLinkHandler m_linkHandler;
    bool m_showGrid = false;
};
