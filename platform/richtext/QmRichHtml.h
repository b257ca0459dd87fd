#pragma once

// HTML read into a document, for opening HTML files and pasting HTML.
//
// Of what a page refers to only pictures are read: those it carries inside
// itself ("data:" addresses) and, for a page opened from a file, picture
// files inside the page's own folder (QmRichHtmlPictureFile). Nothing is
// fetched over the network, no style sheet is read; a picture that cannot be
// had is left out.
//
// Text comes in as the program's documents hold it: every run in an explicit
// font and point size, text the page gives no font in the font of the style
// "Normal text", headings in their larger sizes and bold (Qt's relative size
// steps become the sizes they stand for); headings keep their level, so a
// page saved as HTML again has its headings.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TQmOfflineDocument;

// The encoding the bytes of an HTML page declare for themselves: their byte
// order mark, else the charset of a <meta> element (charset="..." or the
// content of an http-equiv Content-Type) or of an XML declaration within
// the first 4 KiB, lower case. Empty when the page declares none, or one
// this program cannot decode.
QByteArray QmRichHtmlDeclaredEncoding(const QByteArray& Bytes);

// The bytes of the picture file Name (the address of an <img>) of a page
// in Folder: only a relative path leading to a regular file inside Folder
// (also once links are followed), without "..", at most MaxBytes long.
// Empty, with Why saying why, for any other address (absolute paths, file:
// and network addresses), a file outside the folder, missing or too large.
QByteArray QmRichHtmlPictureFile(const QString& Folder, const QString& Name, qint64 MaxBytes,
                                 QString& Why);

// Html without the names it gives its parts (the id of any element, the
// name of a link). Qt's reader makes every such name a format of its own and
// marks the whole element as an anchor, which reading a page then takes off
// again (a stream keeps no anchor names), at a cost that grows with the
// names: a listing whose every line is a named link reads a third slower.
// Html as it is when it has none, when its style sheets may select elements
// by such names, or when a tag is not read surely as Qt's reader reads it.
QString QmRichHtmlWithoutAnchorNames(const QString& Html);

// Reads Html into Doc, its content replaced, with pictures from "data:"
// addresses and, when PictureFolder is not empty, from files inside it (the
// folder of the page opened); each picture left out puts a line into Notes
// when given. False, with Doc empty and the reason in Refusal, for HTML
// longer than a stream may be, or whose document our streams cannot hold (a
// table wider than a stream allows, say).
bool QmRichReadHtml(TQmOfflineDocument& Doc, const QString& Html, const QString& PictureFolder,
                    QString& Refusal, QStringList* Notes = nullptr);

// The document of Html as a stream, pictures as QmRichReadHtml has them;
// empty for HTML that holds nothing, or that QmRichReadHtml refuses:
// Refusal, when given, then tells why.
QByteArray QmRichHtmlToStream(const QString& Html, QString* Refusal = nullptr,
                              const QString& PictureFolder = QString());
