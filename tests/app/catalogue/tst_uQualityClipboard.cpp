// The catalogue clipboard without a window, on objects in memory: where each
// paste lands by the focused row (and nowhere without an object of its
// kind), which of task and answers the task paste takes, the marker test,
// and the texts and notices of the copies that read nothing.

#include "app/catalogue/uQualityClipboard.h"
#include "foundation/uObjects.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "tests/support/QmTestSupport.h"

#include <memory>

namespace {

// Section 1 with quality 10 holding criteria 100 and 101; criterion 101 has
// task 1000, which has answer 10000, and a gradation.
struct TCatalogue
{
    // Builds the whole tree in the constructor, so each test row gets a fresh, unshared catalogue
    // when it declares a TCatalogue.
    TCatalogue()
    {
        Section.SetAsInteger(KeyId, 1);
        Section.SetAsString(KeyTitle, QStringLiteral("Раздел"));
        Quality = Section.Qualities.Add(std::make_unique<TQmQuality>());
        Quality->SetAsInteger(KeyId, 10);
        Quality->SetAsString(KeyTitle, QStringLiteral("Качество"));
        // Crit is reassigned on every pass, so after the loop it points at criterion 101. The task
        // and the gradation below hang on 101, and criterion 100 stays empty.
        for (int id : {100, 101}) {
            Crit = Quality->Crits.Add(std::make_unique<TQmCrit>());
            Crit->SetAsInteger(KeyId, id);
            Crit->SetAsString(KeyTitle, QStringLiteral("Критерий %1").arg(id));
        }
        Quest = Crit->Quests.Add(std::make_unique<TQmQuest>());
        Quest->SetAsInteger(KeyId, 1000);
        // The task's "CRIT_ID" starts equal to its own criterion. questPastes overwrites it per
        // row to test the case where they differ.
        Quest->SetAsInteger(KeyCritId, 101);
        Quest->SetAsString(KeyTitle, QStringLiteral("Задание"));
        TQmQuestAnswer* answer = Quest->Answers.Add(std::make_unique<TQmQuestAnswer>());
        answer->SetAsInteger(KeyId, 10000);
        answer->SetAsString(KeyTitle, QStringLiteral("Ответ"));
        // Only the criterion gets a gradation; the quality has none. That is why copy tag 6 yields
        // the marker line alone.
        TQmScale* scale = Crit->Scales.Add(std::make_unique<TQmScale>());
        scale->SetAsString(KeyDescription, QStringLiteral("Уровень"));
    }

    // The focus on a row of Kind ("section", "quality", "crit"; anything
    // else: none), with the current objects at and above it; Quest: the
    // current task.
    TQualityClipboardFocus On(const QString& Kind, bool WithQuest = false)
    {
        // Every pointer starts null. A Kind outside the three names therefore leaves a focus with
        // no object, and that is the "no row" case of the paste tables.
        TQualityClipboardFocus f;
        if (Kind == QStringLiteral("section")) {
            f.Focused = &Section;
        } else if (Kind == QStringLiteral("quality")) {
            f.Focused = Quality;
            f.Quality = Quality;
        } else if (Kind == QStringLiteral("crit")) {
            f.Focused = Crit;
            f.Quality = Quality;
            f.Crit = Crit;
        }
        // Section is set only when some row is focused, so On("") has no section either. This is
        // what makes "section, no row" find no parent.
        if (f.Focused)
            f.Section = &Section;
        // The task is independent of Kind, so a task can be current with the focus on a section or
        // a quality.
        if (WithQuest)
            f.Quest = Quest;
        return f;
    }

    // "ID" of the paste's parent, 0 without one.
    static int ParentId(const TQualityPaste& Paste)
    {
        // A null parent maps to 0, so the parent columns use 0 for "nothing is imported".
        return Paste.Parent ? Paste.Parent->GetAsInteger(KeyId) : 0;
    }

    TQmSection Section;
    TQmQuality* Quality = nullptr;
    TQmCrit* Crit = nullptr;
    TQmQuest* Quest = nullptr;
};

} // namespace

