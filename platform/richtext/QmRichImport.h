#pragma once

// Readable sources of documents: Markdown or HTML files read through Qt's own
// importers into a document stream. The project writes the rich texts of its
// sample catalogue and its help pages this way, so no stream file has to be
// kept in the repository.
//
// Pictures are files named relative to the source (an <img> of HTML, ![]()
// of Markdown) and are stored in the document. Headings keep their larger
// size as an explicit point size, since the stream keeps sizes, not Qt's
// relative size steps.

#include <QByteArray>
#include <QString>

class QTextDocument;

// Whether FileName names a source the importer reads: ".md", ".markdown",
// ".html" or ".htm", in any case.
bool QmRichIsImportSource(const QString& FileName);

// Reads the source FileName into Doc (its content replaced). False with the
// reason in Error for a file that cannot be read, an extension that is not a
// source, a text that is not UTF-8, or a picture that cannot be found or is
// no PNG or JPEG picture.
bool QmRichImportDocument(QTextDocument& Doc, const QString& FileName, QString& Error);

// QmRichImportDocument, then the document as a stream (empty for an empty
// source).
bool QmRichImportFile(const QString& FileName, QByteArray& Stream, QString& Error);
