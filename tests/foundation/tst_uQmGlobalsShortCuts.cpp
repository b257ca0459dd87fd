// The keyboard shortcut table: key texts, lookup by key and by action.

#include "foundation/uQmGlobals.h"
#include "foundation/uQmIniFile.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "tests/support/QmTestSupport.h"

#include <QSet>

namespace {

// Bindings in the form the table loads: one section per view and one per view and control joined
// by a dot, with key texts as keys and action names as values. Ctrl+Del is bound in both TfQuality
// and TfQuality.vstQuest to show which section wins. ACTQUESTADD in capitals lets the action
// search prove it ignores case. TfProfiles binds one action to two keys.
const QString Bindings = QStringLiteral("[TfQuality]\n"
                                        "Ctrl+Del=actQualityDel\n"
                                        "Ctrl+N=actQuestAdd\n"
                                        "F1=actHelp\n"
                                        "Shift+Ctrl+C=actCritToClipbrd\n"
                                        "[TfQuality.vstQuest]\n"
                                        "Ctrl+Del=actQuestDel\n"
                                        "Ins=actQuestAdd\n"
                                        "Shift+Ins=ACTQUESTADD\n"
                                        "[TfProfiles]\n"
                                        "Ins=actGroupAdd\n"
                                        "Ctrl+Ins=actGroupAdd\n");

} // namespace

// The table is loaded once in initTestCase and only read by the lookup slots, so their rows can
// run in any order. The two tests that load files of their own use a separate table or the
// program-wide one.
class TestQmShortCuts : public QObject
{
    Q_OBJECT

private:
    // Temporary application folder kept for the whole test case, so the written file and the
    // folder's path stay valid for every slot.
    TQmTestAppFolder m_folder;
    TQmShortCuts m_table;

private Q_SLOTS:
    // QtTest runs this before any test slot, so the table is filled before the first lookup row.
    void initTestCase()
    {
        m_folder.WriteFile(QStringLiteral("diagnostika.ShortCuts.ini"), Bindings);
        m_table.LoadFromFile(m_folder.File(QStringLiteral("diagnostika.ShortCuts.ini")));
    }

