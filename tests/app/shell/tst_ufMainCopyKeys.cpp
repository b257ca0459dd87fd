// The copy and paste keys of the shortcut file in the trees of the main
// window's tabs: the main window runs the bound action, then the key goes on
// to the focused tree, which must not put its own copy of the row's text on
// the clipboard over the program's. For each kind of row the catalogue and
// the groups copy: the copy key, then the paste key finds its marker and
// stores the copy.

#include "app/shell/ufMain.h"
#include "foundation/uObjects.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmGlobalsShortCuts.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/app/support/QmQualityFixture.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTabWidget>

namespace {

QString SampleText(const QString& Name)
{
    QFile file(QmSourceDir() + QStringLiteral("/sample/") + Name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The node of Tree whose object is of class T with "ID" Id.
template <class T> TQmTreeNode* NodeOf(TQmTreeView* Tree, int Id)
{
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node))
        if (auto* obj = dynamic_cast<T*>(node->Object()); obj && obj->GetAsInteger(KeyId) == Id)
            return node;
    return nullptr;
}

// The sample installation's settings, vocabulary and shortcut file (with
// Bindings added to the catalogue tree's section) in an application folder,
// the catalogue of the catalogue tab's tests and one group in the database,
// and the main window on them.
class TFixture
{
public:
    explicit TFixture(const QString& Bindings)
    {
        BuildQualityCatalogue();
        MoveCatalogueGenerators(Db);
        TQmTestCatalogue()
            .Group(1, QStringLiteral("Солнышко"))
            .Child(1, QStringLiteral("Иванова"), QStringLiteral("Ольга"));
        for (const char* gen : {"GEN_D_GROUP_ID", "GEN_D_PROFILE_ID"})
            Db.Exec(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH 899").arg(QLatin1String(gen)));
        Folder.WriteFile(QStringLiteral("diagnostika.ini"), SampleText("diagnostika.ini"));
        Folder.WriteFile(QStringLiteral("Global.ini"),
                         QStringLiteral("[Main]\nID=Diagnostika-Test\nTitle=Диагностика\n"));
        QString keys = SampleText("diagnostika.ShortCuts.ini");
        const QString section = QStringLiteral("[TfQuality.vstQuality]\n");
        keys.replace(section, section + Bindings);
        Folder.WriteFile(QStringLiteral("diagnostika.ShortCuts.ini"), keys);
        InitQmSettings();
        InitQmTerms();
        HideCopyNotice = true;
    }
    ~TFixture()
    {
        Main.reset();
        HideCopyNotice = false;
        FinalizeQmTerms();
        FinalizeQmSettings();
        FreeShortCuts();
    }

    TfMain* Start()
    {
        Main = std::make_unique<TfMain>();
        Main->show();
        if (!QTest::qWaitForWindowExposed(Main.get()) ||
            !QTest::qWaitFor([this] { return Main->isMaximized(); }))
            return nullptr;
        Main->activateWindow();
        return QTest::qWaitForWindowActive(Main.get()) ? Main.get() : nullptr;
    }

    TQmTestDatabase Db;
    TQmTestAppFolder Folder;
    TQmRecordingPresenter Boxes;
    std::unique_ptr<TfMain> Main;
};

} // namespace

class TestMainCopyKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyKeyThenPasteKey_data();
    void copyKeyThenPasteKey();
};

void TestMainCopyKeys::copyKeyThenPasteKey_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("bindings");
    QTest::addColumn<int>("copyKey");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("stored");
    // The catalogue tree's copies are bound by the teacher's own lines; the
    // others are the sample's shortcut file as it stands.
    QTest::newRow("section") << "section"
                             << "Ctrl+C=actSectionToClipbrd\nCtrl+V=actSectionFromClipbrd\n"
                             << int(Qt::Key_C) << SClipboardSection << "d_quality";
    QTest::newRow("quality") << "quality"
                             << "Ctrl+Ins=actQualityToClipbrd\nCtrl+V=actQualityFromClipbrd\n"
                             << int(Qt::Key_Insert) << SClipboardQuality << "d_crit";
    QTest::newRow("criterion") << "criterion"
                               << "Ctrl+C=actCritToClipbrd\nCtrl+V=actCritFromClipbrd\n"
                               << int(Qt::Key_C) << SClipboardCrit << "d_quest";
    QTest::newRow("task") << "task"
                          << "" << int(Qt::Key_C) << SClipboardQuest << "d_quest_answer";
    QTest::newRow("answer") << "answer"
                            << "" << int(Qt::Key_C) << SClipboardQuest << "d_quest_answer";
    QTest::newRow("criterion's scale gradation")
        << "crit scale"
        << "" << int(Qt::Key_C) << SClipboardCritScale << "d_scale";
    QTest::newRow("quality's scale gradation")
        << "quality scale"
        << "" << int(Qt::Key_C) << SClipboardQualityScale << "d_scale";
    QTest::newRow("group") << "group"
                           << "" << int(Qt::Key_C) << SClipboardGroup << "d_group";
}