class TestQualityClipboardOps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void objectPastes_data();
    void objectPastes();
    void questPastes_data();
    void questPastes();
    void questPasteKind();
    void scalePastes();
    void markerIsTheWholeFirstLine_data();
    void markerIsTheWholeFirstLine();
    void copiesOfObjectsInMemory();
    void noticesAndMessagesUseTheTerms();
};

// From the rows: tag 1 pastes a section, 2 a quality and 3 a criterion. The expected parent is an
// ID from the catalogue: section 1, quality 10, criterion 101.
void TestQualityClipboardOps::objectPastes_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("parent"); // 0: nothing is imported
    QTest::addColumn<bool>("createTop");
    QTest::newRow("section on a section") << 1 << "section" << 1 << true;
    QTest::newRow("section on a quality: its section") << 1 << "quality" << 1 << true;
    QTest::newRow("section on a criterion: its section") << 1 << "crit" << 1 << true;
    QTest::newRow("section, no row") << 1 << "" << 0 << true;
    QTest::newRow("quality on a section: new") << 2 << "section" << 1 << true;
    QTest::newRow("quality on a quality: into it") << 2 << "quality" << 10 << false;
    QTest::newRow("quality on a criterion: into its quality") << 2 << "crit" << 10 << false;
    QTest::newRow("quality, no row") << 2 << "" << 0 << false;
    QTest::newRow("criterion on a section: none") << 3 << "section" << 0 << false;
    QTest::newRow("criterion on a quality: new") << 3 << "quality" << 10 << true;
    QTest::newRow("criterion on a criterion: into it") << 3 << "crit" << 101 << false;
    QTest::newRow("another tag") << 4 << "crit" << 0 << false;
}

void TestQualityClipboardOps::objectPastes()
{
    QFETCH(int, tag);
    QFETCH(QString, focused);
    QFETCH(int, parent);
    QFETCH(bool, createTop);
    TCatalogue c;
    // The catalogue is rebuilt for each data row, so no row sees objects added by another.
    const TQualityPaste paste = QualityObjectPaste(tag, c.On(focused));
    QCOMPARE(TCatalogue::ParentId(paste), parent);
    // CreateTop is compared only when a parent exists; rows with parent 0 leave it unchecked.
    if (parent)
        QCOMPARE(paste.CreateTop, createTop);
}

// Rows with "quality" focus test pasting into all tasks. There the parent follows the task's
// "CRIT_ID", and 555 names no criterion of quality 10, so nothing is pasted.
void TestQualityClipboardOps::questPastes_data()
{
    QTest::addColumn<bool>("asTask");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("withQuest");
    QTest::addColumn<int>("critOfQuest"); // the task's "CRIT_ID"
    QTest::addColumn<int>("parent");
    QTest::newRow("task into the criterion") << true << "crit" << false << 101 << 101;
    QTest::newRow("all tasks: the task's criterion") << true << "quality" << true << 100 << 100;
    QTest::newRow("all tasks: its criterion is not the quality's")
        << true << "quality" << true << 555 << 0;
    QTest::newRow("all tasks, no task") << true << "quality" << false << 101 << 0;
    QTest::newRow("answers into the task") << false << "crit" << true << 101 << 1000;
    QTest::newRow("answers in all tasks") << false << "quality" << true << 101 << 1000;
    QTest::newRow("answers, no task") << false << "crit" << false << 101 << 0;
}

void TestQualityClipboardOps::questPastes()
{
    QFETCH(bool, asTask);
    QFETCH(QString, focused);
    QFETCH(bool, withQuest);
    QFETCH(int, critOfQuest);
    QFETCH(int, parent);
    TCatalogue c;
    // The crit id is changed before the focus is built. The paste reads it through the focus's
    // Quest, which is this same object.
    c.Quest->SetAsInteger(KeyCritId, critOfQuest);
    const TQualityPaste paste = QualityQuestPaste(asTask, c.On(focused, withQuest));
    QCOMPARE(TCatalogue::ParentId(paste), parent);
    // CreateTop equals asTask in every row, whatever the focus; the marker is the task marker in
    // every row too.
    QCOMPARE(paste.CreateTop, asTask);
    QCOMPARE(paste.Marker, SClipboardQuest);
}