    // Modifiers travel as int so the column can hold any combination. Modifiers always come in the
    // order Shift, Ctrl, Alt, whatever order the flags are set in. Keys get short names such as
    // Del, BkSp, PgDn and Esc, and Return is written as Enter with the keypad flag dropped. A
    // shifted symbol is written as its digit, so Key_Exclam with Shift and Ctrl gives
    // Shift+Ctrl+1. A Russian letter is written as the Latin key in its place, for example Х as [.
    // A modifier alone, or a key with no name, gives empty text.
    void KeyText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("Ctrl+Ins") << int(Qt::Key_Insert) << ctrl << QStringLiteral("Ctrl+Ins");
        QTest::newRow("modifier order")
            << int(Qt::Key_Delete) << (alt | ctrl | shift) << QStringLiteral("Shift+Ctrl+Alt+Del");
        QTest::newRow("BkSp") << int(Qt::Key_Backspace) << alt << QStringLiteral("Alt+BkSp");
        QTest::newRow("PgDn") << int(Qt::Key_PageDown) << 0 << QStringLiteral("PgDn");
        QTest::newRow("PgUp") << int(Qt::Key_PageUp) << shift << QStringLiteral("Shift+PgUp");
        QTest::newRow("Return") << int(Qt::Key_Return) << ctrl << QStringLiteral("Ctrl+Enter");
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringLiteral("Enter");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << QStringLiteral("Esc");
        QTest::newRow("Space") << int(Qt::Key_Space) << ctrl << QStringLiteral("Ctrl+Space");
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << shift << QStringLiteral("Shift+Tab");
        QTest::newRow("arrows") << int(Qt::Key_Down) << ctrl << QStringLiteral("Ctrl+Down");
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << QStringLiteral("F12");
        QTest::newRow("letter") << int(Qt::Key_N) << ctrl << QStringLiteral("Ctrl+N");
        QTest::newRow("digit") << int(Qt::Key_5) << alt << QStringLiteral("Alt+5");
        QTest::newRow("shifted digit")
            << int(Qt::Key_Exclam) << (shift | ctrl) << QStringLiteral("Shift+Ctrl+1");
        QTest::newRow("Russian letter") << 0x0421 /* С */ << ctrl << QStringLiteral("Ctrl+C");
        QTest::newRow("Russian lower-case letter")
            << 0x0439 /* й */ << alt << QStringLiteral("Alt+Q");
        QTest::newRow("Russian letter on a symbol key")
            << 0x0425 /* Х */ << ctrl << QStringLiteral("Ctrl+[");
        QTest::newRow("modifier alone") << int(Qt::Key_Control) << ctrl << QString();
        QTest::newRow("no text") << int(Qt::Key_F13) << 0 << QString();
    }
    void KeyText()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QCOMPARE(ShortCutToText(key, Qt::KeyboardModifiers(modifiers)), text);
    }

    // The section named view.control is searched first, then the view's own section, so Ctrl+Del
    // gives actQuestDel inside vstQuest but actQualityDel for any other control or none. Section
    // names match without case, and a Russian letter finds the binding written for its Latin key.
    // An unknown view, an empty view or an unbound key finds nothing; an empty action column means
    // the lookup must fail.
    void FindAction_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("subSection");
        QTest::addColumn<QString>("action");
        const int ctrl = Qt::ControlModifier;
        const QString quality = QStringLiteral("TfQuality");
        QTest::newRow("control's own section first")
            << int(Qt::Key_Delete) << ctrl << quality << QStringLiteral("vstQuest")
            << QStringLiteral("actQuestDel");
        QTest::newRow("view's section for another control")
            << int(Qt::Key_Delete) << ctrl << quality << QStringLiteral("vstScale")
            << QStringLiteral("actQualityDel");
        QTest::newRow("view's section without a control")
            << int(Qt::Key_Delete) << ctrl << quality << QString()
            << QStringLiteral("actQualityDel");
        QTest::newRow("falls back to the view's section")
            << int(Qt::Key_F1) << 0 << quality << QStringLiteral("vstQuest")
            << QStringLiteral("actHelp");
        QTest::newRow("Russian layout")
            << 0x0421 /* С */ << int(Qt::ShiftModifier | ctrl) << quality
            << QStringLiteral("vstQuest") << QStringLiteral("actCritToClipbrd");
        QTest::newRow("section names ignore case")
            << int(Qt::Key_Insert) << 0 << QStringLiteral("tfprofiles") << QString()
            << QStringLiteral("actGroupAdd");
        QTest::newRow("unbound key")
            << int(Qt::Key_Delete) << 0 << quality << QStringLiteral("vstQuest") << QString();
        QTest::newRow("other view") << int(Qt::Key_Delete) << ctrl << QStringLiteral("TfResults")
                                    << QStringLiteral("vstQuest") << QString();
        QTest::newRow("no section")
            << int(Qt::Key_Delete) << ctrl << QString() << QStringLiteral("vstQuest") << QString();
    }
    void FindAction()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, section);
        QFETCH(QString, subSection);
        QFETCH(QString, action);
        // Preset to a non-empty text so a failed lookup is shown to clear the output rather than
        // leave the old value.
        QString found = QStringLiteral("stale");
        QCOMPARE(
            m_table.FindAction(key, Qt::KeyboardModifiers(modifiers), section, subSection, found),
            !action.isEmpty());
        QCOMPARE(found, action);
    }

    // With all set, every binding of the action is joined by comma and space, the view's section
    // before the control's. Without it only the first binding is returned, and the control's
    // section is searched first. The action name is matched without case, so actquestadd finds
    // both actQuestAdd and ACTQUESTADD.
    void ShortCutsOf_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("subSection");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("text");
        const QString quality = QStringLiteral("TfQuality");
        const QString quest = QStringLiteral("vstQuest");
        QTest::newRow("all: the view's first, then the control's")
            << quality << quest << QStringLiteral("actquestadd") << true
            << QStringLiteral("Ctrl+N, Ins, Shift+Ins");
        QTest::newRow("first: the control's own")
            << quality << quest << QStringLiteral("actQuestAdd") << false << QStringLiteral("Ins");
        QTest::newRow("first: the view's when the control has none")
            << quality << quest << QStringLiteral("actHelp") << false << QStringLiteral("F1");
        QTest::newRow("two in one section")
            << QStringLiteral("TfProfiles") << QString() << QStringLiteral("actGroupAdd") << true
            << QStringLiteral("Ins, Ctrl+Ins");
        QTest::newRow("unbound action")
            << quality << quest << QStringLiteral("actQuestEdit") << true << QString();
    }
    void ShortCutsOf()
    {
        QFETCH(QString, section);
        QFETCH(QString, subSection);
        QFETCH(QString, action);
        QFETCH(bool, all);
        QFETCH(QString, text);
        QString found;
        // The result is true exactly when some key text was found.
        QCOMPARE(m_table.ShortCutsOf(section, subSection, action, all, found), !text.isEmpty());
        QCOMPARE(found, text);
    }

    // A table loaded from a file that does not exist routes no key and leaves the output empty.
    void WithoutTheFileNoKeyIsRouted()
    {
        TQmShortCuts table;
        table.LoadFromFile(m_folder.File(QStringLiteral("none.ShortCuts.ini")));
        QString found;
        QVERIFY(!table.FindAction(Qt::Key_Delete, Qt::ControlModifier, QStringLiteral("TfQuality"),
                                  QString(), found));
        QVERIFY(found.isEmpty());

        // A missing file later on keeps the table that was loaded.
        table.LoadFromFile(m_folder.File(QStringLiteral("diagnostika.ShortCuts.ini")));
        table.LoadFromFile(m_folder.File(QStringLiteral("none.ShortCuts.ini")));
        QVERIFY(table.FindAction(Qt::Key_Delete, Qt::ControlModifier, QStringLiteral("TfQuality"),
                                 QString(), found));
        QCOMPARE(found, QStringLiteral("actQualityDel"));
    }

    // FreeShortCuts drops the program-wide table, and the next ShortCuts() call gives one that
    // routes nothing until a file is loaded. After FinalizeQmControls the F1 lookup fails again,
    // so ShortCuts() no longer holds the loaded bindings.
    void ProgramTableIsMadeOnFirstUse()
    {
        FreeShortCuts();
        QString found;
        QVERIFY(
            !ShortCuts().FindAction(Qt::Key_F1, {}, QStringLiteral("TfQuality"), QString(), found));
        ShortCuts().LoadFromFile(m_folder.File(QStringLiteral("diagnostika.ShortCuts.ini")));
        QVERIFY(
            ShortCuts().FindAction(Qt::Key_F1, {}, QStringLiteral("TfQuality"), QString(), found));
        QCOMPARE(found, QStringLiteral("actHelp"));
        FinalizeQmControls();
        QVERIFY(
            !ShortCuts().FindAction(Qt::Key_F1, {}, QStringLiteral("TfQuality"), QString(), found));
    }

    void SampleFileUsesKeyTextsThatCanOccur()
    {
        // A key text the formatter never writes (a typo such as "Ctrl+Delete")
        // would never fire: every key of the delivered file must be one it writes.
        QSet<QString> texts;
        // Non-character keys the formatter names, then F1 to F12 and every printable ASCII code
        // from 0x21 to 0x7E. The space is covered by Key_Space.
        QList<int> keys = {Qt::Key_Backspace, Qt::Key_Tab,    Qt::Key_Escape,   Qt::Key_Return,
                           Qt::Key_Space,     Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,
                           Qt::Key_Home,      Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right,
                           Qt::Key_Down,      Qt::Key_Insert, Qt::Key_Delete};
        for (int key = Qt::Key_F1; key <= Qt::Key_F12; ++key)
            keys.append(key);
        for (int key = 0x21; key < 0x7F; ++key)
            keys.append(key);
        // The three low bits choose Shift, Ctrl and Alt, so the eight values cover every
        // combination; for example 5 is Shift with Alt.
        for (int mods = 0; mods < 8; ++mods) {
            Qt::KeyboardModifiers shift;
            shift.setFlag(Qt::ShiftModifier, mods & 1);
            shift.setFlag(Qt::ControlModifier, mods & 2);
            shift.setFlag(Qt::AltModifier, mods & 4);
            for (int key : keys)
                texts.insert(ShortCutToText(key, shift));
        }

        // Reads the sample file from the source tree rather than the temporary folder, so the file
        // that ships is the one checked.
        const TQmIniFile ini(QmSourceDir() + QStringLiteral("/sample/diagnostika.ShortCuts.ini"));
        QVERIFY(ini.Loaded());
        int bindings = 0;
        for (const QString& section : ini.ReadSections()) {
            for (const auto& [key, action] : ini.ReadSectionValues(section)) {
                QVERIFY2(texts.contains(key), qPrintable(section + QLatin1Char(' ') + key));
                // Each bound value must also look like an action name.
                QVERIFY2(action.startsWith(QLatin1String("act")), qPrintable(action));
                ++bindings;
            }
        }
        // Keeps an empty or unreadable file from letting the loops above pass without checking
        // anything.
        QVERIFY(bindings > 0);
    }
};

QM_TEST_MAIN(TestQmShortCuts)
#include "tst_uQmGlobalsShortCuts.moc"
