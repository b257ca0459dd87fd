#pragma once

// A rich-text document as the report generators and the editors use it: a
// QTextDocument with an indexed style sheet, a caret and numbered items.
//
// Items are what the document holds at its top level, in order: each run of
// text of a paragraph (an empty paragraph is one item), each picture, each
// table and each horizontal rule. The lines Qt keeps in front of and after
// tables, which hold nothing, are no items.
//
// There is no separate layout step: QTextDocument lays itself out whenever
// sizes are asked for or it is painted.

#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"

#include <QByteArray>
#include <QTextCursor>
#include <QTextDocument>
#include <array>
#include <memory>
#include <vector>

class TQmRichDocument
{
public:
    TQmRichDocument();
    ~TQmRichDocument();
    TQmRichDocument(const TQmRichDocument&) = delete;
    TQmRichDocument& operator=(const TQmRichDocument&) = delete;

    // The QTextDocument, with every change made through table builders in it.
    // It fetches nothing from outside (TQmOfflineDocument).
    TQmOfflineDocument& Document();
    TQmStyleSheet& Style() { return m_style; }
    const TQmStyleSheet& Style() const { return m_style; }

    // Empties the document (its tables and builders go with it). The one
    // empty line left is taken over by the first paragraph, so a document
    // never starts with a stray empty line. The style sheet is kept.
    void Clear();
    bool IsEmpty();

    // Appends Text in text style TextStyle as a new paragraph of paragraph
    // style ParaStyle; -1 continues the last paragraph. An empty text is an
    // empty line; line breaks in Text start further paragraphs of the same
    // paragraph style.
    void AddParagraph(const QString& Text, int TextStyle, int ParaStyle);

    int ItemCount();
    // The number of the item that is Table, or that holds it when Table lies
    // in a cell of another table; -1 for a table that is not in the document.
    int ItemOfTable(const QTextTable* Table);

    // The caret: where tables and page breaks are inserted.
    QTextCursor& Caret() { return m_caret; }
    void MoveCaretToEnd();
    // Puts the caret after item Index; false when there is no such item.
    bool SetCaretAfterItem(int Index);

    // The content after the caret starts on a new page. At the end of a
    // paragraph the break waits on an empty line that the next paragraph
    // takes over.
    void InsertPageBreak();

    // A new table builder of Rows x Cols (either may be 0), owned by the
    // document until it is cleared.
    TQmRichTable& CreateTable(int Rows, int Cols);
    // Inserts the table at the caret, which moves after it. False (nothing
    // inserted) for a table without cells; an EQmError for a table that is
    // already in the document or belongs to another one.
    bool InsertTable(TQmRichTable& Table);

    // Inserts the document held in a stream before item Index (Index = item
    // count appends) and returns Index plus the number of items inserted. An
    // empty stream inserts nothing; a stream that cannot be read inserts
    // nothing and is logged.
    int InsertStream(int Index, const QByteArray& Bytes);

    // Makes the item at Index + 1 (After false) or at Index (After true)
    // continue the paragraph of the item before it. False, with nothing
    // changed, when that item is the first or beyond the last, does not start
    // a paragraph, is a list item, or is or follows a table or a rule.
    bool JoinWithPreviousParagraph(int Index, bool After);

    // Moves the rows Row to the last of Table into a new table after it; with
    // InsertSeparator a paragraph holding one blank stands between the two
    // and the caret goes after it. Refused (false, nothing changed) when Row
    // is not a row of the table or a merged cell reaches into Row from above.
    // One undo step.
    bool SplitTableAtRow(QTextTable* Table, int Row, bool InsertSeparator);

    // The innermost table at Cursor and the cell being edited (the first
    // selected one); false when the cursor is in no table.
    static bool TableAtCursor(const QTextCursor& Cursor, QTextTable*& Table, int& Row, int& Col);
    bool TableAtCaret(QTextTable*& Table, int& Row, int& Col);

    // The document stream (see QmRichStream.h).
    QByteArray SaveToStream();
    // Replaces the content; a stream that cannot be read leaves the document
    // empty, is logged and gives false.
    bool LoadFromStream(const QByteArray& Bytes);

private:
    enum class TItemKind
    {
        Text,
        Picture,
        Table,
        Rule
    };
    struct TItem
    {
        TItemKind Kind;
        int Start; // document position of the item (of the table's first cell)
        int End;   // position after the item
        QTextBlock Block;
        QTextTable* Table = nullptr;
        bool StartsParagraph = false;
    };
    // The items, found again only when the document changed since the last
    // call: a generator asks for them after every insertion, and a walk over
    // the whole document each time made long documents quadratic. A change
    // is seen by the document's change count, revision, length and block
    // count; inside an open edit block a change of formats alone after its
    // first change is not seen (nothing here asks for items inside one).
    std::vector<TItem> Items();
    std::vector<TItem> FindItems();
    void Sync();
    void ResetCaret();

    TQmStyleSheet m_style;
    TQmOfflineDocument m_doc;
    QTextCursor m_caret;
    std::vector<std::unique_ptr<TQmRichTable>> m_tables;
    std::vector<TItem> m_items;
    std::array<int, 4> m_itemsKey{-1, -1, -1, -1};
    int m_changes = 0;
};
