#pragma once

// What the report tests share: the lists a report action reads, and a look
// into a generated document after it went through the document stream.
//
//     TQmReportTestLists lists;
//     lists.Read(1);                       // the catalogue, groups, group 1, levels
//     lists.CheckAll();                    // or check objects one by one
//     TRVSomeGenerator generator(...lists.Inputs()...);
//     QVERIFY(generator.Generate());
//     TQmReportTestDocument doc(generator); // saved, loaded into a fresh document
//     QCOMPARE(doc.Layout(0), (QStringList{"a|b", ...}));

#include "foundation/uObjects.h"
#include "reports/uRVReports.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QStringList>
#include <memory>

class QTextBlock;
class QTextTable;
class QTextTableCell;
class TQmRichDocument;
class TRVGenerator;

struct TQmReportTestLists
{
    TQmSectionList Sections;
    TQmGroupList Groups;
    TQmGroup Group;
    TQmControlList Controls;

    // Reads the lists afresh, as the results tab does before a report (Group:
    // the group GroupId with its children). Raises EQmError when a read fails.
    void Read(int GroupId);
    // Checks ("CHECKED" = 1) every section, quality, criterion, group, child
    // and level.
    void CheckAll();
    TRVReportInputs Inputs() { return {&Sections, &Groups, &Group, &Controls}; }

    // The object of a list with "ID" = Id, searched through the whole tree;
    // raises EQmError when there is none.
    TQmObject& Find(int Id);
};

// The report of Kind (a row of the report table) on the sample installation
// saved as a document stream, as the results tab gets it for group 1:
// everything checked, but for the child card only the children of group 1
// (six of them), and with Levels only those of the levels of ids 1, 2, 3,
// 21000, 21001, 23000 and 23001 that it names. Empty when the report is not
// built.
QByteArray QmSampleReport(int Kind, const QList<int>& Levels = {});

// Checks every section, quality, criterion, group, child and level, as the
// options of a report would.
void QmCheckAll(TQmSectionList& Sections, TQmGroupList& Groups, TQmControlList& Controls);
// The level with "ID" = Id at any depth of Controls; nullptr when there is none.
TQmControl* QmFindLevel(const TQmControlList& Controls, int Id);

// A generator's document saved with SaveToStream (or a saved document)
// loaded into a fresh document.
class TQmReportTestDocument
{
public:
    explicit TQmReportTestDocument(TRVGenerator& Generator);
    explicit TQmReportTestDocument(const QByteArray& Stream);
    ~TQmReportTestDocument();

    TQmRichDocument& Document() { return *m_doc; }

    // The top-level paragraphs outside tables, in order.
    QStringList Paragraphs() const;
    // The same without the empty ones.
    QStringList TextParagraphs() const;
    // The tables of the document in order.
    const QList<QTextTable*>& Tables() const { return m_tables; }
    // A table row by row, cells joined by "|": a cell's paragraphs joined by
    // "\n", "[columns x rows]" after a cell spanning more than one, "^" for a
    // cell covered by a merge.
    QStringList Layout(int Table) const;
    // The first paragraph of a cell.
    QTextBlock CellBlock(int Table, int Row, int Col) const;
    // The text colour of a cell's first text (of its empty paragraph when it
    // holds none); invalid when none is set.
    QColor TextColor(int Table, int Row, int Col) const;
    // The background of a cell; invalid when none is set.
    QColor CellColor(int Table, int Row, int Col) const;

    // Prints the document into a PDF file in a temporary folder; the size of
    // the file, 0 when it is no PDF.
    qint64 PrintToPdf();
    // The same into the file FileName.
    qint64 PrintToPdf(const QString& FileName);

private:
    QTextTableCell Cell(int Table, int Row, int Col) const;

    std::unique_ptr<TQmRichDocument> m_doc;
    QList<QTextTable*> m_tables;
};

// What a saved document holds: its paragraphs outside tables (empty ones
// left out) with "<table n>" where table n stands, and each table's cells
// row by row as TQmReportTestDocument::Layout gives them.
struct TQmDocContent
{
    QStringList Flow;
    QList<QStringList> Tables;
};

// Loads Stream into a fresh document and reads it.
TQmDocContent QmDocContent(const QByteArray& Stream);

// The text colour of cell (Row, Col) of table n of a saved document (black
// where the text keeps the default), and its background (invalid: none).
QColor QmCellFontColor(const QByteArray& Stream, int Table, int Row, int Col);
QColor QmCellBackground(const QByteArray& Stream, int Table, int Row, int Col);

// Renders the saved document into a PDF file; true when a PDF came out.
bool QmRendersToPdf(const QByteArray& Stream, const QString& FileName);