// The first argument says whether the paste came from a menu item; the second is that item's Tag.
void TestQualityClipboardOps::questPasteKind()
{
    TCatalogue c;
    // A menu item says it by its Tag, whatever is current.
    QVERIFY(QualityQuestPasteAsTask(true, 1, c.On("quality", true)));
    QVERIFY(!QualityQuestPasteAsTask(true, 0, c.On("crit", true)));
    // A key: a task while a criterion is current, else answers.
    QVERIFY(QualityQuestPasteAsTask(false, 0, c.On("crit", true)));
    QVERIFY(!QualityQuestPasteAsTask(false, 0, c.On("quality", true)));
}

// Tag 0 pastes the quality's scale into quality 10, and tag 1 the criterion's scale into criterion
// 101. Without the matching object, or with tag 2, there is no parent.
void TestQualityClipboardOps::scalePastes()
{
    TCatalogue c;
    TQualityPaste paste = QualityScalePaste(0, c.On("crit"));
    QCOMPARE(TCatalogue::ParentId(paste), 10);
    QCOMPARE(paste.Marker, SClipboardQualityScale);
    QVERIFY(!paste.CreateTop);
    paste = QualityScalePaste(1, c.On("crit"));
    QCOMPARE(TCatalogue::ParentId(paste), 101);
    QCOMPARE(paste.Marker, SClipboardCritScale);
    QVERIFY(!paste.CreateTop);
    QVERIFY(!QualityScalePaste(1, c.On("quality")).Parent);
    QVERIFY(!QualityScalePaste(0, c.On("section")).Parent);
    QVERIFY(!QualityScalePaste(2, c.On("crit")).Parent);
}

// The rows require the marker to fill the whole first line, ended by CR LF, LF or the end of the
// text. Text glued to it, a leading blank, or an empty marker all give false.
void TestQualityClipboardOps::markerIsTheWholeFirstLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("begins");
    QTest::newRow("CR LF") << SClipboardCrit + "\r\nD_CRIT" << SClipboardCrit << true;
    QTest::newRow("LF") << SClipboardCrit + "\nD_CRIT" << SClipboardCrit << true;
    QTest::newRow("the marker alone") << SClipboardCrit << SClipboardCrit << true;
    QTest::newRow("glued to the text") << SClipboardCrit + "D_CRIT" << SClipboardCrit << false;
    QTest::newRow("a longer marker") << SClipboardCritScale + "\r\n" << SClipboardCrit << false;
    QTest::newRow("another marker") << SClipboardCrit + "\r\n" << SClipboardCritScale << false;
    QTest::newRow("not at the start") << " " + SClipboardCrit + "\r\n" << SClipboardCrit << false;
    QTest::newRow("empty text") << QString() << SClipboardCrit << false;
    QTest::newRow("empty marker") << "\r\n" << QString() << false;
}

void TestQualityClipboardOps::markerIsTheWholeFirstLine()
{
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(bool, begins);
    QCOMPARE(ClipboardBeginsWith(text, marker), begins);
}

