// The options of the children's list on a fixture group: every child ticked
// when it opens, a warning and nothing built without a ticked child, the
// boxes hidden by empty terms counted as unticked, the boxes kept in the INI
// whether a list was built or not, the list handed to the document window,
// and a list that could not be built not shown.

#include "app/profiles/ufProfileReport.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmGlobals.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/tree/QmTreeView.h"
#include "reports/uQmDocumentPresenter.h"
#include "tests/app/support/QmProfilesFixture.h"
#include "tests/support/QmTestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Key of the per-child tick that the dialog reads and writes on each profile object; the tests
// compare it as "1" for ticked and "0" for unticked.
const QString CHECKED = QStringLiteral("CHECKED");

// Group 1 "Звездочка" with children 1 Гусева, 2 Абрамов (password 4711) and
// 3 Волков, none with a birth date; child 1 was unticked the last time.
std::unique_ptr<TQmGroup> BuildGroup(const TQmTestDatabase& Db)
{
    // Only the group row goes in here; the membership rows are added per child in the loop below.
    Db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'Звездочка')");
    const QList<QVariantList> children = {
        {1, "Гусева", QVariant()}, {2, "Абрамов", "4711"}, {3, "Волков", QVariant()}};
    for (const QVariantList& c : children) {
        // The placeholders :i, :l and :k take the three entries of c in order, so only Абрамов
        // gets a key (4711) and the other two get NULL.
        Db.Exec("INSERT INTO d_profile (idp, last_name, secret_key, born) "
                "VALUES (:i, :l, :k, '0100-01-01')",
                c);
        // Links each child to group 1; c[0] is the child's id.
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, :p)", {c[0]});
    }
    auto group = std::make_unique<TQmGroup>();
    group->SetAsInteger(QStringLiteral("ID"), 1);
    group->SetAsBoolean(QStringLiteral("READ_PROFILES"), true);
    // With READ_PROFILES set, the read also fills Profiles, which the next line and the dialog
    // rely on.
    TDBGroupReadCmd::Execute(group.get());
    // Clears the tick on whichever child the read placed first, so a test can see that opening the
    // dialog ticks it again.
    group->Profiles.Items(0)->SetAsString(CHECKED, QStringLiteral("0"));
    return group;
}

// Opens the options for Group; Act runs once they are on the screen.
int Open(TQmGroup& Group, const std::function<void(TfProfileReport&)>& Act)
{
    // The starter lambda opens the dialog modally, Act gets the dialog while it is shown, and
    // RunModal's result is passed on.
    return RunModal<TfProfileReport>([&] { return TfProfileReport::Execute(&Group); }, Act);
}

// Keeps the streams handed to the document window.
class TRecordingDocuments
{
public:
    // Installs the recorder as the document presenter and keeps the presenter it replaced; each
    // presented stream is copied as bytes into Shown, so a test can load it after the dialog has
    // closed.
    TRecordingDocuments()
        : m_previous(SetQmDocumentPresenter(
              [this](TQmMemoryStream& Stream) { Shown.append(Stream.Bytes()); }))
    {}
    // Puts the earlier presenter back, so the recorder does not outlive the test that made it.
    ~TRecordingDocuments() { SetQmDocumentPresenter(m_previous); }
    // Streams in the order they were presented; an empty list means no list reached the document
    // window.
    QList<QByteArray> Shown;

private:
    TQmDocumentPresenter m_previous;
};

// Reads what the dialog stored in the TfProfileReport section of diagnostika.ini in the fixture's
// terms folder into a fresh object that the caller owns.
std::unique_ptr<TQmObject> IniSection(const TQmProfilesTerms& Terms)
{
    auto section = std::make_unique<TQmObject>();
    section->LoadFromIni(Terms.Folder.File(QStringLiteral("diagnostika.ini")),
                         QStringLiteral("TfProfileReport"));
    return section;
}

} // namespace

// QtTest runs each private slot below as a separate test case.
class TestProfileReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyChildTickedAtOpening();
    void nothingTickedWarns();
    void buildsTheListOfTheTickedChildren();
    void hiddenBoxCountsAsUnticked();
    void closingStoresTheBoxes();
    void failedListIsNotShown();
    void withoutDocumentWindowNothingToBuild();
};

