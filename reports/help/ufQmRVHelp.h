#pragma once

// The help window (module ufQmRVHelp): the program's help pages, rich-text
// documents ("*.rvf" files in our document stream) listed in the help index
// Help.ini. A flat table of contents on the left, the page on the right,
// Back and Forward over the topics shown, a background picture per page and
// links between pages ("HelpFile://" and a topic code).
//
// One window, QmRVHelp(), made on first use, hidden when closed and freed at
// the end of the program (FinalizeQmRVHelp). The program registers
// QmRVHelpRequest as its help viewer (RegisterHelpViewer of uQmTerms).

#include "foundation/uQmTerms.h"
#include "reports/help/ufQmRVHelpContent.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QSplitter;
class TQmObject;
class TQmRVHelpView;
class TQmTreeNode;
class TQmTreeView;

class TfQmRVHelp : public QWidget
{
    Q_OBJECT

public:
    explicit TfQmRVHelp(QWidget* Parent = nullptr);
    ~TfQmRVHelp() override;

    TQmRVHelpCursor History;
    TQmRVHelpContent Content;
    // The window stays above the others when opened (true at first).
    bool TopMost = true;
    // Maps a followed link's target to the text actually opened (none at first).
    std::function<QString(const QString&)> LinkTranslator;

    // Content.SetFolder(Folder) and Content.Load(IniFile, Section), then one
    // entry of the table of contents per topic, in order.
    void SetContent(const QString& Folder, const QString& IniFile, const QString& Section);
    // Shows topic Code and, when it could be shown, starts the history there
    // and shows the window centred in the work area. Asked for while a modal
    // window is open, the window is modal in front of it (closing it returns
    // there); else it is an ordinary window.
    void OpenTopic(int Code);
    // Shows the page of topic Code: caption "Справка. " + its title, its
    // background picture, its entry chosen in the contents. An unknown code
    // or a missing file is reported (log and message box) and the page shown
    // stays; false then.
    bool ShowTopic(int Code);

    // The picture file behind the page (empty when none was ever found).
    const QString& BackgroundFile() const { return m_backgroundFile; }

private:
    void CreateControls();
    void UpdateNavigation();
    void SetBackgroundFor(const QString& PageFile);
    void SelectTopicQuietly(int Code);
    void btnPrevClick();
    void btnNextClick();
    void vstChange(TQmTreeNode* Node);
    void rvJump(const QString& Target);
    void OpenWebAddress(const QString& Address);
    void OpenDocument(const QString& Target);

    TQmTreeView* vst = nullptr;
    QSplitter* spl = nullptr;
    TQmRVHelpView* rv = nullptr;
    QWidget* pnl = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnNext = nullptr;

    // One object per entry of the contents, holding the topic code.
    std::vector<std::unique_ptr<TQmObject>> m_topics;
    QString m_backgroundFile;
    bool m_selecting = false;
};

// The help window, made on first use.
TfQmRVHelp& QmRVHelp();
// Frees the help window (at the end of the program).
void FinalizeQmRVHelp();
// Shows Request in the help window: TopMost and LinkTranslator of the
// request, its contents, then its topic.
void QmRVHelpRequest(const THelpViewerRequest& Request);
