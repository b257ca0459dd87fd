#pragma once

// Documents saved to and read from files: the formats "save as" offers
// (RTF, text in Windows-1251, text in UTF-16 little-endian with its byte
// order mark, HTML with the pictures inside it, ODT), and reading our
// document stream, text and HTML (what "open" and "insert file" take).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QImageReader;
class TQmRichDocument;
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
// What "save as" writes for the name typed and the filter chosen: the format
// of the name's extension when it is one the filters offer (".txt" keeps
// the chosen filter's text encoding, else Windows-1251), else the filter's;
// a name without an extension gets the filter's.
struct TQmRVESaveTarget
{
    QString FileName;
    TQmRVEFileFormat Format;
};
TQmRVESaveTarget QmRVESaveTarget(const QString& FileName, TQmRVEFileFormat Filter);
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

// The document of a file's Bytes: our stream as it is; HTML (by Html, or by
// the file's beginning) as QmRichReadHtml reads it (platform/richtext/
// QmRichHtml.h), with the pictures beside it in PictureFolder and a line in
// Notes for each picture left out; any other file as text. Text and HTML
// are decoded as uQmRVETextEncoding.h says. An EQmError for a file larger
// than a stream may be, RTF, a damaged stream, or HTML refused.
std::unique_ptr<TQmRichDocument> QmRVEBytesToDocument(const QByteArray& Bytes, bool Html,
                                                      const QString& PictureFolder = QString(),
                                                      QStringList* Notes = nullptr);
// The same as a stream, pictures only from inside the HTML.
QByteArray QmRVEBytesToStream(const QByteArray& Bytes, bool Html);
// The document of the file FileName as above (HTML by the extension ".htm"
// or ".html", its pictures from the file's folder); also an EQmError for a
// file that cannot be read, and, before anything is read, for a name that is
// no regular file (a FIFO, a device, a folder: QmOpenRegularFile).
std::unique_ptr<TQmRichDocument> QmRVEReadDocument(const QString& FileName,
                                                   QStringList* Notes = nullptr);

// The bytes of the picture file FileName, for "Вставка > Рисунок" and the
// document's background: an EQmError ("Рисунок ... не прочитан: " and why)
// for a name that is no regular file (refused before anything is read), a
// file that cannot be read, or one larger than MaxBytes.
QByteArray QmRVEPictureFileBytes(const QString& FileName, qint64 MaxBytes);

// The document stream of a picture file's Bytes, the picture alone, as
// "Вставка > Рисунок" makes it: PNG and JPEG go in as they are (an EQmError
// when they do not decode or are too large), any other picture is read
// through Reader (set on the same file) and goes in as PNG. Empty when
// Reader gives no picture or one too large; Reader's errorString() then
// says why.
QByteArray QmRVEPictureStream(const QByteArray& Bytes, QImageReader& Reader);