// BuildGroup leaves one child with CHECKED "0", yet the dialog must open with all three children
// ticked and write that back.
void TestProfileReport::everyChildTickedAtOpening()
{
    TQmProfilesTerms terms;
    TQmTestDatabase db;
    TRecordingDocuments documents;
    auto group = BuildGroup(db);
    QStringList names;
    QString title;
    QList<Qt::CheckState> states;
    // QVERIFY and QCOMPARE return from the function they sit in, so a failure inside Act only ends
    // the lambda; the values are copied out here and compared after Open returns.
    Open(*group, [&](TfProfileReport& D) {
        // Column 1 holds surnames in sorted order, so the insertion order Гусева, Абрамов, Волков
        // comes back as Абрамов, Волков, Гусева.
        names = TreeColumn(D.vst, 1);
        title = D.lblGroup->text();
        // Walks every node from the first to the last; GetNext gives null after the last node,
        // which ends the loop.
        for (TQmTreeNode* n = D.vst->GetFirst(); n; n = D.vst->GetNext(n))
            states.append(n->CheckState());
        QVERIFY(TreeColumn(D.vst, 5) == QStringList({"", "", ""}));
    });
    QCOMPARE(title, QStringLiteral("Звездочка"));
    QCOMPARE(names, QStringList({"Абрамов", "Волков", "Гусева"}));
    QCOMPARE(states, QList<Qt::CheckState>({Qt::Checked, Qt::Checked, Qt::Checked}));
    // The opening tick is stored on every child object, including the one that BuildGroup left at
    // "0".
    for (const TQmProfile* child : group->Profiles)
        QCOMPARE(child->GetAsString(CHECKED), QStringLiteral("1"));
}

void TestProfileReport::nothingTickedWarns()
{
    TQmProfilesTerms terms;
    TQmTestDatabase db;
    TQmRecordingPresenter boxes;
    TRecordingDocuments documents;
    auto group = BuildGroup(db);
    Open(*group, [&](TfProfileReport& D) {
        // Unticks every child through the action, so the click that follows finds no ticked child.
        D.actCritUncheckAll->trigger();
        QTest::mouseClick(D.btnExecute, Qt::LeftButton);
    });
    // Exactly one box is shown, the warning, and the recorder has no stream, so nothing was built.
    QCOMPARE(boxes.Texts(), QStringList({"Отметьте детей для вывода на печать!"}));
    QCOMPARE(boxes.Shown[0].Icon, QMessageBox::Warning);
    QVERIFY(documents.Shown.isEmpty());
    // The unticking is still stored on the children even though no list was made.
    for (const TQmProfile* child : group->Profiles)
        QCOMPARE(child->GetAsString(CHECKED), QStringLiteral("0"));
}

void TestProfileReport::buildsTheListOfTheTickedChildren()
{
    // Only the last-name and ID boxes have INI entries; the secret-key box has none and so opens
    // unticked.
    TQmProfilesTerms terms(QString(), QStringLiteral("[TfProfileReport]\nPrintProfileLastName=1\n"
                                                     "PrintProfileID=1\n"));
    TQmTestDatabase db;
    TQmRecordingPresenter boxes;
    TRecordingDocuments documents;
    auto group = BuildGroup(db);
    bool lastName = false;
    // Starts true, so the check below fails unless Act really read an unticked box.
    bool secretKey = true;
    Open(*group, [&](TfProfileReport& D) {
        lastName = D.chkPrintProfileLastName->isChecked();
        secretKey = D.chkPrintProfileSecretKey->isChecked();
        // GetFirst is Абрамов because the tree is sorted by surname.
        D.vst->SetCheckState(D.vst->GetFirst(), Qt::Unchecked); // Абрамов
        QTest::mouseClick(D.btnExecute, Qt::LeftButton);
        // The window stays open for another list.
        QVERIFY(D.isVisible());
    });
    QVERIFY(lastName);
    QVERIFY(!secretKey); // the password is printed only when asked for
    QVERIFY(boxes.Shown.isEmpty());
    QCOMPARE(documents.Shown.size(), 1);
    TQmRichDocument doc;
    // The recorded bytes must load back as a rich document, whose plain text is then searched for
    // names.
    QVERIFY(doc.LoadFromStream(documents.Shown[0]));
    const QString text = doc.Document().toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Волков")) && text.contains(QStringLiteral("Гусева")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Абрамов")));
    // Абрамов is unticked and is the only child with a key, and the key box is off, so 4711 cannot
    // appear by either route.
    QVERIFY(!text.contains(QStringLiteral("4711")));
    // When the list is built, the box states are copied onto the group as PRINT_PROFILE_* flags.
    QVERIFY(group->GetAsBoolean(QStringLiteral("PRINT_PROFILE_LAST_NAME")));
    QVERIFY(group->GetAsBoolean(QStringLiteral("PRINT_PROFILE_ID")));
    QVERIFY(!group->GetAsBoolean(QStringLiteral("PRINT_PROFILE_SECRET_KEY")));
}

