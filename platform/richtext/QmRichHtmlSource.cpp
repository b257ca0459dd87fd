// Where an HTML page's text and pictures come from: the encoding its bytes
// declare, and the picture files beside it.

#include "platform/richtext/QmRichHtml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>
#include <cstring>

namespace {

// How far into a page its encoding may be declared.
constexpr qsizetype DeclarationReach = 4096;

// The value after "charset" (or "encoding") at From in Head, an ASCII text
// in lower case: "=" and quotes around it skipped, up to a quote, a blank,
// ";", "/", "?" or ">".
QByteArray ValueAt(const QByteArray& Head, qsizetype From)
{
    const auto in = [](const char* Set, char C) { return C != 0 && std::strchr(Set, C); };
    qsizetype i = From;
    const auto skip = [&](const char* Set) {
        while (i < Head.size() && in(Set, Head.at(i)))
            ++i;
    };
    skip(" \t\r\n");
    if (i >= Head.size() || Head.at(i) != '=')
        return QByteArray();
    ++i;
    skip(" \t\r\n\"'");
    const qsizetype start = i;
    while (i < Head.size() && !in(" \t\r\n\"';/?>", Head.at(i)))
        ++i;
    return Head.mid(start, i - start);
}

// The charset a <meta> element or an XML declaration of Head names.
QByteArray NamedCharset(const QByteArray& Head)
{
    if (Head.startsWith("<?xml")) {
        const qsizetype end = Head.indexOf("?>");
        const qsizetype at = Head.indexOf("encoding");
        if (at > 0 && (end < 0 || at < end))
            if (const QByteArray name = ValueAt(Head, at + 8); !name.isEmpty())
                return name;
    }
    for (qsizetype meta = Head.indexOf("<meta"); meta >= 0;
         meta = Head.indexOf("<meta", meta + 5)) {
        qsizetype end = Head.indexOf('>', meta);
        if (end < 0)
            end = Head.size();
        // "charset=" stands alone or inside the content of an http-equiv.
        for (qsizetype at = Head.indexOf("charset", meta); at >= 0 && at < end;
             at = Head.indexOf("charset", at + 7))
            if (const QByteArray name = ValueAt(Head, at + 7); !name.isEmpty())
                return name;
    }
    return QByteArray();
}

} // namespace

QByteArray QmRichHtmlDeclaredEncoding(const QByteArray& Bytes)
{
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QByteArrayLiteral("UTF-8");
    if (Bytes.startsWith("\xFF\xFE"))
        return QByteArrayLiteral("UTF-16LE");
    if (Bytes.startsWith("\xFE\xFF"))
        return QByteArrayLiteral("UTF-16BE");
    // The declaration belongs near the start; a page that puts it further
    // down declares nothing.
    const QByteArray head = Bytes.left(DeclarationReach).toLower();
    QByteArray name = NamedCharset(head);
    if (name.isEmpty())
        return QByteArray();
    // A page of single bytes cannot be in UTF-16, whatever it says; browsers
    // read it as UTF-8.
    if (name.startsWith("utf-16") || name == "unicode")
        name = QByteArrayLiteral("utf-8");
    return QStringDecoder(name.constData()).isValid() ? name : QByteArray();
}

QByteArray QmRichHtmlPictureFile(const QString& Folder, const QString& Name, qint64 MaxBytes,
                                 QString& Why)
{
    // Pages saved on Windows may separate folders with backslashes.
    const QUrl url(QString(Name).replace(u'\\', u'/'));
    if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty()) {
        Why = QStringLiteral("адрес не в папке страницы");
        return QByteArray();
    }
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path.startsWith(u'/') ||
        path.split(u'/').contains(QStringLiteral(".."))) {
        Why = QStringLiteral("путь не внутри папки страницы");
        return QByteArray();
    }
    // Links followed, the file must still lie inside the folder.
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    const QString file =
        folder.isEmpty() ? QString() : QFileInfo(QDir(folder).filePath(path)).canonicalFilePath();
    if (file.isEmpty()) {
        Why = QStringLiteral("файл не найден");
        return QByteArray();
    }
    if (!file.startsWith(folder + u'/')) {
        Why = QStringLiteral("файл вне папки страницы");
        return QByteArray();
    }
    const QFileInfo info(file);
    if (!info.isFile()) {
        Why = QStringLiteral("не файл");
        return QByteArray();
    }
    if (info.size() > MaxBytes) {
        Why = QStringLiteral("файл слишком велик");
        return QByteArray();
    }
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly)) {
        Why = picture.errorString();
        return QByteArray();
    }
    QByteArray bytes = picture.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes) {
        Why = QStringLiteral("файл слишком велик");
        return QByteArray();
    }
    if (bytes.isEmpty())
        Why = QStringLiteral("файл пуст");
    return bytes;
}
