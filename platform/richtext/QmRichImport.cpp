/*
 * Reads a Markdown or HTML source file into a QTextDocument, and through QmRichImportFile into a
 * stream. The kind comes from the file's suffix alone, and the bytes must decode as UTF-8. Before
 * Qt's importer parses the text, the document gets the font and size of stream style 0 as its
 * default. QmRichSettleImported is then handed a callback that loads each named picture relative
 * to the source's folder. Every failure is raised as an EQmError, caught in QmRichImportDocument,
 * which clears the document and returns the message in Error.
 */
#include "platform/richtext/QmRichImport.h"

#include "platform/QmError.h"
#include "platform/QmRegularFile.h"
#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichStyles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

namespace {

enum class TSourceKind
{
    None,
    Markdown,
    Html
};

TSourceKind KindOf(const QString& FileName)
{
    // The suffix is lower-cased first, so "Page.HTM" counts as HTML; a name without a suffix is
    // None.
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return TSourceKind::Markdown;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return TSourceKind::Html;
    return TSourceKind::None;
}

// The bytes of the picture Name, a path relative to Folder (or a file: URL).
QByteArray ReadPicture(const QString& Folder, const QString& Name)
{
    // A file: URL becomes its local path, and any other name is used as written. QDir::filePath
    // returns an absolute path unchanged, so only relative names are joined to Folder.
    const QUrl url(Name);
    const QString path = url.isLocalFile() ? url.toLocalFile() : Name;
    QFile file;
    QString why;
    if (!QmOpenRegularFile(file, QDir(Folder).filePath(path), why))
        throw EQmError(QStringLiteral("Рисунок не найден: ") + Name + QStringLiteral(" (") + why +
                       QLatin1Char(')'));
    const QByteArray bytes = file.readAll();
    // The picture is judged by its bytes, not by its file's suffix.
    if (QmRichImageKind(bytes).isEmpty())
        throw EQmError(QStringLiteral("Рисунок не в формате PNG или JPEG: ") + Name);
    return bytes;
}

} // namespace

bool QmRichIsImportSource(const QString& FileName)
{
    return KindOf(FileName) != TSourceKind::None;
}

bool QmRichImportDocument(QTextDocument& Doc, const QString& FileName, QString& Error)
{
    try {
        const TSourceKind kind = KindOf(FileName);
        if (kind == TSourceKind::None)
            throw EQmError(QStringLiteral("Не Markdown и не HTML: ") + FileName);
        QFile file;
        QString why;
        if (!QmOpenRegularFile(file, FileName, why))
            throw EQmError(QStringLiteral("Файл не открыт: ") + FileName + QStringLiteral(" (") +
                           why + QLatin1Char(')'));
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(file.readAll());
        // hasError is checked after the whole file is decoded, so any invalid sequence anywhere
        // refuses the file.
        if (decoder.hasError())
            throw EQmError(QStringLiteral("Файл не в кодировке UTF-8: ") + FileName);

        // The size of the document's plain text, as the stream's style 0 has it.
        const TQmTextStyle plain = TQmStyleSheet().TextStyle(0);
        Doc.clear();
        // The default font is set before the importer runs, so text the source gives no font takes
        // the size of style 0.
        Doc.setDefaultFont(QFont(plain.FontName, plain.Size));
        if (kind == TSourceKind::Markdown)
            Doc.setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
        else
            Doc.setHtml(text);
        // The absolute folder makes relative picture names resolve against the source file,
        // whatever the current directory is.
        const QString folder = QFileInfo(FileName).absolutePath();
        QmRichSettleImported(Doc, [&](const QString& Name) {
            return QmRichAddImage(Doc, ReadPicture(folder, Name));
        });
        return true;
    } catch (const EQmError& e) {
        Error = e.Message();
        // Clearing here leaves no partly imported content behind after a failure.
        Doc.clear();
        return false;
    }
}

bool QmRichImportFile(const QString& FileName, QByteArray& Stream, QString& Error)
{
    QTextDocument doc;
    if (!QmRichImportDocument(doc, FileName, Error))
        return false;
    Stream = QmRichSaveDocument(doc);
    return true;
}
