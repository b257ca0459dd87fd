// Writes the seed corpora of the fuzz targets from what the program really
// reads: documents written by the document layer (and their stored blobs and
// archives), clipboard texts of a small catalogue and group written by the
// model, the sample INI files, and typical dates, numbers and quick-answer
// lines.
//
//     qm_fuzz_seeds <output folder>     (one subfolder per target)

#include "tests/platform/support/QmRichTestDocs.h"
#include "foundation/uDBObjectsCodec.h"
#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmRegional.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/zip/QmZip.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

QDir g_out;

void Seed(const QString& Target, const QString& Name, const QByteArray& Bytes)
{
    g_out.mkpath(Target);
    QFile file(g_out.filePath(Target + QLatin1Char('/') + Name));
    if (file.open(QIODevice::WriteOnly))
        file.write(Bytes);
}

QByteArray TableDocument()
{
    TQmRichDocument doc;
    doc.AddParagraph(QStringLiteral("Таблица"), 1, 1);
    TQmRichTable& table = doc.CreateTable(2, 3);
    table.MergeCells(0, 0, 2, 1);
    doc.InsertTable(table);
    return doc.SaveToStream();
}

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
        Seed(QStringLiteral("blobcodec"), name, blob.Bytes());
        QmZip::TPackOptions options;
        options.EntryName = QStringLiteral("dummy.txt");
        QByteArray archive;
        if (QmZip::PackOneEntry(bytes, options, archive))
            Seed(QStringLiteral("zipdirect"), name, archive);
    }
}

void Clipboard()
{
    TQmMemoryStream document;
    document.SetBytes(TableDocument());
    TQmCrit crit;
    crit.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Внимание"));
    for (int q = 1; q <= 2; ++q) {
        auto* quest = static_cast<TQmQuest*>(crit.Quests.Add(std::make_unique<TQmQuest>()));
        quest->SetAsString(QStringLiteral("TITLE"), QStringLiteral("Задание \"%1\"").arg(q));
        quest->GetStream(QStringLiteral("RV_TITLE"))->SetBytes(document.Bytes());
        for (int a = 1; a <= 2; ++a) {
            auto* answer =
                static_cast<TQmQuestAnswer*>(quest->Answers.Add(std::make_unique<TQmQuestAnswer>()));
            answer->SetAsString(QStringLiteral("TITLE"), QStringLiteral("Ответ %1").arg(a));
            answer->SetAsFloat(QStringLiteral("MARK"), a * 1.5);
        }
    }
    auto* scale = static_cast<TQmScale*>(crit.Scales.Add(std::make_unique<TQmScale>()));
    scale->SetAsString(QStringLiteral("DESCRIPTION"), QStringLiteral("низкий"));
    Seed(QStringLiteral("import"), QStringLiteral("crit"), crit.GetClipboardText(true).toUtf8());
    Seed(QStringLiteral("import"), QStringLiteral("quest"),
         crit.Quests.Items(0)->GetClipboardText(true).toUtf8());

    TQmGroup group;
    group.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Старшая"));
    for (const char* name : {"Иванова", "Петров"}) {
        auto* child = static_cast<TQmProfile*>(group.Profiles.Add(std::make_unique<TQmProfile>()));
        child->SetAsString(QStringLiteral("LAST_NAME"), QString::fromUtf8(name));
        child->SetAsString(QStringLiteral("BORN"), QStringLiteral("01.02.2019"));
    }
    Seed(QStringLiteral("import"), QStringLiteral("group"), group.GetClipboardText(true).toUtf8());
}

void Texts()
{
    const QList<QByteArray> texts = {"\x01,1,5",      "\x00" "12,75",  "\x02..3.5.2010",
                                     "\x03" "5 марта 2010", "\x01 -0,0001e5", "\x02xaaxa"};
    for (int i = 0; i < texts.size(); ++i)
        Seed(QStringLiteral("text"), QString::number(i), texts.at(i));
    Seed(QStringLiteral("quick"), QStringLiteral("lines"), "1.1\n2,2\n10.3\n\n03.1\n2.\n.1\n");
}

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: qm_fuzz_seeds <output folder> <sample folder>");
        return 2;
    }
    PinRegionalSettings();
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    g_out.mkpath(QStringLiteral("."));
    Documents();
    Clipboard();
    Texts();
    IniFiles(QString::fromLocal8Bit(argv[2]));
    return 0;
}
