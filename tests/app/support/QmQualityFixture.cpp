/*
 * Builds the catalogue database and the catalogue tab that the quality tests run against, plus
 * helpers that find and select nodes in its trees. The fixture's constructor writes the program
 * INI through its host and swaps in a document presenter that records the bytes of each document.
 * It then loads the sample shortcuts and, if asked, fills the catalogue. The destructor closes the
 * tab, frees the shortcuts and puts the earlier presenter back, in the reverse order of setup.
 * Tree lookups go through View(), so they give nullptr until Open has made the tab.
 */
#include "tests/app/support/QmQualityFixture.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmGlobalsShortCuts.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/support/QmTestCatalogue.h"

#include <QAction>
#include <QFile>

void BuildQualityCatalogue()
{
    // Rows are added in an order that differs from their positions: section 2 and task 11 are
    // stored before siblings that have lower positions. The scale ranges are also given out of
    // order (1–1,5, 0–0,9, 1,6–2). This lets the tests tell position order apart from storage
    // order.
    TQmTestCatalogue()
        .Section(2, QStringLiteral("Раздел Б"), 200)
        .Section(1, QStringLiteral("Раздел А"), 100)
        .Quality(1, QStringLiteral("Качество 1"), 100)
        .QualityScale(1, 1.0, 1.5, QStringLiteral("Уровень 1"), 0x00FF00)
        .QualityScale(2, 0.0, 0.9, QStringLiteral("Уровень 2"), 0x0000FF)
        .QualityScale(3, 1.6, 2.0, QStringLiteral("Уровень 3"), 0xFF0000)
        .Crit(1, QStringLiteral("Критерий 1"), 100)
        .CritScale(4, 2.0, 3.0, QStringLiteral("Уровень 4"), 0x00FFFF)
        .CritScale(5, 0.0, 1.0, QStringLiteral("Уровень 5"), 0x0000FF)
        .CritScale(6, 4.0, 4.0, QStringLiteral("Уровень 6"), 0xFF0000)
        .Quest(11, QStringLiteral("Задание 11"), 200, 3)
        .Answer(111, QStringLiteral("Ответ 111"), 0, 100)
        .Quest(12, QStringLiteral("Задание 12"), 100, 1)
        .Answer(122, QStringLiteral("Ответ 122"), 2, 200)
        .Answer(121, QStringLiteral("Ответ 121"), 1, 100)
        .Crit(2, QStringLiteral("Критерий 2"), 200)
        .Quest(21, QStringLiteral("Задание 21"), 100, 2)
        .Quality(2, QStringLiteral("Качество 2"), 200);
}

