#pragma once

// The dialog of a task: three rich texts on the tabs of one editor (the task
// text, whose plain text is the task's title; the task text for the child;
// the comments) and the task's number in its quality. Leaving a tab writes
// its document into the task; OK writes the tab shown. OK needs a task text
// that is not blank.

#include "app/catalogue/ufCatalogueDialog.h"

class QSpinBox;
class QTabBar;
class TQmQuest;

class TfQuestParams : public TfCatalogueDialog
{
    Q_OBJECT

public:
    explicit TfQuestParams(QWidget* Parent = nullptr);
    ~TfQuestParams() override;

    // The tabs of ts.
    enum
    {
        tiMain = 0,
        tiProfile = 1,
        tiComment = 2
    };

    // TabIndex: the tab shown first. On mrOk the task holds the new texts,
    // title and number; the caller saves it. Otherwise the documents of the
    // tabs left while the dialog was open are in the task too.
    static int Execute(TQmQuest* Quest, int TabIndex);

    void LoadForm() override;
    void SaveForm() override;
    void UpdateOKEnabled() override;

    QTabBar* ts = nullptr;
    QLabel* lblNo = nullptr;
    QSpinBox* eNo = nullptr;

protected:
    bool ChangedElsewhere() const override { return m_changedElsewhere; }

private:
    // Writes the document of tab Old into the task (when loaded) and shows
    // that of tab New.
    void tsChange(int Old, int New);

    int m_tabIndex = tiMain;
    // The tab whose document the editor shows.
    int m_shownTab = -1;
    // False while the first document is being shown: nothing is written then.
    bool Loaded = false;
    // A tab left with its document changed.
    bool m_changedElsewhere = false;
    // The task text's plain text as last written into the task.
    QString m_title;
};