void TestMainCopyKeys::copyKeyThenPasteKey()
{
    QFETCH(QString, row);
    QFETCH(QString, bindings);
    QFETCH(int, copyKey);
    QFETCH(QString, marker);
    QFETCH(QString, stored);
    TFixture f(bindings);
    TfMain* main = f.Start();
    QVERIFY(main);
    auto* tabs = QmChild<QTabWidget>(main, "tc");
    TQmTreeView* tree = nullptr;
    TQmTreeNode* node = nullptr;
    if (row == QLatin1String("group")) {
        tabs->setCurrentIndex(TfMain::tabProfiles);
        tree = QmChild<TQmTreeView>(main->Profiles(), "vstGroup");
        QTRY_VERIFY(NodeOf<TQmGroup>(tree, 1));
        node = NodeOf<TQmGroup>(tree, 1);
    } else {
        tabs->setCurrentIndex(TfMain::tabQuality);
        TfQmForm* view = main->Quality();
        auto* catalogue = QmChild<TQmTreeView>(view, "vstQuality");
        QTRY_VERIFY(NodeOf<TQmCrit>(catalogue, 1));
        const bool inQuality = row == QLatin1String("quality") ||
                               row == QLatin1String("quality scale") ||
                               row == QLatin1String("section");
        TQmTreeNode* owner = row == QLatin1String("section") ? NodeOf<TQmSection>(catalogue, 1)
                             : inQuality                     ? NodeOf<TQmQuality>(catalogue, 1)
                                                             : NodeOf<TQmCrit>(catalogue, 1);
        QVERIFY(SelectNode(catalogue, owner, false, true));
        tree = catalogue;
        node = owner;
        if (row == QLatin1String("task") || row == QLatin1String("answer")) {
            tree = QmChild<TQmTreeView>(view, "vstQuest");
            QTRY_VERIFY(NodeOf<TQmQuest>(tree, 12));
            node = row == QLatin1String("task") ? NodeOf<TQmQuest>(tree, 12)
                                                : NodeOf<TQmQuestAnswer>(tree, 121);
        } else if (row == QLatin1String("crit scale")) {
            QmChild<QTabWidget>(view, "tcQuest")->setCurrentIndex(1);
            tree = QmChild<TQmTreeView>(view, "vstScale");
            QTRY_VERIFY(NodeOf<TQmScale>(tree, 4));
            node = NodeOf<TQmScale>(tree, 4);
        } else if (row == QLatin1String("quality scale")) {
            tree = QmChild<TQmTreeView>(view, "vstQualityScale");
            QTRY_VERIFY(NodeOf<TQmScale>(tree, 1));
            node = NodeOf<TQmScale>(tree, 1);
        }
    }
    QVERIFY(node);
    QVERIFY(SelectNode(tree, node, false, true));
    tree->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), tree);

    QGuiApplication::clipboard()->setText(QStringLiteral("прежний текст"));
    QTest::keyClick(tree, static_cast<Qt::Key>(copyKey), Qt::ControlModifier);
    QVERIFY2(QGuiApplication::clipboard()->text().startsWith(marker + ClipboardLineEnd),
             qPrintable(QGuiApplication::clipboard()->text().left(80)));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + stored;
    const int before = f.Db.Value(count).toInt();
    // The wait window of the copy has come and gone: the main window is
    // active again (a window manager gives it back), the tree still focused.
    main->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(f.Boxes.Texts().isEmpty(), qPrintable(f.Boxes.Texts().join(QLatin1Char('|'))));
    QVERIFY(f.Db.Value(count).toInt() > before);
}

QM_TEST_MAIN(TestMainCopyKeys)
#include "tst_ufMainCopyKeys.moc"
