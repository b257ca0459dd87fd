/*
 * Builds and runs the dialog of a task. It shows three rich texts through one editor, switched by
 * a bottom tab bar, together with the task's number. tsChange is the hub: the tab bar's signal,
 * LoadForm and SaveForm all go through it. The document of the tab being left is therefore written
 * into the task before the next tab's document is loaded. m_shownTab records which tab the editor
 * currently holds. UpdateOKEnabled runs after every edit and every switch.
 */
#include "app/catalogue/ufQuestParams.h"

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/editor/ufrmRVEOps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Maps a tab index to the task key of its document. Out-of-range indexes are clamped, so 5 gives
// KeyRvComment and -1 gives KeyRvTitle.
const QString& StreamKeyOf(int Tab)
{
    static const QString keys[] = {KeyRvTitle, KeyRvProfileTitle, KeyRvComment};
    return keys[qBound(0, Tab, 2)];
}

} // namespace

TfQuestParams::TfQuestParams(QWidget* Parent) : TfCatalogueDialog(Parent)
{
    setObjectName(QStringLiteral("fQuestParams"));
    QWidget* client = ClientArea();
    ts = new QTabBar(client);
    ts->setObjectName(QStringLiteral("ts"));
    ts->setShape(QTabBar::RoundedSouth);
    ts->setExpanding(false);
    // The captions stay empty here and are set from the terms in LoadForm.
    for (int i = tiMain; i <= tiComment; ++i)
        ts->addTab(QString());
    lblNo = new QLabel(client);
    lblNo->setObjectName(QStringLiteral("lblNo"));
    eNo = new QSpinBox(client);
    eNo->setObjectName(QStringLiteral("eNo"));
    eNo->setRange(0, 999);
    lblNo->setBuddy(eNo);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ts);
    bottom->addStretch(1);
    bottom->addWidget(lblNo);
    bottom->addWidget(eNo);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(frmRVE, 1);
    layout->addLayout(bottom);
    setTabOrder(frmRVE, ts);
    setTabOrder(ts, eNo);
    resize(DialogWidth, DialogHeight);

    // currentChanged carries only the new index, so the tab being left is taken from m_shownTab.
    connect(ts, &QTabBar::currentChanged, this,
            [this](int New) { RunOperation([&] { tsChange(m_shownTab, New); }); });
    connect(frmRVE->Editor(), &QTextEdit::textChanged, this, [this] { UpdateOKEnabled(); });
}

TfQuestParams::~TfQuestParams() = default;

int TfQuestParams::Execute(TQmQuest* Quest, int TabIndex)
{
    return ExecuteDialog<TfQuestParams>([&](TfQuestParams& Dialog) {
        Dialog.Object = Quest;
        // The index is clamped, so a TabIndex of 7 opens the comments tab.
        Dialog.m_tabIndex = qBound(int(tiMain), TabIndex, int(tiComment));
    });
}

void TfQuestParams::LoadForm()
{
    setWindowTitle(Term(QStringLiteral("Quest")));
    ts->setTabText(tiMain, Term(QStringLiteral("QuestTitle")));
    ts->setTabText(tiProfile, Term(QStringLiteral("QuestProfileTitle")));
    ts->setTabText(tiComment, Term(QStringLiteral("Comments")));
    // Every tab in sight, whatever the terms' lengths.
    ts->setMinimumWidth(ts->sizeHint().width());
    lblNo->setText(Term(QStringLiteral("Quest2_low"), QStringLiteral("№ "), QStringLiteral(" в ")) +
                   Term(QStringLiteral("Quality6Label_low"), QString(), QStringLiteral(":")));
    eNo->setValue(Object->GetAsInteger(KeyOrderInQuality));
    m_title = Object->GetAsString(KeyTitle);
    Loaded = false;
    // setCurrentIndex emits no signal when the index is unchanged, so the same-tab case calls
    // tsChange directly. In both branches the first document is shown while Loaded is false, so
    // nothing is written back.
    if (ts->currentIndex() == m_tabIndex)
        tsChange(m_tabIndex, m_tabIndex);
    else
        ts->setCurrentIndex(m_tabIndex);
    Loaded = true;
    UpdateOKEnabled();
    TfCatalogueDialog::LoadForm();
}

void TfQuestParams::SaveForm()
{
    // Passing the same tab as Old and New stores the editor's document (and the title, on the main
    // tab) and then reloads that same tab.
    tsChange(ts->currentIndex(), ts->currentIndex());
    Object->SetAsInteger(KeyOrderInQuality, eNo->value());
}

void TfQuestParams::UpdateOKEnabled()
{
    // On the main tab the live editor text decides; on the other tabs, the title last written
    // decides. A main text of only spaces disables OK.
    const QString text =
        m_shownTab == tiMain ? OneLineText(DocumentLines(*frmRVE->Editor()->document())) : m_title;
    btnOK->setEnabled(!text.trimmed().isEmpty());
}

void TfQuestParams::tsChange(int Old, int New)
{
    if (Loaded && Old >= tiMain) {
        // A document changed on a tab being left is remembered, and ChangedElsewhere reports it.
        if (frmRVE->Editor()->document()->isModified())
            m_changedElsewhere = true;
        const QString text = SaveStream();
        if (Old == tiMain) {
            m_title = text;
            Object->SetAsString(KeyTitle, text);
        }
    }
    // The main tab gets the current title as the second argument, and the other tabs get an empty
    // string.
    LoadStream(StreamKeyOf(New), New == tiMain ? m_title : QString());
    m_shownTab = New;
    UpdateOKEnabled();
}
