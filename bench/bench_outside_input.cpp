// Outside input at size: a clipboard text of 1 MB of child lines pasted into a
// group, a header line of two million tabs above a thousand value lines, and
// an INI section of 40,000 keys read, loaded into a record and written back.

#include "bench/QmBench.h"
#include "foundation/uDBObjectsImport.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmGlobalsObject.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Times how the app copes with large outside input. ChildLines and the tab-heavy header build
// clipboard texts for Paste, which creates a fresh database holding one group and times only the
// import into it, so setup stays outside the measured time. ini_section writes a 40,000-key file
// once, then times reading its section and a record's load, change and save; each round of that
// cycle rewrites the same file.
const QString ProfileHeader =
    QStringLiteral("D_PROFILE_FIELDS\tFIRST_NAME\tMIDDLE_NAME\tLAST_NAME\tBORN\tINFO");

QString ChildLines(qsizetype Bytes, int* Count)
{
    QString text = SClipboardProfile + QStringLiteral("\r\n") + ProfileHeader + QStringLiteral("\r\n");
    int n = 0;
    // Size is checked in UTF-8 bytes once per batch of 1000 lines, so the text can pass Bytes by
    // up to one batch; the n cap ends the loop even if Bytes is never reached.
    while (text.toUtf8().size() < Bytes && n < 1000000) {
        for (int i = 0; i < 1000; ++i, ++n)
            text += QStringLiteral("D_PROFILE\tИмя\tОтчество\tФамилия %1\t01.02.2019\t\r\n").arg(n);
    }
    *Count = n;
    return text;
}

void Paste(TQmBenchContext& Context, const QString& Label, const QString& Text, int Objects)
{
    // A new database per paste keeps the second paste from seeing the objects of the first.
    const QString file = Context.NewDatabase();
    TQmBenchDatabase db(file);
    TFbTransaction transaction(db.Get());
    TFbQuery insert(&transaction);
    insert.SetSQL(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (1, 'группа')"));
    insert.ExecSQL();
    transaction.Commit();
    // Only the import is timed; the group with idg 1 is inserted and committed above so it already
    // exists when the text is pasted.
    const double ms = Context.Time([&] { TDBImportCmd::Import(Text, 1, true); });
    Context.Report(Label + QStringLiteral(" (%1 objects)").arg(Objects), ms);
}

} // namespace

QM_BENCHMARK(clipboard_import)
{
    int count = 0;
    const QString children = ChildLines(1024 * 1024, &count);
    Paste(Context, QStringLiteral("1 MB of child lines pasted into a group"), children, count);

    // The two million tabs follow INFO on the header line, so the header has two million empty
    // column names beyond the fields the value lines fill.
    QString wide = SClipboardProfile + QStringLiteral("\r\n") + ProfileHeader +
                   QString(2000000, u'\t') + QStringLiteral("\r\n");
    for (int i = 0; i < 1000; ++i)
        wide += QStringLiteral("D_PROFILE\tИмя\t\tФамилия %1\t\t\r\n").arg(i);
    Paste(Context, QStringLiteral("a header of two million tabs above 1,000 children"), wide, 1000);
}

QM_BENCHMARK(ini_section)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    {
        // The file is closed when this block ends, so all 40,000 lines are on disk before the
        // timed reads start.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("[Main]\n");
        for (int i = 0; i < 40000; ++i)
            file.write("Key" + QByteArray::number(i) + "=value of key " + QByteArray::number(i) + "\n");
    }
    const double read = Context.Best(Context.Rounds, [&](int) {
        TQmIniFile(path).ReadSectionValues(QStringLiteral("Main"));
    });
    Context.Report(QStringLiteral("INI section of 40,000 keys read"), read);
    const double cycle = Context.Best(Context.Rounds, [&](int Round) {
        TQmObject record;
        record.LoadFromIni(path, QStringLiteral("Main"));
        // Setting Key1 to the round number gives each save a changed value to write.
        record.SetAsInteger(QStringLiteral("Key1"), Round);
        record.SaveToIni(path, QStringLiteral("Main"));
    });
    Context.Report(QStringLiteral("the same loaded into a record and written back"), cycle);
}
