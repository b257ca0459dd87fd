/*
 * A dialog that records several answers at once from typed "task.answer" lines. Execute builds the
 * dialog and sets QuestList and OnDeleteAnswer before it is shown. LoadForm fills the captions and
 * sets the OK state. SaveForm runs on OK: if the option is checked, it first clears every chosen
 * answer, then parses the memo and stores each line that names an answer. Rejected lines are
 * listed in a warning and put back into the memo, and the dialog stays open with mrNone.
 */
#include "app/results/ufApplyProfileAnswers.h"

#include "app/results/uQmQuickAnswers.h"
#include "foundation/uDBObjectsChoice.h"
#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Joins the rejected lines. QuickAnswerEntries splits them again at commas and blanks, so this
// separator never ends up inside an entry.
const QString kSeparator = QStringLiteral(", ");

} // namespace

TfApplyProfileAnswers::TfApplyProfileAnswers(QWidget* Parent) : TfQmDialog(Parent)
{
    setObjectName(QStringLiteral("fApplyProfileAnswers"));
    setMinimumSize(500, 500);

    e = new QPlainTextEdit(ClientArea());
    e->setObjectName(QStringLiteral("e"));
    txtInfo = new QLabel(ClientArea());
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setTextFormat(Qt::PlainText);
    txtInfo->setWordWrap(true);
    txtInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chkClearCheckedAttr = new QCheckBox(ClientArea());
    chkClearCheckedAttr->setObjectName(QStringLiteral("chkClearCheckedAttr"));

    auto* columns = new QHBoxLayout;
    columns->addWidget(e, 1);
    columns->addWidget(txtInfo, 1);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->addLayout(columns, 1);
    layout->addWidget(chkClearCheckedAttr);

    // Enter starts a new line in the memo; Ctrl+Enter still presses OK.
    SetDefaultButton(nullptr);
    // The OK button follows every edit of the memo.
    connect(e, &QPlainTextEdit::textChanged, this, [this] { UpdateOKEnabled(); });
    resize(560, 500);
}

TfApplyProfileAnswers::~TfApplyProfileAnswers() = default;

int TfApplyProfileAnswers::Execute(TQmQuestList* Quests, const TQmObject::TOnDelete& OnDeleteAnswer)
{
    // SaveForm dereferences QuestList and calls OnDeleteAnswer, so both must be set here before
    // the dialog is shown.
    return ExecuteDialog<TfApplyProfileAnswers>([&](TfApplyProfileAnswers& Dialog) {
        Dialog.QuestList = Quests;
        Dialog.OnDeleteAnswer = OnDeleteAnswer;
    });
}

void TfApplyProfileAnswers::ApplyTerms()
{
    setWindowTitle(QStringLiteral("Быстрое назначение ") +
                   Term(QStringLiteral("QuestAnswers2_low")));
    const QString answers4 = Term(QStringLiteral("QuestAnswers4_low"));
    // The same caption text is used by the checkbox and quoted in the instructions, so the two
    // always match.
    const QString option = QStringLiteral("Стереть все ранее назначенные ") + answers4;
    chkClearCheckedAttr->setText(option);
    txtInfo->setText(
        QStringList{QStringLiteral("Напишите номера ") + Term(QStringLiteral("QuestAnswers2_low")) +
                        QStringLiteral(", которые нужно назначить."),
                    QStringLiteral("В каждой строке должно быть по одному ответу."),
                    QStringLiteral("Например:"), QStringLiteral("1.1"), QStringLiteral("2.1"),
                    QStringLiteral("3.2"), QStringLiteral("12.4"), QString(),
                    QStringLiteral("Чтобы стереть все ранее назначенные ") + answers4 +
                        QStringLiteral(", отметьте опцию \"") + option + QStringLiteral("\".")}
            .join(CRLF));
}

void TfApplyProfileAnswers::LoadForm()
{
    ApplyTerms();
    // Set after the captions so OK starts disabled for an empty memo.
    UpdateOKEnabled();
    TfQmDialog::LoadForm();
}

void TfApplyProfileAnswers::UpdateOKEnabled()
{
    // A memo of only blanks and empty lines would give ParseQuickAnswers no lines, so it keeps OK
    // disabled.
    btnOK->setEnabled(!e->toPlainText().trimmed().isEmpty());
}

bool TfApplyProfileAnswers::ClearCheckedAnswers(TQmFormInfoDeferred& Wait)
{
    // A link that cannot be removed stops the clearing with its answer still
    // chosen, so the tab never shows a choice cleared that is still stored.
    try {
        // Each removed answer steps the wait window and calls OnDeleteAnswer. An EQmError thrown
        // by it leaves DeleteAnswerValue and is caught below.
        QuestList->DeleteAnswerValue(KeyChecked, [&](TQmObject* Item, const QString& Name) {
            Wait.Step();
            OnDeleteAnswer(Item, Name);
        });
        return true;
    } catch (const EQmError&) {
        return false;
    }
}

bool TfApplyProfileAnswers::ApplyLine(const TQmQuickAnswerLine& Line)
{
    TQmQuest* quest = nullptr;
    TQmQuestAnswer* answer = FindQuickAnswer(Line, *QuestList, &quest);
    // A line that names no task, or no answer of that task, is rejected here before anything is
    // stored.
    if (!answer)
        return false;
    // The task's old choice and the new one are stored together; a failure
    // is reported by the command and the answers keep what is stored.
    TDBQuestChoiceSaveCmd::Execute(quest, answer, true);
    // True means the line named an answer; the result of storing it is not checked here.
    return true;
}

void TfApplyProfileAnswers::SaveForm()
{
    QStringList rejected;
    {
        // Many lines, each stored at once, may take a while.
        TQmFormInfoDeferred wait(QStringLiteral("Информация"),
                                 QStringLiteral("Назначение ") +
                                     Term(QStringLiteral("QuestAnswers2_low")) +
                                     QStringLiteral(". Пожалуйста, подождите..."),
                                 true);
        if (chkClearCheckedAttr->isChecked()) {
            if (!ClearCheckedAnswers(wait)) {
                // The dialog stays open with its memo unchanged, and nothing from the memo is
                // stored.
                SetModalResult(mrNone);
                return;
            }
            // Unchecked after a successful clearing, so a retry with rejected lines does not erase
            // the answers just stored.
            chkClearCheckedAttr->setChecked(false);
        }
        for (const TQmQuickAnswerLine& line : ParseQuickAnswers(e->toPlainText())) {
            // Lines are applied in memo order, each one stored before the next.
            wait.Step();
            if (!ApplyLine(line))
                rejected << line.Text;
        }
    }
    // With nothing rejected, the dialog closes with the result OK already set.
    if (rejected.isEmpty())
        return;

    SetModalResult(mrNone);
    const QString rejectedList = rejected.join(kSeparator);
    QmDialog.Show(QStringLiteral("Назначены не все ") + Term(QStringLiteral("QuestAnswers_low")) +
                      QStringLiteral(".") + CRLF + QStringLiteral("Следующие номера ") +
                      Term(QStringLiteral("QuestAnswers2_low")) + QStringLiteral(" отсутсвуют: ") +
                      CRLF + rejectedList + CRLF2 +
                      QStringLiteral("Проверьте правильность введенных номеров и повторите "
                                     "попытку с оставшимися номерами."),
                  mtWarning, mbOK);
    // The memo gets the rejected entries back for another try, one per line:
    // the list is taken apart at its commas and blanks.
    e->setPlainText(QuickAnswerEntries(rejectedList).join(QLatin1Char('\n')));
}
