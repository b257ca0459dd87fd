// The catalogue tab while another workplace edits the same catalogue (a
// second connection to the tab's database): an edit, a delete, a move or the
// deletion of all answers of a task whose objects were changed or deleted
// there meanwhile is refused with one message, nothing of it is stored, and
// the tab then shows what is stored (a deleted object gone from its tree).

#include "app/catalogue/ufCatalogueDialog.h"
#include "app/catalogue/ufScaleParams.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsStoredRow.h"
#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/tree/QmTreeView.h"
#include "reports/dialogs/frRcmBound.h"
#include "reports/editor/ufrmRVE.h"
#include "tests/app/support/QmQualityFixture.h"
#include "tests/reports/support/QmEditorTest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace {

// Fills the dialog the next action opens with Text and presses OK.
void AnswerDialogWith(const QString& Text)
{
    QTimer::singleShot(0, [Text] {
        auto* dialog = qobject_cast<TfQmDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* scale = qobject_cast<TfScaleParams*>(dialog)) {
            scale->eMarkFrom->setValue(0);
            scale->eMarkTo->setValue(9);
        } else if (auto* title = dialog->findChild<QPlainTextEdit*>(QStringLiteral("eTitle"))) {
            title->setPlainText(Text);
        } else if (auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("eTitle"))) {
            line->setText(Text);
        } else if (auto* rich = qobject_cast<TfCatalogueDialog*>(dialog)) {
            rich->frmRVE->Editor()->selectAll();
            rich->frmRVE->Editor()->TypeText(Text);
        }
        dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
}

// Reads object Id of class T there, lets Change change it and saves it, or
// deletes it when Change is empty.
template <class T, class TRead, class TSave, class TDel>
void ChangeThere(const TQmTestDatabase& Db, int Id, const std::function<void(T*)>& Change)
{
    Db.OnOtherWorkplace([&] {
        T obj;
        obj.SetAsInteger(KeyId, Id);
        QVERIFY(TRead::Execute(&obj));
        if (Change) {
            Change(&obj);
            QVERIFY(TSave::Execute(&obj));
        } else {
            QVERIFY(TDel::Execute(&obj));
        }
    });
}

void RenameQuestThere(const TQmTestDatabase& Db, int Id, const QString& Title)
{
    ChangeThere<TQmQuest, TDBQuestReadCmd, TDBQuestSaveCmd, TDBQuestDelCmd>(
        Db, Id, [&](TQmQuest* Quest) { Quest->SetAsString(KeyTitle, Title); });
}

QString Box(const char* Class, const QString& Text)
{
    return QStringLiteral("Ошибка в классе ") + QLatin1String(Class) + QLatin1Char(' ') + Text;
}

QString FocusedTitle(const TQualityFixture& F, const char* Tree)
{
    TQmTreeNode* node = F.Tree(Tree)->FocusedNode();
    return node && node->Object() ? node->Object()->GetAsString(KeyTitle) : QString();
}

} // namespace

class TestQualityWorkplaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void taskEditedThereThenHere();
    void taskDeletedThereThenEditedHere();
    void criterionDeletedThereThenEditedHere();
    void moveRefusedWhenASiblingChangedThere();
    void answersOfATaskGoAllOrNone();
    void gradationDeletedThereThenEditedHere();

private:
    TQmTestRvActions m_actions;
};

void TestQualityWorkplaces::taskEditedThereThenHere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    RenameQuestThere(f.Db, 12, QStringLiteral("Задание 12 (там)"));

    AnswerDialogWith(QStringLiteral("Задание 12 (здесь)"));
    view->ExecuteAction(qaQAEdit);
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBQuestSaveCmd", ChangedElsewhereText)});
    QCOMPARE(f.Db.Value("SELECT title FROM d_quest WHERE idq = 12").toString(),
             QStringLiteral("Задание 12 (там)"));
    // The tab shows what is stored, the same task focused.
    QVERIFY(f.Texts("vstQuest").contains(QStringLiteral("Задание 12 (там)")));
    QCOMPARE(FocusedTitle(f, "vstQuest"), QStringLiteral("Задание 12 (там)"));
    QCOMPARE(view->CurrentQuest()->GetAsString(KeyTitle), QStringLiteral("Задание 12 (там)"));

    // Edited again on what is shown, the task is saved.
    f.Presenter.Reset();
    AnswerDialogWith(QStringLiteral("Задание 12 (здесь)"));
    view->ExecuteAction(qaQAEdit);
    QVERIFY(f.Presenter.Shown.isEmpty());
    QCOMPARE(f.Db.Value("SELECT title FROM d_quest WHERE idq = 12").toString(),
             QStringLiteral("Задание 12 (здесь)"));
}

