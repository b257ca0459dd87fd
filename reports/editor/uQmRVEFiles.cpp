/*
 * Turns a QTextDocument into the bytes of each save format, and turns file bytes back into a
 * TQmRichDocument. Saving runs QmRVESaveTarget to settle the name and format, then
 * QmRVEDocumentBytes to pick one encoder per format, then QmRVESaveDocument to write the result
 * whole. Reading runs QmRVEReadDocument, which opens only a regular file and caps its size, into
 * QmRVEBytesToDocument. That function decides by the bytes: the stream by its signature, RTF
 * refused, HTML by flag or content, anything else as text.
 */
#include "reports/editor/uQmRVEFiles.h"

#include "foundation/uQmIniFile.h"
#include "foundation/uQmWholeFile.h"
#include "platform/QmError.h"
#include "platform/QmRegularFile.h"
#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichHtml.h"
#include "platform/richtext/QmRichRtf.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/editor/uQmRVETextEncoding.h"
#include "reports/editor/ufrmRVEOps.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QUrl>

namespace {

// Every picture name the document's fragments use, with the picture's bytes
// as PNG or JPEG.
void CollectPictures(const QTextDocument& Doc, const QTextFrame* Frame,
                     QHash<QString, QByteArray>& Pictures)
{
    // Walks depth first: a child frame, such as a table's, is handled by the recursive call, and
    // its blocks are not read here.
    for (QTextFrame::iterator it = Frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            CollectPictures(Doc, child, Pictures);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        for (QTextBlock::iterator f = block.begin(); !f.atEnd(); ++f) {
            const QTextCharFormat format = f.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            // A picture used more than once is encoded once, under its resource name.
            if (Pictures.contains(name))
                continue;
            const QVariant resource = Doc.resource(QTextDocument::ImageResource, QUrl(name));
            QByteArray bytes;
            // A byte array resource is taken as it is and a QImage is re-encoded as PNG; any other
            // resource leaves bytes empty.
            if (resource.userType() == QMetaType::QByteArray) {
                bytes = resource.toByteArray();
            } else if (resource.userType() == QMetaType::QImage) {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                resource.value<QImage>().save(&buffer, "PNG");
            }
            // Only bytes QmRichImageKind recognises are kept; a picture left out keeps its name as
            // its src.
            if (!QmRichImageKind(bytes).isEmpty())
                Pictures.insert(name, bytes);
        }
    }
}

// HTML carrying its pictures inside itself, so the file stands alone.
QByteArray HtmlWithPictures(const QTextDocument& Doc)
{
    QString html = Doc.toHtml();
    QHash<QString, QByteArray> pictures;
    CollectPictures(Doc, Doc.rootFrame(), pictures);
    // Each src="name" becomes a data URL of the picture's kind with its bytes in base64; because
    // the quotes are matched too, a name that begins another name is not replaced inside it.
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        const QString data =
            QStringLiteral("data:image/%1;base64,").arg(QmRichImageKind(it.value())) +
            QString::fromLatin1(it.value().toBase64());
        html.replace(QStringLiteral("src=\"") + it.key() + QLatin1Char('"'),
                     QStringLiteral("src=\"") + data + QLatin1Char('"'));
    }
    return html.toUtf8();
}

QByteArray Odt(const QTextDocument& Doc)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write throws, so no partial ODT bytes reach the file.
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&Doc))
        throw EQmError(QStringLiteral("Не удалось записать документ в формате ODT"));
    return bytes;
}

bool LooksLikeHtml(const QByteArray& Bytes)
{
    // Only the first 1024 bytes are looked at, lower-cased; after leading whitespace they must
    // start with '<' and hold one of these tags.
    const QByteArray head = Bytes.left(1024).trimmed().toLower();
    return head.startsWith('<') &&
           (head.contains("<html") || head.contains("<!doctype html") || head.contains("<body") ||
            head.contains("<table") || head.contains("<p"));
}

} // namespace

QStringList QmRVESaveFilters()
{
    // In the order of TQmRVEFileFormat, Rtf first and Odt last.
    return {QStringLiteral("Документ RTF (*.rtf)"),
            QStringLiteral("Текст в кодировке Windows-1251 (*.txt)"),
            QStringLiteral("Текст в Юникоде (*.txt)"),
            QStringLiteral("Веб-страница HTML (*.htm *.html)"),
            QStringLiteral("Документ OpenDocument (*.odt)")};
}