void TestProfileReport::hiddenBoxCountsAsUnticked()
{
    // The first argument gives the terms: SecretKey4 with an empty value hides the secret-key box,
    // while the INI entry loads that box ticked.
    TQmProfilesTerms terms(QStringLiteral("SecretKey4=\n"),
                           QStringLiteral("[TfProfileReport]\nPrintProfileSecretKey=1\n"));
    TQmTestDatabase db;
    TRecordingDocuments documents;
    auto group = BuildGroup(db);
    bool hidden = false;
    Open(*group, [&](TfProfileReport& D) {
        hidden = D.chkPrintProfileSecretKey->isHidden();
        QVERIFY(D.chkPrintProfileSecretKey->isChecked());
        // CheckBoxValue counts a hidden box as unticked even though isChecked is true.
        QVERIFY(!TfProfileReport::CheckBoxValue(D.chkPrintProfileSecretKey));
        QTest::mouseClick(D.btnExecute, Qt::LeftButton);
    });
    QVERIFY(hidden);
    QVERIFY(!group->GetAsBoolean(QStringLiteral("PRINT_PROFILE_SECRET_KEY")));
    // The hidden box is written to the INI as 0, not as the 1 it was loaded with.
    QCOMPARE(IniSection(terms)->GetAsString(QStringLiteral("PrintProfileSecretKey")),
             QStringLiteral("0"));
}

void TestProfileReport::closingStoresTheBoxes()
{
    // Info starts ticked from the INI; the test then unticks it and ticks the first-name box.
    TQmProfilesTerms terms(QString(), QStringLiteral("[TfProfileReport]\nPrintProfileInfo=1\n"));
    TQmTestDatabase db;
    TRecordingDocuments documents;
    auto group = BuildGroup(db);
    QString caption;
    Open(*group, [&](TfProfileReport& D) {
        caption = D.chkPrintProfileFirstName->text();
        D.chkPrintProfileFirstName->setChecked(true);
        D.chkPrintProfileInfo->setChecked(false);
        // Ctrl+W closes the dialog without building a list.
        QTest::keyClick(&D, Qt::Key_W, Qt::ControlModifier);
    });
    QCOMPARE(caption, QStringLiteral("Выводить имя"));
    QVERIFY(documents.Shown.isEmpty());
    const auto section = IniSection(terms);
    QCOMPARE(section->GetAsString(QStringLiteral("PrintProfileFirstName")), QStringLiteral("1"));
    QCOMPARE(section->GetAsString(QStringLiteral("PrintProfileInfo")), QStringLiteral("0"));
    // LastName had no INI entry before; it is still written, as 0.
    QCOMPARE(section->GetAsString(QStringLiteral("PrintProfileLastName")), QStringLiteral("0"));
}

void TestProfileReport::failedListIsNotShown()
{
    TQmProfilesTerms terms(QString(),
                           QStringLiteral("[TfProfileReport]\nPrintProfileLastName=1\n"));
    TQmTestDatabase db;
    TQmRecordingPresenter boxes;
    TRecordingDocuments documents;
    auto group = BuildGroup(db);
    // A child that cannot be read again.
    group->Profiles.Items(1)->Delete(QStringLiteral("ID"));
    Open(*group, [&](TfProfileReport& D) { QTest::mouseClick(D.btnExecute, Qt::LeftButton); });
    QVERIFY(documents.Shown.isEmpty());
    // Two boxes are shown, the last one being the message that no document was made, and no stream
    // reaches the recorder.
    QCOMPARE(boxes.Shown.size(), 2);
    QCOMPARE(boxes.Shown.last().Text, QStringLiteral("Документ не сформирован."));
}

void TestProfileReport::withoutDocumentWindowNothingToBuild()
{
    TQmProfilesTerms terms;
    TQmTestDatabase db;
    // An empty presenter leaves no document window; the old presenter is kept in saved and
    // restored at the end.
    const TQmDocumentPresenter saved = SetQmDocumentPresenter({});
    auto group = BuildGroup(db);
    bool enabled = true;
    Open(*group, [&](TfProfileReport& D) {
        // The test fails if either the action or the button is enabled.
        enabled = D.actExecute->isEnabled() || D.btnExecute->isEnabled();
    });
    QVERIFY(!enabled);
    SetQmDocumentPresenter(saved);
}

QM_TEST_MAIN(TestProfileReport)
#include "tst_ufProfileReport.moc"
