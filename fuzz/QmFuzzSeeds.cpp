// Writes the seed corpora of the fuzz targets from what the program really
// reads: documents written by the document layer (and their stored blobs and
// archives), clipboard texts of a small catalogue and group written by the
// model, the sample INI files, and typical dates, numbers and quick-answer
// lines.
//
//     qm_fuzz_seeds <output folder>     (one subfolder per target)

#include "foundation/uDBObjectsCodec.h"
#include "foundation/uObjects.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmRegional.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/zip/QmZip.h"
#include "tests/platform/support/QmRichTestDocs.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

// Output root, set by main from the first argument; every Seed call writes relative to it, so it
// must be set before any of the seed functions run.
QDir g_out;

// Writes Bytes as file Name inside subfolder Target of g_out (for example "richstream/table"),
// creating the subfolder first; WriteOnly replaces an existing file, and a file that cannot be
// opened is skipped without any message.
void Seed(const QString& Target, const QString& Name, const QByteArray& Bytes)
{
    g_out.mkpath(Target);
    QFile file(g_out.filePath(Target + QLatin1Char('/') + Name));
    if (file.open(QIODevice::WriteOnly))
        file.write(Bytes);
}

// A heading paragraph plus a 2-by-3 table with merged cells, returned as the document layer's
// stream bytes; the document, clipboard and document-file seeds all reuse it.
QByteArray TableDocument()
{
    TQmRichDocument doc;
    doc.AddParagraph(QStringLiteral("Таблица"), 1, 1);
    TQmRichTable& table = doc.CreateTable(2, 3);
    table.MergeCells(0, 0, 2, 1);
    doc.InsertTable(table);
    return doc.SaveToStream();
}

// Each of the two documents gives three seeds under the same name: the raw stream, the stream
// after EncodeBlob, and a one-entry zip archive of it.
void Documents()
{
    TQmRichDocument sample;
    QmFillSampleDocument(sample);
    const QList<QPair<QString, QByteArray>> docs = {
        {QStringLiteral("sample"), sample.SaveToStream()},
        {QStringLiteral("table"), TableDocument()}};
    for (const auto& [name, bytes] : docs) {
        Seed(QStringLiteral("richstream"), name, bytes);
        TQmMemoryStream blob;
        blob.SetBytes(bytes);
        EncodeBlob(QStringLiteral("seed"), blob);
        // The blobcodec seed is what blob holds once EncodeBlob has run on it.
        Seed(QStringLiteral("blobcodec"), name, blob.Bytes());
        QmZip::TPackOptions options;
        options.EntryName = QStringLiteral("dummy.txt");
        QByteArray archive;
        // The zipdirect seed is written only when packing succeeds, so that target may lack a name
        // the other two have.
        if (QmZip::PackOneEntry(bytes, options, archive))
            Seed(QStringLiteral("zipdirect"), name, archive);
    }
}

