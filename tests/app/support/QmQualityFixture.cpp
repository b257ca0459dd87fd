#include "tests/app/support/QmQualityFixture.h"

#include "foundation/uQmGlobalsShortCuts.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QAction>
#include <QFile>
#include <QMouseEvent>
#include <QVBoxLayout>

void BuildQualityCatalogue(const TQmTestDatabase& Db)
{
    Db.Exec("INSERT INTO d_section (ids, title, order_position) VALUES (2, 'Раздел Б', 200)");
    Db.Exec("INSERT INTO d_section (ids, title, order_position) VALUES (1, 'Раздел А', 100)");
    Db.Exec("INSERT INTO d_quality (idq, section_id, title, order_position) "
            "VALUES (1, 1, 'Качество 1', 100)");
    Db.Exec("INSERT INTO d_quality (idq, section_id, title, order_position) "
            "VALUES (2, 1, 'Качество 2', 200)");
    Db.Exec("INSERT INTO d_crit (idc, quality_id, title, order_position) "
            "VALUES (1, 1, 'Критерий 1', 100)");
    Db.Exec("INSERT INTO d_crit (idc, quality_id, title, order_position) "
            "VALUES (2, 1, 'Критерий 2', 200)");
    // id, criterion, position, number in the quality
    const QList<QVariantList> quests = {{11, 1, 200, 3}, {12, 1, 100, 1}, {21, 2, 100, 2}};
    for (const QVariantList& q : quests)
        Db.Exec("INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) "
                "VALUES (:i, :c, :t, :p, :n)",
                {q[0], q[1], QStringLiteral("Задание ") + q[0].toString(), q[2], q[3]});
    // id, task, mark, position
    const QList<QVariantList> answers = {{122, 12, 2, 200}, {121, 12, 1, 100}, {111, 11, 0, 100}};
    for (const QVariantList& a : answers)
        Db.Exec("INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) "
                "VALUES (:i, :q, :t, :m, :p)",
                {a[0], a[1], QStringLiteral("Ответ ") + a[0].toString(), a[2], a[3]});
    // id, owner, kind, from, to, colour
    const QList<QVariantList> scales = {
        {1, 1, 0, 1.0, 1.5, 0x00FF00}, {2, 1, 0, 0.0, 0.9, 0x0000FF}, {3, 1, 0, 1.6, 2.0, 0xFF0000},
        {4, 1, 1, 2.0, 3.0, 0x00FFFF}, {5, 1, 1, 0.0, 1.0, 0x0000FF}, {6, 1, 1, 4.0, 4.0, 0xFF0000}};
    for (const QVariantList& s : scales)
        Db.Exec("INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, "
                "description) VALUES (:i, :o, :k, :f, :t, :c, :d)",
                {s[0], s[1], s[2], s[3], s[4], s[5], QStringLiteral("Уровень ") + s[0].toString()});
}

void DoubleClick(QWidget* Viewport, Qt::KeyboardModifiers Modifiers, const QPoint& Pos)
{
    QTest::mouseClick(Viewport, Qt::LeftButton, Modifiers, Pos);
    QTest::mousePress(Viewport, Qt::LeftButton, Modifiers, Pos);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, Pos, Viewport->mapToGlobal(Pos), Qt::LeftButton,
                    Qt::LeftButton, Modifiers);
    QCoreApplication::sendEvent(Viewport, &dbl);
    QTest::mouseRelease(Viewport, Qt::LeftButton, Modifiers, Pos);
}

TQualityFixture::TQualityFixture(bool Catalogue, const QString& Terms)
{
    QString ini;
    if (Terms.isNull()) {
        // The vocabulary of the sample installation.
        QFile sample(QmSourceDir() + QStringLiteral("/sample/diagnostika.ini"));
        if (sample.open(QIODevice::ReadOnly))
            ini = QString::fromUtf8(sample.readAll());
        ini = ini.mid(ini.indexOf(QStringLiteral("[Terminus]")));
    } else {
        ini = QStringLiteral("[Terminus]\n") + Terms;
    }
    Folder.WriteFile(QStringLiteral("diagnostika.ini"), QStringLiteral("[Main]\nAccessMode=0\n") + ini);
    InitQmSettings();
    InitQmTerms();
    ShortCuts().LoadFromFile(QmSourceDir() + QStringLiteral("/sample/diagnostika.ShortCuts.ini"));
    if (Catalogue)
        BuildQualityCatalogue(Db);
    new QVBoxLayout(&m_host);
    m_host.resize(1000, 700);
}

TQualityFixture::~TQualityFixture()
{
    m_view.reset();
    FreeShortCuts();
    FinalizeQmTerms();
    FinalizeQmSettings();
}

TfQuality* TQualityFixture::Open()
{
    m_view.reset();
    m_view = std::make_unique<TfQuality>(&m_host);
    m_host.layout()->addWidget(m_view.get());
    m_host.show();
    m_view->show();
    if (!QTest::qWaitForWindowExposed(&m_host))
        return nullptr;
    return m_view.get();
}

TQmTreeView* TQualityFixture::Tree(const char* Name) const
{
    return m_view ? m_view->findChild<TQmTreeView*>(QString::fromLatin1(Name)) : nullptr;
}

TQmTreeNode* TQualityFixture::FindById(TQmTreeView* Tree, int Id,
                                       bool (*IsClass)(const TQmObject*)) const
{
    for (TQmTreeNode* node = Tree ? Tree->GetFirst() : nullptr; node; node = Tree->GetNext(node)) {
        const TQmObject* obj = node->Object();
        if (obj && IsClass(obj) && obj->GetAsInteger(KeyId) == Id)
            return node;
    }
    return nullptr;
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
    for (int i = 0; i < qaCount; ++i) {
        const auto id = static_cast<TQualityAction>(i);
        m_view->SetHandler(id, [this](QAction* Sender) {
            QString run = Sender->objectName();
            QAction* item = m_view->InvokingItem();
            if (item && item != Sender)
                run += QStringLiteral(" by ") + item->objectName() + QLatin1Char(' ') +
                       QString::number(QmTag(item));
            Runs << run;
        });
    }
}
