#pragma once

// HTML read into a document stream, for pasting and opening HTML. Nothing the
// HTML refers to is fetched, neither a file nor a network address: pictures
// it only refers to are left out; pictures it carries inside itself ("data:"
// addresses) are kept.

#include <QByteArray>
#include <QString>

// The document of Html as a stream; empty for HTML longer than a stream may
// be, or that holds nothing, and for HTML whose document our streams cannot
// hold (a table wider than a stream allows, say): Refusal, when given, then
// tells why.
QByteArray QmRichHtmlToStream(const QString& Html, QString* Refusal = nullptr);