QString QmRVEExtension(TQmRVEFileFormat Format)
{
    switch (Format) {
    case TQmRVEFileFormat::Rtf:
        return QStringLiteral("rtf");
    case TQmRVEFileFormat::Html:
        return QStringLiteral("htm");
    case TQmRVEFileFormat::Odt:
        return QStringLiteral("odt");
    default:
        return QStringLiteral("txt");
    }
}

TQmRVESaveTarget QmRVESaveTarget(const QString& FileName, TQmRVEFileFormat Filter)
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    // A name without an extension gets the filter's, e.g. "report" with the HTML filter becomes
    // "report.htm", saved as HTML.
    if (suffix.isEmpty())
        return {FileName + QLatin1Char('.') + QmRVEExtension(Filter), Filter};
    // A .txt name stays Unicode only when the Unicode filter was chosen; any other filter, even
    // RTF, gives Windows-1251.
    if (suffix == QLatin1String("txt"))
        return {FileName,
                Filter == TQmRVEFileFormat::TextUnicode ? Filter : TQmRVEFileFormat::TextAnsi};
    // ".html" is matched here because QmRVEExtension gives "htm" for HTML.
    if (suffix == QLatin1String("html"))
        return {FileName, TQmRVEFileFormat::Html};
    for (const auto format : {TQmRVEFileFormat::Rtf, TQmRVEFileFormat::Html, TQmRVEFileFormat::Odt})
        if (suffix == QmRVEExtension(format))
            return {FileName, format};
    // Any other extension, e.g. "report.doc", keeps the name and takes the filter's format.
    return {FileName, Filter};
}

QString QmRVEOpenFilter()
{
    return QStringLiteral("Документы (*.rvf *.txt *.htm *.html);;Все файлы (*)");
}

QByteArray QmRVEDocumentBytes(const QTextDocument& Doc, TQmRVEFileFormat Format)
{
    switch (Format) {
    case TQmRVEFileFormat::Rtf:
        return QmRichToRtf(Doc, QmPrintSettings());
    case TQmRVEFileFormat::TextAnsi: {
        const QString text = DocumentLines(Doc);
        QByteArray bytes;
        bytes.reserve(text.size());
        for (const QChar ch : text) {
            // QmWindows1251Byte gives 0 for a character the code page lacks; a 0 byte is written
            // only for a real NUL, and anything else becomes '?'.
            const unsigned char b = QmWindows1251Byte(ch);
            bytes.append(b || ch.isNull() ? static_cast<char>(b) : '?');
        }
        return bytes;
    }
    case TQmRVEFileFormat::TextUnicode: {
        QByteArray bytes;
        EncodeQmText(DocumentLines(Doc), TQmTextEncoding::Utf16LE, bytes);
        // The UTF-16LE byte order mark comes first.
        return QmTextBom(TQmTextEncoding::Utf16LE) + bytes;
    }
    case TQmRVEFileFormat::Html:
        return HtmlWithPictures(Doc);
    case TQmRVEFileFormat::Odt:
        return Odt(Doc);
    }
    return QByteArray();
}

QString QmRVECharsOutsideAnsi(const QTextDocument& Doc)
{
    QString lacking;
    // Uses the same test as the Windows-1251 encoder, so these are exactly the characters saved as
    // '?', listed in order of first use.
    for (const QChar ch : DocumentLines(Doc))
        if (!QmWindows1251Byte(ch) && !ch.isNull() && !lacking.contains(ch))
            lacking += ch;
    return lacking;
}

void QmRVESaveDocument(const QTextDocument& Doc, const QString& FileName, TQmRVEFileFormat Format)
{
    QString error;
    // The bytes are built in full before the write, so an encoder that throws, such as ODT, does
    // so before the file is touched.
    if (!WriteWholeFile(FileName, QmRVEDocumentBytes(Doc, Format), &error))
        throw EQmError(QStringLiteral("Документ не сохранён в файл %1: %2").arg(FileName, error));
}

