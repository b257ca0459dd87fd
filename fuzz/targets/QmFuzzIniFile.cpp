// The INI reader and the shortcut table: any file reads, every section and key
// can be asked for, a file written back reads as the same sections and
// values, and a key written into it reads back.

#include "fuzz/targets/QmFuzzTargets.h"

#include "foundation/uQmGlobalsShortCuts.h"
#include "foundation/uQmIniFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Takes a snapshot of every section with its key and value pairs, in reader order, so two reads of
// one file compare with ==.
QList<QPair<QString, QList<QPair<QString, QString>>>> Content(const TQmIniFile& Ini)
{
    QList<QPair<QString, QList<QPair<QString, QString>>>> content;
    for (const QString& section : Ini.ReadSections())
        content.append({section, Ini.ReadSectionValues(section)});
    return content;
}

} // namespace

int QmFuzzIniFile(const uint8_t* Data, size_t Size)
{
    QmFuzzInitFoundation();
    // One directory serves the whole run; each input truncates and rewrites the same file.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        QmFuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "no temporary file");
        file.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size));
    }

    TQmIniFile ini(path);
    const auto content = Content(ini);
    // Every key listed under a section must also be found by a direct lookup.
    for (const auto& [section, values] : content)
        for (const auto& [key, value] : values)
            QmFuzzCheck(ini.ValueExists(section, key), "a key read from a section is not found");

    // The file is written back, then read afresh by a new reader and compared to the first
    // snapshot.
    QmFuzzCheck(ini.UpdateFile(), "the file could not be written back");
    QmFuzzCheck(Content(TQmIniFile(path)) == content, "the file written back reads otherwise");

    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral(" значение "));
    QmFuzzCheck(ini.UpdateFile(), "the file with a new key could not be written");
    // The read asks for "fuzz" and "KEY" although " значение " was written under "Fuzz" and "Key",
    // so lookups must ignore case and values come back without outer blanks.
    QmFuzzCheck(TQmIniFile(path).ReadString(QStringLiteral("fuzz"), QStringLiteral("KEY")) ==
                    QStringLiteral("значение"),
                "a key written does not read back");

    // The shortcut table reads the same file, now holding the Fuzz section; its lookups only have
    // to end, and their answers are not checked.
    TQmShortCuts shortCuts;
    shortCuts.LoadFromFile(path);
    QString action;
    for (const auto& [section, values] : content) {
        shortCuts.FindAction(Qt::Key_F5, Qt::ControlModifier, section, QString(), action);
        for (const auto& [key, value] : values) {
            QString text;
            shortCuts.ShortCutsOf(section, QString(), key, true, text);
        }
    }
    return 0;
}