void TestQualityClipboardOps::copiesOfObjectsInMemory()
{
    TCatalogue c;
    const QString crlf = QStringLiteral("\r\n");
    // Tag 3 copies the marker line, CR LF, then the criterion's clipboard text with true. The next
    // check shows that true makes the title carry the copy suffix.
    QCOMPARE(QualityCopyText(3, c.On("crit")),
             SClipboardCrit + crlf + c.Crit->GetClipboardText(true));
    QVERIFY(QualityCopyText(3, c.On("crit")).contains(QStringLiteral("Критерий 101 (копия)")));
    QCOMPARE(QualityCopyText(4, c.On("crit", true)),
             SClipboardQuest + crlf + c.Quest->GetClipboardText(true));
    QVERIFY(QualityCopyText(4, c.On("crit", true)).contains(QStringLiteral("Задание (копия)")));
    // Tag 5 copies every gradation of the criterion through GetListText, after the criterion-scale
    // marker.
    QCOMPARE(QualityCopyText(5, c.On("crit")),
             SClipboardCritScale + crlf +
                 TQmKorvinetObject::GetListText(c.Crit->Scales, TQmScale::ClassRef()));
    // The quality has no gradation: the marker line alone.
    QCOMPARE(QualityCopyText(6, c.On("crit")), SClipboardQualityScale + crlf);
    // Without their object, or of another Tag: nothing to copy.
    QVERIFY(QualityCopyText(3, c.On("quality")).isNull());
    // A tag-4 copy needs a current task, and this focus has none, so the result is a null string
    // and not an empty one.
    QVERIFY(QualityCopyText(4, c.On("crit")).isNull());
    QVERIFY(QualityCopyText(1, c.On("")).isNull());
    QVERIFY(QualityCopyText(7, c.On("crit", true)).isNull());
    QVERIFY(QualityCopyText(0, c.On("crit", true)).isNull());
    // A tag-2 copy from a section focus has no quality to copy, so QualityCopyObject gives
    // nothing.
    QVERIFY(!QualityCopyObject(2, c.On("section")));
    // Tags 1 and 2 need the criteria read before copying; tag 3 does not.
    QVERIFY(QualityCopyReadsCrits(1) && QualityCopyReadsCrits(2) && !QualityCopyReadsCrits(3));
}

void TestQualityClipboardOps::noticesAndMessagesUseTheTerms()
{
    // The terms live in a local object hung on the global Terms pointer for this test. The "Crit"
    // value contains a "|" so that the notice and the message can be told apart.
    TQmObject terms;
    terms.SetAsString(QStringLiteral("Crit"), QStringLiteral("Критерий|оценки"));
    terms.SetAsString(QStringLiteral("Quest"), QStringLiteral("Проба"));
    terms.SetAsString(QStringLiteral("Scales"), QStringLiteral("Шкала"));
    terms.SetAsString(QStringLiteral("Scales2_low"), QStringLiteral("шкалы|оценок"));
    terms.SetAsString(QStringLiteral("Quests2_low"), QStringLiteral("100% проб"));
    // The global is saved here and put back at the end, so later tests see the terms they had
    // before.
    TQmObject* const previous = Terms;
    Terms = &terms;
    // The notice takes the stored word as it is; the message the term with
    // its line breaks.
    QCOMPARE(QualityCopyNotice(3), QStringLiteral("Критерий|оценки скопирован в буфер обмена."));
    QCOMPARE(QualityCopyNotice(4), QStringLiteral("Проба скопировано в буфер обмена."));
    QCOMPARE(QualityCopyNotice(5), QStringLiteral("Шкала скопирована в буфер обмена."));
    QCOMPARE(QualityCopyNotice(6), QStringLiteral("Шкала скопирована в буфер обмена."));
    // No term is set here for tag 1, so its word is empty and the notice starts with a blank.
    QCOMPARE(QualityCopyNotice(1), QStringLiteral(" скопирован в буфер обмена."));
    // Tag 0 has no notice at all, so the result is empty.
    QVERIFY(QualityCopyNotice(0).isEmpty());
    // The message appends the term straight after its fixed text, with no blank. A "|" in the term
    // becomes CR LF, and a "%" stays as it is.
    QCOMPARE(ClipboardNoDataMessage(QStringLiteral("Scales2_low")),
             QStringLiteral("Буфер обмена не содержит данных для вставкишкалы\r\nоценок."));
    QCOMPARE(ClipboardNoDataMessage(QStringLiteral("Quests2_low")),
             QStringLiteral("Буфер обмена не содержит данных для вставки100% проб."));
    // Restores the saved Terms pointer.
    Terms = previous;
}

QM_TEST_MAIN(TestQualityClipboardOps)
#include "tst_uQualityClipboard.moc"
