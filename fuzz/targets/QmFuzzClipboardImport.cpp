// The clipboard import on an embedded database: whatever the text, the
// import ends, stores only new rows and only under the parent the paste names
// (or under rows it just made), and changes no row that was there before
// (but the position among its siblings).

#include "fuzz/targets/QmFuzzTargets.h"

#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"
#include "foundation/uDBObjectsImport.h"
#include "foundation/uQmIBDatabase.h"

#include <QApplication>

namespace {

// Every kept key lies below this; the generators start here.
constexpr int FirstNew = 1000;
constexpr int Parent = 2;

TQmTestDatabase& Database()
{
    static TQmTestDatabase* db = [] {
        auto* made = new TQmTestDatabase; // open for the whole run
        for (const char* sql :
             {"INSERT INTO d_section (ids, title) VALUES (2, 'раздел')",
              "INSERT INTO d_quality (idq, section_id, title) VALUES (2, 2, 'качество')",
              "INSERT INTO d_crit (idc, quality_id, title) VALUES (2, 2, 'критерий')",
              "INSERT INTO d_quest (idq, crit_id, title) VALUES (2, 2, 'задание')",
              "INSERT INTO d_quest_answer (idqa, quest_id, title) VALUES (2, 2, 'ответ')",
              "INSERT INTO d_group (idg, title) VALUES (2, 'группа')",
              "INSERT INTO d_section (ids, title) VALUES (3, 'чужой')",
              "INSERT INTO d_quality (idq, section_id, title) VALUES (3, 3, 'чужое')",
              "INSERT INTO d_crit (idc, quality_id, title) VALUES (3, 3, 'чужой')",
              "INSERT INTO d_group (idg, title) VALUES (3, 'чужая')"})
            made->Exec(QString::fromUtf8(sql));
        for (const QString& generator :
             {GEN_D_SECTION_ID, GEN_D_QUALITY_ID, GEN_D_CRIT_ID, GEN_D_QUEST_ID,
              GEN_D_QUEST_ANSWER_ID, GEN_D_SCALE_ID, GEN_D_GROUP_ID, GEN_D_PROFILE_ID})
            made->Exec(QStringLiteral("ALTER SEQUENCE ") + generator +
                       QStringLiteral(" RESTART WITH ") + QString::number(FirstNew));
        return made;
    }();
    return *db;
}

// Rows a paste made under a parent it was not given (parents below FirstNew
// other than Parent), and a fingerprint of the rows that were there before.
const char* const MisplacedSql =
    "SELECT (SELECT COUNT(*) FROM d_section WHERE ids >= 1000)"
    " + (SELECT COUNT(*) FROM d_quality WHERE idq >= 1000 AND section_id < 1000 AND section_id <> 2)"
    " + (SELECT COUNT(*) FROM d_crit WHERE idc >= 1000 AND quality_id < 1000 AND quality_id <> 2)"
    " + (SELECT COUNT(*) FROM d_quest WHERE idq >= 1000 AND crit_id < 1000 AND crit_id <> 2)"
    " + (SELECT COUNT(*) FROM d_quest_answer WHERE idqa >= 1000 AND quest_id < 1000"
    "    AND quest_id <> 2)"
    " + (SELECT COUNT(*) FROM d_scale WHERE ids >= 1000 AND owner_id < 1000 AND owner_id <> 2)"
    " + (SELECT COUNT(*) FROM d_group_2_profile WHERE group_id < 1000 AND group_id <> 2)"
    " FROM rdb$database";
const char* const KeptSql =
    "SELECT (SELECT COUNT(*) || LIST(ids || title) FROM d_section WHERE ids < 1000)"
    " || (SELECT COUNT(*) || LIST(idq || section_id || title) FROM d_quality WHERE idq < 1000)"
    " || (SELECT COUNT(*) || LIST(idc || quality_id || title) FROM d_crit WHERE idc < 1000)"
    " || (SELECT COUNT(*) || LIST(idq || crit_id || title) FROM d_quest WHERE idq < 1000)"
    " || (SELECT COUNT(*) FROM d_quest_answer WHERE idqa < 1000)"
    " || (SELECT COUNT(*) FROM d_group WHERE idg < 1000)"
    " || (SELECT COUNT(*) FROM d_profile WHERE idp < 1000)"
    " FROM rdb$database";

} // namespace

void QmFuzzClipboardImportSetup()
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qm_fuzz_import";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // message boxes need widgets
    }
    QmFuzzInitFoundation();
    Database();
}

int QmFuzzClipboardImport(const uint8_t* Data, size_t Size)
{
    QmFuzzClipboardImportSetup();
    static TQmRecordingPresenter* presenter = new TQmRecordingPresenter;
    TQmTestDatabase& db = Database();
    static const QString kept = db.Value(QString::fromLatin1(KeptSql)).toString();

    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    try {
        TDBImportCmd::Import(text, Parent, Size % 2 == 0);
    } catch (const EQmError&) {
        // A generator that gives no key ends the import: reported, allowed.
    }
    presenter->Reset();
    QmFuzzCheck(db.Value(QString::fromLatin1(MisplacedSql)).toInt() == 0,
                "a paste stored a row under a parent it was not given");
    QmFuzzCheck(db.Value(QString::fromLatin1(KeptSql)).toString() == kept,
                "a paste changed a row that was there before");
    return 0;
}