// Builds a criterion with two quests of two answers each and one scale, and a group of two
// profiles, then writes four import seeds from their clipboard texts.
void Clipboard()
{
    TQmMemoryStream document;
    document.SetBytes(TableDocument());
    TQmCrit crit;
    crit.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Внимание"));
    for (int q = 1; q <= 2; ++q) {
        // Add receives ownership through the unique_ptr; the returned pointer is cast back to the
        // quest type so its fields can be set.
        auto* quest = static_cast<TQmQuest*>(crit.Quests.Add(std::make_unique<TQmQuest>()));
        quest->SetAsString(QStringLiteral("TITLE"), QStringLiteral("Задание \"%1\"").arg(q));
        // Every quest carries the same table document in its RV_TITLE stream, so the import meets
        // an embedded document inside clipboard text.
        quest->Stream(QStringLiteral("RV_TITLE"))->SetBytes(document.Bytes());
        for (int a = 1; a <= 2; ++a) {
            auto* answer =
                static_cast<TQmQuestAnswer*>(quest->Answers.Add(std::make_unique<TQmQuestAnswer>()));
            answer->SetAsString(QStringLiteral("TITLE"), QStringLiteral("Ответ %1").arg(a));
            // Answer 1 gets MARK 1.5 and answer 2 gets 3.0.
            answer->SetAsFloat(QStringLiteral("MARK"), a * 1.5);
        }
    }
    auto* scale = static_cast<TQmScale*>(crit.Scales.Add(std::make_unique<TQmScale>()));
    scale->SetAsString(QStringLiteral("DESCRIPTION"), QStringLiteral("низкий"));
    // Each text begins with its marker line, as the clipboard holds it: the
    // import reads nothing else.
    const auto clip = [](const QString& Marker, const QString& Text) {
        return (Marker + ClipboardLineEnd + Text).toUtf8();
    };
    Seed(QStringLiteral("import"), QStringLiteral("crit"),
         clip(SClipboardCrit, crit.GetClipboardText(true)));
    // The quest seed is the first quest's text alone, under the quest marker rather than the
    // criterion one.
    Seed(QStringLiteral("import"), QStringLiteral("quest"),
         clip(SClipboardQuest, crit.Quests.Items(0)->GetClipboardText(true)));

    TQmGroup group;
    group.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Старшая"));
    for (const char* name : {"Иванова", "Петров"}) {
        auto* child = static_cast<TQmProfile*>(group.Profiles.Add(std::make_unique<TQmProfile>()));
        child->SetAsString(QStringLiteral("LAST_NAME"), QString::fromUtf8(name));
        child->SetAsString(QStringLiteral("BORN"), QStringLiteral("01.02.2019"));
    }
    Seed(QStringLiteral("import"), QStringLiteral("group"),
         clip(SClipboardGroup, group.GetClipboardText(true)));
    // The group and profile seeds come from the same group, differing only in the flag passed to
    // GetClipboardText and in their marker.
    Seed(QStringLiteral("import"), QStringLiteral("profile"),
         clip(SClipboardProfile, group.GetClipboardText(false)));
}

// The document window's outside inputs; the first byte picks the way in
// (QmFuzzDocumentFiles): 0 HTML file, 1 text file, 2 pasted HTML, 3 picture.
void DocumentFiles()
{
    const QByteArray png = QmTestPng(Qt::red, 4);
    // The picture is embedded as a base64 data URL, so image decoding is also reached through the
    // HTML way in.
    const QByteArray html =
        "<html><body><h1>Отчёт</h1><p>Группа <b>Солнышко</b> <img src=\"data:image/png;base64," +
        png.toBase64() +
        "\"></p><table border=1><tr><td>1</td><td colspan=2>2</td></tr></table>"
        "<ul><li>один</li><li>два</li></ul></body></html>";
    Seed(QStringLiteral("docfiles"), QStringLiteral("html"), '\0' + html);
    // The same HTML bytes go in under selector 2, so file reading and pasting are fed identical
    // markup.
    Seed(QStringLiteral("docfiles"), QStringLiteral("pasted"), '\2' + html);
    // Russian pages in single bytes: without a declaration, and declaring it.
    Seed(QStringLiteral("docfiles"), QStringLiteral("html-1251"),
         '\0' + QByteArray("<html><body><h2>\xce\xf2\xf7\xb8\xf2</h2><p>\xc3\xf0\xf3\xef\xef\xe0"
                           "</p></body></html>"));
    Seed(QStringLiteral("docfiles"), QStringLiteral("html-koi8"),
         '\0' +
             QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                        "charset=koi8-r\"></head><body><p>\xef\xd4\xde\xa3\xd4</p></body></html>"));
    Seed(QStringLiteral("docfiles"), QStringLiteral("text-utf8"),
         '\1' + QStringLiteral("Строка первая\r\nвторая").toUtf8());
    Seed(QStringLiteral("docfiles"), QStringLiteral("text-utf16"),
         '\1' + QByteArray("\xFF\xFE\x1F\x04\x40\x04\x0D\x00\x0A\x00", 10));
    Seed(QStringLiteral("docfiles"), QStringLiteral("picture"), '\3' + png);
    // A rich stream is fed through the text-file way, so that reader also meets bytes that are not
    // plain text.
    Seed(QStringLiteral("docfiles"), QStringLiteral("stream"), '\1' + TableDocument());
}

