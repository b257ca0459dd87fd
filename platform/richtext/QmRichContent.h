#pragma once

// The content of a rich-text document as plain data: paragraphs with their
// runs and tables with their cells. The stream codec decodes into it and the
// table builder keeps its cells in it; TQmRichWriter puts it into a
// QTextDocument at a cursor.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextTableCellFormat>
#include <QTextTableFormat>
#include <functional>
#include <memory>
#include <vector>

class QTextCursor;
class QTextList;
class QTextTable;
class QTextBlock;

// A run of text in one format, or one picture (ImageName set, Text empty).
struct TQmRichRun
{
    QString Text;
    QTextCharFormat Format;
    QString ImageName;
};

struct TQmRichTableNode;

// A paragraph, or a table when Table is set.
struct TQmRichNode
{
    QTextBlockFormat Block;
    QTextCharFormat BlockChar; // the format of an empty line
    int List = -1;             // index into the content's list formats
    QList<TQmRichRun> Runs;
    std::shared_ptr<TQmRichTableNode> Table;

    bool IsTable() const { return Table != nullptr; }
    bool IsImplicit() const;
};

struct TQmRichCellNode
{
    int Row = 0;
    int Col = 0;
    int RowSpan = 1;
    int ColSpan = 1;
    QTextTableCellFormat Format;
    std::vector<TQmRichNode> Body;
};

struct TQmRichTableNode
{
    QTextTableFormat Format;
    int Rows = 0;
    int Cols = 0;
    std::vector<TQmRichCellNode> Cells; // the cells that are not covered by a merge
};

struct TQmRichContent
{
    std::vector<TQmRichNode> Body;
    QList<QTextListFormat> Lists;
    QMap<QString, QByteArray> Images; // resource name -> PNG or JPEG bytes
    QTextFrameFormat Root;            // properties of the document's own frame
    QString RootImage;                // the picture tiled over the page, if any
};

// Pictures: the document keeps the bytes of each picture as a resource named
// after their SHA-1, so a picture never points outside the document.
// ImageKind gives "png" or "jpeg" for bytes with such a signature, else empty.
QString QmRichImageKind(const QByteArray& Bytes);
// Adds the picture to the document and returns its resource name; an EQmError
// when the bytes are no PNG or JPEG picture that decodes (QmRichImageUsable).
// The picture decoded to check it is kept for the layout (QmRichKeepDecoded).
QString QmRichAddImage(QTextDocument& Doc, const QByteArray& Bytes);
// The same for bytes known to be such a picture (made by QmRichImageBytes,
// say): they are not decoded again.
QString QmRichAddCheckedImage(QTextDocument& Doc, const QByteArray& Bytes);

// Pictures are decoded once. The bytes of a picture stay what the document
// holds under its name (what streams and saved files get); its decoded form
// is kept in the document beside them, made the first time the layout asks
// for it, or given by whoever decoded the picture already.
//
// Makes the layout of Doc (made now when it has none) measure and draw its
// pictures from that form, each drawn on the screen from a copy of the size
// it is shown at, and on paper and in PDF files whole. The editor and the
// pages do it for the documents they lay out; a document nobody lays out
// gets no layout (a layout lays the document out again after every change).
void QmRichDrawPicturesDecoded(QTextDocument& Doc);

// The picture of Bytes decoded, when it is one a stream may hold
// (QmRichImageUsable); a null image otherwise.
QImage QmRichDecodeUsable(const QByteArray& Bytes);
// Keeps Image as the decoded form of the document's picture Name.
void QmRichKeepDecoded(QTextDocument& Doc, const QString& Name, const QImage& Image);
// The decoded form kept of the picture Name; a null image when none is kept
// yet. A picture kept decoded is one a stream may hold.
QImage QmRichKeptDecoded(const QTextDocument& Doc, const QString& Name);
// The decoded form of the picture Name, decoded now when it is not kept yet;
// a null image when the document holds no such picture or its bytes are no
// picture a stream may hold.
QImage QmRichDecodedPicture(QTextDocument& Doc, const QString& Name);

// Gives every run of a document read by one of Qt's importers (HTML,
// Markdown) what the stream keeps of it: an explicit font family (the
// document's default font's where the run names none) and point size (Qt's
// relative size steps of headings and <big> become the sizes they stand
// for); table cells the same for their empty lines, and a cell that names
// the width of any border side 0 for the sides it leaves out, as CSS has it
// (a side without a width would take the table's default). Each picture is
// kept under the name Picture gives for its address (called once for each),
// or left out where that is empty.
//
// Settling a document also makes a run a link exactly when it has a link
// target: Qt's HTML reader marks only the first character of a link that
// also names an anchor (<a href id>) as a link, and the text after it as an
// anchor without a target.
//
// Size, when given, gets what the document's stream takes at most for its
// paragraphs and runs (their formats and the bytes around them; their text
// is counted apart), and the number of its paragraphs, counted on the way.
struct TQmSettledSize
{
    qint64 Paragraphs = 0;
    qint64 Bytes = 0;
};
void QmRichSettleImported(QTextDocument& Doc,
                          const std::function<QString(const QString& Name)>& Picture,
                          TQmSettledSize* Size = nullptr);

// A document that fetches nothing: its pictures are the resources it holds
// and "data:" addresses (which carry their bytes). QTextDocument itself reads
// any other name as a file (relative to the working folder), a picture when
// it is drawn and a style sheet an HTML page links to while the page is read.
class TQmOfflineDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int Type, const QUrl& Name) override;
};

// A block that exists only because the document needs one there (the line Qt
// keeps after every table and in an empty document) and that the next
// paragraph may take over: empty and marked.
bool QmRichIsReusableBlock(const QTextBlock& Block);
void QmRichMarkImplicit(QTextCursor& Cursor);

class TQmRichWriter
{
public:
    // Content supplies the list formats and the pictures the nodes refer to.
    TQmRichWriter(QTextDocument& Doc, const TQmRichContent& Content);

    // Writes Nodes at Cursor, which ends up after them. With Reuse the block
    // at Cursor (empty) becomes the first paragraph; CellStart says it is the
    // first block of a table cell, whose look belongs to the cell format.
    // Implicit paragraph nodes only carry the format of such a block: they
    // are skipped where no block is needed.
    void Write(QTextCursor& Cursor, const std::vector<TQmRichNode>& Nodes, bool Reuse,
               bool CellStart = false);

    // Inserts a table at Cursor and fills it; Cursor ends at the start of the
    // block after the table.
    QTextTable* WriteTable(QTextCursor& Cursor, const TQmRichTableNode& Node);

private:
    void WriteParagraph(QTextCursor& Cursor, const TQmRichNode& Node, bool Reuse, bool CellStart);

    QTextDocument& m_doc;
    const TQmRichContent& m_content;
    QMap<int, QTextList*> m_lists;
};
