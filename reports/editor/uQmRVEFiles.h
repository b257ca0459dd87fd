#pragma once

// Documents saved to and read from files: the formats "save as" offers
// (RTF, text in Windows-1251, text in UTF-16 little-endian with its byte
// order mark, HTML with the pictures inside it, ODT), and reading our
// document stream, text and HTML (what "open" and "insert file" take).

#include <QByteArray>
#include <QString>
#include <QStringList>

class QImageReader;
class QTextDocument;

enum class TQmRVEFileFormat
{
    Rtf,
    TextAnsi,
    TextUnicode,
    Html,
    Odt
};

// The file dialog's filters, in the order of TQmRVEFileFormat, and the
// extension of each.
QStringList QmRVESaveFilters();
QString QmRVEExtension(TQmRVEFileFormat Format);
// The filters "open" and "insert file" offer.
QString QmRVEOpenFilter();

// The document in Format. In Windows-1251 a character the code page lacks
// becomes "?".
QByteArray QmRVEDocumentBytes(const QTextDocument& Doc, TQmRVEFileFormat Format);
// The characters of Doc's text that Windows-1251 cannot hold, each once.
QString QmRVECharsOutsideAnsi(const QTextDocument& Doc);
// Writes the document to FileName in Format through a whole-file write: on
// failure an EQmError saying why, and an existing file keeps its content.
void QmRVESaveDocument(const QTextDocument& Doc, const QString& FileName, TQmRVEFileFormat Format);

// The document stream of a file: our stream as it is; HTML (by its
// extension or its beginning) read without fetching anything; any other file
// as text (UTF-16 or UTF-8 by byte order mark or validity, else
// Windows-1251). An EQmError for a file that cannot be read, is larger than
// a stream may be, is RTF, or is a damaged stream.
QByteArray QmRVEReadFile(const QString& FileName);
QByteArray QmRVEBytesToStream(const QByteArray& Bytes, bool Html);

// The document stream of a picture file's Bytes, the picture alone, as
// "Вставка > Рисунок" makes it: PNG and JPEG go in as they are (an EQmError
// when they do not decode or are too large), any other picture is read
// through Reader (set on the same file) and goes in as PNG. Empty when
// Reader gives no picture or one too large; Reader's errorString() then
// says why.
QByteArray QmRVEPictureStream(const QByteArray& Bytes, QImageReader& Reader);