// Feed seeds use selector 0 for a full XML feed and 1 for a bare fragment; the sample feed and
// help file are capped at 64 KiB and skipped when missing from SampleFolder.
void NewsAndHelp(const QString& SampleFolder)
{
    // The feed holds an entity in a title and a link that is not http, so both escaping and link
    // checks are exercised.
    const QByteArray feed =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss><channel><title>Новости</title>"
        "<item><title>Первая &amp; главная</title><link>https://example.org/1</link></item>"
        "<item><title>Вторая</title><link>javascript:alert(1)</link></item>"
        "</channel></rss>";
    Seed(QStringLiteral("news"), QStringLiteral("utf8"), '\0' + feed);
    Seed(QStringLiteral("news"), QStringLiteral("cp1251"),
         '\1' + QByteArray("<title>\xcd\xee\xe2\xee\xf1\xf2\xfc</title><link>http://x.ru</link>"));
    QFile rss(QDir(SampleFolder).filePath(QStringLiteral("rss.xml")));
    if (rss.open(QIODevice::ReadOnly))
        Seed(QStringLiteral("news"), QStringLiteral("sample"),
             '\0' + rss.readAll().left(64 * 1024));
    QFile help(QDir(SampleFolder).filePath(QStringLiteral("Help.ini")));
    if (help.open(QIODevice::ReadOnly))
        Seed(QStringLiteral("help"), QStringLiteral("Help.ini"), help.readAll().left(64 * 1024));
    // Link lines mix help-file references, web addresses, absolute and parent-folder paths, a
    // script name and a mail link, so every branch of the link handling gets a seed.
    Seed(QStringLiteral("help"), QStringLiteral("links"),
         "[Content]\n1=page.rvf;Начало\nHelpFile://1\nhttp://example.org\nwww.example.org\n"
         "Help/page.rvf\nfile:///etc/passwd\n../out/passwd\nrun.sh\nmailto:a@b.ru\n");
    Seed(QStringLiteral("words"), QStringLiteral("utf16"),
         QByteArray("\xFF\xFE", 2) +
             QByteArray(
                 reinterpret_cast<const char*>(QStringLiteral("дошкольник\r\nЁлка\r\n").utf16()),
                 2 * 14));
    Seed(QStringLiteral("words"), QStringLiteral("utf8"), "слово\nещё\r\n\xEF\xBB\xBF\n");
}

void Texts()
{
    // Adjacent literals such as "\x03" "5 марта 2010" keep the hex escape from swallowing the
    // following characters.
    const QList<QByteArray> texts = {"\x01,1,5",      "\x00" "12,75",  "\x02..3.5.2010",
                                     "\x03" "5 марта 2010", "\x01 -0,0001e5", "\x02xaaxa"};
    for (int i = 0; i < texts.size(); ++i)
        Seed(QStringLiteral("text"), QString::number(i), texts.at(i));
    // Includes an empty line, a leading zero, a trailing dot and a leading dot.
    Seed(QStringLiteral("quick"), QStringLiteral("lines"), "1.1\n2,2\n10.3\n\n03.1\n2.\n.1\n");
}

// Every *.ini file of SampleFolder becomes an ini seed under its own name, each cut to its first
// 64 KiB.
void IniFiles(const QString& SampleFolder)
{
    const QStringList files = QDir(SampleFolder).entryList({QStringLiteral("*.ini")}, QDir::Files);
    for (const QString& name : files) {
        QFile file(QDir(SampleFolder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            Seed(QStringLiteral("ini"), name, file.readAll().left(64 * 1024));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be set before QApplication is constructed so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Both folders are required; otherwise the tool prints usage and exits with code 2.
    if (argc < 3) {
        qWarning("usage: qm_fuzz_seeds <output folder> <sample folder>");
        return 2;
    }
    // Runs before any seed is built, so the numbers and dates in the clipboard texts are written
    // under these settings.
    PinRegionalSettings();
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the output root itself when it does not exist.
    g_out.mkpath(QStringLiteral("."));
    Documents();
    Clipboard();
    Texts();
    IniFiles(QString::fromLocal8Bit(argv[2]));
    DocumentFiles();
    NewsAndHelp(QString::fromLocal8Bit(argv[2]));
    return 0;
}