void MoveCatalogueGenerators(const TQmTestDatabase& Db)
{
    // Restarting at 899 makes new keys 900 and above. That is past every fixture key, the highest
    // of which is 122.
    for (const char* gen : {"GEN_D_SECTION_ID", "GEN_D_QUALITY_ID", "GEN_D_CRIT_ID",
                            "GEN_D_QUEST_ID", "GEN_D_QUEST_ANSWER_ID", "GEN_D_SCALE_ID"})
        Db.Exec(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH 899").arg(QString::fromLatin1(gen)));
}

void AddQuestThere(const TQmTestDatabase& Db)
{
    // The save runs inside OnOtherWorkplace. A failed save fails the test through QVERIFY, which
    // returns only from this lambda.
    Db.OnOtherWorkplace([] {
        TQmQuest quest;
        quest.SetAsInteger(KeyId, 950);
        quest.SetAsInteger(KeyCritId, 1);
        quest.SetAsInteger(KeyOrderPosition, 300);
        quest.SetAsString(KeyTitle, QStringLiteral("Задание (там)"));
        QVERIFY(TDBQuestSaveCmd::Execute(&quest));
    });
}

namespace {

// The program INI of the tab: full mode and the vocabulary of the sample
// installation, or the terms given.
QString ProgramIni(const QString& Terms)
{
    QString terms;
    // A null Terms means the sample installation's terms are used. A non-null empty string gives a
    // [Terminus] section with no terms at all.
    if (Terms.isNull()) {
        QFile sample(QmSourceDir() + QStringLiteral("/sample/diagnostika.ini"));
        if (sample.open(QIODevice::ReadOnly))
            terms = QString::fromUtf8(sample.readAll());
        // If the sample file cannot be opened, terms stays empty and the INI holds only the [Main]
        // section.
        terms = terms.mid(terms.indexOf(QStringLiteral("[Terminus]")));
    } else {
        terms = QStringLiteral("[Terminus]\n") + Terms;
    }
    return QStringLiteral("[Main]\nAccessMode=0\n") + terms;
}

} // namespace

TQualityFixture::TQualityFixture(bool Catalogue, const QString& Terms) : Host(ProgramIni(Terms))
{
    // The previous presenter is kept so the destructor can restore it. Documents receives one
    // entry per document, in the order the documents are handed over.
    m_previousDocuments =
        SetQmDocumentPresenter([this](TQmMemoryStream& Stream) { Documents << Stream.Bytes(); });
    // The shortcuts come from the sample installation, the same place as the default terms.
    ShortCuts().LoadFromFile(QmSourceDir() + QStringLiteral("/sample/diagnostika.ShortCuts.ini"));
    if (Catalogue)
        BuildQualityCatalogue();
}

TQualityFixture::~TQualityFixture()
{
    Host.Close();
    FreeShortCuts();
    SetQmDocumentPresenter(m_previousDocuments);
}

TfQuality* TQualityFixture::Open()
{
    return Host.Open<TfQuality>();
}

TQmTreeView* TQualityFixture::Tree(const char* Name) const
{
    // The tree is found by object name among all of the tab's descendants. The result is nullptr
    // before Open or for an unknown name.
    return View() ? View()->findChild<TQmTreeView*>(QString::fromLatin1(Name)) : nullptr;
}

TQmTreeNode* TQualityFixture::FindById(TQmTreeView* Tree, int Id,
                                       bool (*IsClass)(const TQmObject*)) const
{
    // A null tree ends the search at once. Otherwise the first node that matches in walk order is
    // returned.
    for (TQmTreeNode* node = Tree ? Tree->GetFirst() : nullptr; node; node = Tree->GetNext(node)) {
        const TQmObject* obj = node->Object();
        // Nodes without an object are skipped. The class test is needed because IDs repeat across
        // classes: section 1, quality 1 and criterion 1 all have ID 1.
        if (obj && IsClass(obj) && obj->GetAsInteger(KeyId) == Id)
            return node;
    }
    return nullptr;
}

TQmTreeNode* TQualityFixture::CatalogueNode(const QString& Kind, int Id) const
{
    if (Kind == QStringLiteral("section"))
        return NodeOf<TQmSection>("vstQuality", Id);
    if (Kind == QStringLiteral("quality"))
        return NodeOf<TQmQuality>("vstQuality", Id);
    // Any Kind other than the two named ones, including a misspelt one, is treated as a criterion.
    return NodeOf<TQmCrit>("vstQuality", Id);
}

void TQualityFixture::Focus(const char* TreeName, TQmTreeNode* Node) const
{
    SelectNode(Tree(TreeName), Node, false, true);
}

QStringList TQualityFixture::Texts(const char* TreeName) const
{
    QStringList texts;
    TQmTreeView* tree = Tree(TreeName);
    for (TQmTreeNode* node = tree->GetFirst(); node; node = tree->GetNext(node))
        texts << QString(node->Level() * 2, QLatin1Char(' ')) + tree->Text(node, 0);
    return texts;
}

void TQualityFixture::RecordHandlers()
{
    // Every action id below qaCount gets the same recording lambda.
    for (int i = 0; i < qaCount; ++i) {
        const auto id = static_cast<TQualityAction>(i);
        View()->SetHandler(id, [this](QAction* Sender) {
            QString run = Sender->objectName();
            QAction* item = View()->InvokingItem();
            // If there is no invoking item, or the action invoked itself, only the plain action
            // name is recorded.
            if (item && item != Sender)
                run += QStringLiteral(" by ") + item->objectName() + QLatin1Char(' ') +
                       QString::number(QmTag(item));
            Runs << run;
        });
    }
}