std::unique_ptr<TQmRichDocument> QmRVEBytesToDocument(const QByteArray& Bytes, bool Html,
                                                      const QString& PictureFolder,
                                                      QStringList* Notes)
{
    if (Bytes.size() > QmRichStreamMaxSize)
        throw EQmError(QStringLiteral("Файл слишком велик для документа"));
    auto doc = std::make_unique<TQmRichDocument>();
    // Undo is off while loading so the content is not recorded as edits; it is switched on again
    // before the document is returned.
    doc->Document().setUndoRedoEnabled(false);
    if (Bytes.startsWith(QmRichStreamSignature)) {
        TQmRichContent content;
        QString error;
        // QmRichDecode checks the stream and sets error before the stream is loaded.
        if (!QmRichDecode(Bytes, content, error) || !doc->LoadFromStream(Bytes))
            throw EQmError(QStringLiteral("Документ повреждён: ") + error);
    } else if (Bytes.left(16).trimmed().startsWith("{\\rtf")) {
        // Bytes that start with "{\rtf" within the first 16, after trimming, are refused as RTF.
        throw EQmError(QStringLiteral(
            "Документы RTF программа не открывает: сохраните документ как HTML или текст"));
    } else if (Html || LooksLikeHtml(Bytes)) {
        // The Html flag decides without looking at the bytes; without it, LooksLikeHtml decides.
        QString refusal;
        if (!QmRichReadHtml(doc->Document(), QmRVEDecodeHtml(Bytes), PictureFolder, refusal, Notes))
            throw EQmError(QStringLiteral("Документ не прочитан: ") + refusal);
    } else {
        QString text = QmRVEDecodeText(Bytes);
        // CRLF is replaced before a lone CR, so a Windows line end gives one break, not two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!text.isEmpty())
            doc->AddParagraph(text, 0, 0);
    }
    doc->Document().setUndoRedoEnabled(true);
    return doc;
}

QByteArray QmRVEBytesToStream(const QByteArray& Bytes, bool Html)
{
    // No picture folder is passed, so only pictures carried inside the HTML are kept.
    return QmRVEBytesToDocument(Bytes, Html)->SaveToStream();
}

std::unique_ptr<TQmRichDocument> QmRVEReadDocument(const QString& FileName, QStringList* Notes)
{
    // Only a regular file is read: a FIFO or a device would keep the reading
    // waiting, or reading, for ever.
    QFile file;
    QString why;
    if (!QmOpenRegularFile(file, FileName, why))
        throw EQmError(QStringLiteral("Файл %1 не открыт: %2").arg(FileName, why));
    // The size is checked before reading, and the read stops one byte past the limit, so a file
    // that grew in between still fails QmRVEBytesToDocument's size check.
    if (file.size() > QmRichStreamMaxSize)
        throw EQmError(QStringLiteral("Файл %1 слишком велик для документа").arg(FileName));
    const QByteArray bytes = file.read(QmRichStreamMaxSize + 1);
    const QFileInfo info(FileName);
    const QString suffix = info.suffix().toLower();
    // HTML is chosen by extension here; the content test still catches HTML saved under another
    // name.
    return QmRVEBytesToDocument(bytes,
                                suffix == QLatin1String("htm") || suffix == QLatin1String("html"),
                                info.absolutePath(), Notes);
}

QByteArray QmRVEPictureFileBytes(const QString& FileName, qint64 MaxBytes)
{
    QFile file;
    QString why;
    if (QmOpenRegularFile(file, FileName, why)) {
        if (file.size() <= MaxBytes) {
            // One byte past MaxBytes is asked for, so a file that grew since the size check is
            // caught.
            QByteArray bytes = file.read(MaxBytes + 1);
            if (bytes.size() <= MaxBytes && file.error() == QFileDevice::NoError)
                return bytes;
        }
        // Reached only after the file opened: a read error gives Qt's message, otherwise the file
        // was too large; an open failure keeps QmOpenRegularFile's reason.
        why = file.error() != QFileDevice::NoError ? file.errorString()
                                                   : QStringLiteral("файл слишком велик");
    }
    throw EQmError(QStringLiteral("Рисунок %1 не прочитан: %2").arg(FileName, why));
}

QByteArray QmRVEPictureStream(const QByteArray& Bytes, QImageReader& Reader)
{
    TQmRichDocument piece;
    QTextImageFormat image;
    // PNG and JPEG bytes go in unchanged; anything else is decoded by Reader and re-encoded.
    if (!QmRichImageKind(Bytes).isEmpty()) {
        image.setName(QmRichAddImage(piece.Document(), Bytes));
    } else {
        const QByteArray png = QmRichImageBytes(Reader.read());
        // Empty when Reader gave no image or QmRichImageBytes gave no bytes for it.
        if (png.isEmpty())
            return QByteArray();
        image.setName(QmRichAddCheckedImage(piece.Document(), png));
    }
    // The picture is inserted into an otherwise empty document, so the stream holds this picture
    // alone.
    QTextCursor(&piece.Document()).insertImage(image);
    return piece.SaveToStream();
}