void TestQualityWorkplaces::taskDeletedThereThenEditedHere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    ChangeThere<TQmQuest, TDBQuestReadCmd, TDBQuestSaveCmd, TDBQuestDelCmd>(f.Db, 12, {});

    AnswerDialogWith(QStringLiteral("Задание 12 (здесь)"));
    view->ExecuteAction(qaQAEdit);
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBQuestSaveCmd", DeletedElsewhereText)});
    // Never brought back, its answers neither; gone from the tab too.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest WHERE idq = 12").toInt(), 0);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 12").toInt(), 0);
    QCOMPARE(f.Texts("vstQuest"), (QStringList{"Задание 11", "  Ответ 111"}));
    QCOMPARE(view->CurrentCrit()->GetAsInteger(KeyId), 1);
}

void TestQualityWorkplaces::criterionDeletedThereThenEditedHere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 2));
    ChangeThere<TQmCrit, TDBCritReadCmd, TDBCritSaveCmd, TDBCritDelCmd>(f.Db, 2, {});

    AnswerDialogWith(QStringLiteral("Критерий 2 (здесь)"));
    view->ExecuteAction(qaSQCEdit);
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBCritSaveCmd", DeletedElsewhereText)});
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_crit WHERE idc = 2").toInt(), 0);
    QVERIFY(!f.NodeOf<TQmCrit>("vstQuality", 2));
    QVERIFY(f.NodeOf<TQmCrit>("vstQuality", 1));
}

void TestQualityWorkplaces::moveRefusedWhenASiblingChangedThere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 11));
    const QStringList before = f.Texts("vstQuest");
    // Task 12 (position 100) is renamed there; moving 11 up renumbers both.
    RenameQuestThere(f.Db, 12, QStringLiteral("Задание 12 (там)"));

    view->ExecuteAction(qaQuestMoveUp);
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBQuestSaveCmd", ChangedElsewhereText)});
    // Neither position changed: the move is one action.
    QCOMPARE(f.Db.Rows("SELECT idq, order_position FROM d_quest WHERE crit_id = 1 ORDER BY idq"),
             (QList<QVariantList>{{11, 200}, {12, 100}}));
    QCOMPARE(f.Texts("vstQuest"), (QStringList{"Задание 12 (там)", "  Ответ 121", "  Ответ 122",
                                               "Задание 11", "  Ответ 111"}));
    QCOMPARE(FocusedTitle(f, "vstQuest"), QStringLiteral("Задание 11"));
    QCOMPARE(before.size(), f.Texts("vstQuest").size());
}

void TestQualityWorkplaces::answersOfATaskGoAllOrNone()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    ChangeThere<TQmQuestAnswer, TDBQuestAnswerReadCmd, TDBQuestAnswerSaveCmd, TDBQuestAnswerDelCmd>(
        f.Db, 121, [](TQmQuestAnswer* Answer) {
            Answer->SetAsString(KeyTitle, QStringLiteral("Ответ 121 (там)"));
        });

    f.Presenter.Answers = {mrYes};
    view->ExecuteAction(qaQuestAnswersDel);
    QCOMPARE(f.Presenter.Shown.size(), 2); // the question, then the refusal
    QCOMPARE(f.Presenter.Shown.at(1).Text, Box("TDBQuestAnswerDelCmd", ChangedElsewhereText));
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 12").toInt(), 2);
    QVERIFY(f.Texts("vstQuest").contains(QStringLiteral("  Ответ 121 (там)")));
    QVERIFY(f.Texts("vstQuest").contains(QStringLiteral("  Ответ 122")));

    // On what is shown, all answers go.
    f.Presenter.Reset();
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    f.Presenter.Answers = {mrYes};
    view->ExecuteAction(qaQuestAnswersDel);
    QCOMPARE(f.Presenter.Shown.size(), 1);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 12").toInt(), 0);
}

void TestQualityWorkplaces::gradationDeletedThereThenEditedHere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstScale", f.NodeOf<TQmScale>("vstScale", 4));
    ChangeThere<TQmScale, TDBScaleReadCmd, TDBScaleSaveCmd, TDBScaleDelCmd>(f.Db, 4, {});

    AnswerDialogWith(QString());
    view->ExecuteAction(qaScaleEdit);
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBScaleSaveCmd", DeletedElsewhereText)});
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_scale WHERE ids = 4").toInt(), 0);
    QVERIFY(!f.NodeOf<TQmScale>("vstScale", 4));
    QCOMPARE(f.Tree("vstScale")->TotalCount(), 2);
}

QM_TEST_MAIN(TestQualityWorkplaces)
#include "tst_ufQualityWorkplaces.moc"
