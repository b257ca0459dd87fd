/*
 * Runs the help window: a table of contents built from the help index, the page of the chosen
 * topic, and Back and Forward over the topics shown. Every way to a page (the contents, the
 * buttons, a followed link and OpenTopic) goes through ShowTopic. The history is added to or moved
 * only after ShowTopic succeeded, so a missing page changes neither the page nor the history.
 * Changes the code makes to the tree's selection are fenced by m_selecting, which keeps the
 * FocusChanged handler from showing the topic a second time. ClassifyHelpLink sorts links into web
 * addresses, topics and documents, and only some schemes are ever opened.
 */
#include "reports/help/ufQmRVHelp.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsLog.h"
#include "foundation/uQmGlobalsObject.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmGlobalsWindows.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "foundation/widgets/ufQmForm.h"
#include "platform/desktop/QmDesktop.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/tree/QmTreeView.h"
#include "reports/help/ufQmRVHelpView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The program passes level 7 for every error it logs.
constexpr quint8 ErrorLevel = 7;

// Log and message box both, for failures the reader has to see.
void ReportError(const QString& Text)
{
    if (Logger)
        Logger->LogTo(Text, ErrorLevel, ltFile | ltMessageBox);
}

// Refused or failed links go only to the file log; the reader gets no box.
void LogRefusal(const QString& Target)
{
    if (Logger)
        Logger->Log(QStringLiteral("Ссылка справки не открыта: ") + Target, ErrorLevel, ltFile);
}

// The scheme of an address ("http" of "http://..."), lower-cased; empty when
// the text names none.
QString SchemeOf(const QString& Target)
{
    // The scheme needs at least two characters, so a drive letter as in C:\doc.pdf gives no scheme
    // and the target counts as a local path.
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]+):"));
    return schemeRe.match(Target).captured(1).toLower();
}

QByteArray ReadPage(const QString& FileName)
{
    QFile file(FileName);
    // An unreadable file gives an empty stream, which is passed on to LoadStream as it is.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // One byte past the limit is enough for the loader to refuse the file.
    return file.read(QmRichStreamMaxSize + 1);
}

void StyleNavigationButton(QPushButton* Button)
{
    // Enabled: bold and green; disabled: regular and black.
    QFont font = Button->font();
    // Reads isEnabled, so this must run after setEnabled, as UpdateNavigation does.
    font.setBold(Button->isEnabled());
    Button->setFont(font);
    QPalette palette = Button->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 128, 0));
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 128, 0));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::black);
    Button->setPalette(palette);
}

// A function-local static, so the window is made on the first QmRVHelp call; FinalizeQmRVHelp
// resets it, so the widget can be freed while QApplication still exists, as Qt requires of
// widgets.
std::unique_ptr<TfQmRVHelp>& HelpWindow()
{
    static std::unique_ptr<TfQmRVHelp> window;
    return window;
}

} // namespace

TfQmRVHelp::TfQmRVHelp(QWidget* Parent) : QWidget(Parent, Qt::Window)
{
    setObjectName(QStringLiteral("fQmRVHelp"));
    setWindowTitle(QStringLiteral("Справка"));
    CreateControls();

    // Escape and Ctrl+W only hide the window; it stays alive for the next request.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::hide);
    }
    // 1000 x 720, or more of a large screen, never more than its work area.
    const QRect area = QmWorkArea();
    // On a 1920 x 1040 work area: width min(1920, max(1000, 1152)) = 1152 and height min(1040,
    // max(720, 832)) = 832. On 1280 x 720 the minimums, 1000 x 720, are used, and they still fit.
    resize(std::min(area.width(), std::max(1000, area.width() * 3 / 5)),
           std::min(area.height(), std::max(720, area.height() * 4 / 5)));
    // The history is still empty, so both buttons start disabled and in black.
    UpdateNavigation();
}

TfQmRVHelp::~TfQmRVHelp()
{
    // The tree's nodes point to the topic objects, which go before the tree.
    m_selecting = true;
    // m_selecting is already true, so focus changes caused by clearing do not reach vstChange
    // while the window is being destroyed.
    vst->Clear();
}

void TfQmRVHelp::CreateControls()
{
    vst = new TQmTreeView;
    vst->setObjectName(QStringLiteral("vst"));
    vst->AddColumn(QStringLiteral("Оглавление"));
    vst->SetAutoSizeColumn(0);
    vst->SetHeaderVisible(true);
    vst->setSelectionBehavior(QAbstractItemView::SelectRows);
    vst->setRootIsDecorated(false);
    vst->setMinimumWidth(200);
    // Long titles wrap onto further lines.
    vst->OnMeasureItem = MeasureNodeHeight;
    // The title is looked up by topic code every time the cell's text is asked for, so a topic
    // object holds only the code.
    vst->OnGetText = [this](TQmTreeView*, TQmTreeNode* Node, int, QString& CellText) {
        if (Node && Node->Object())
            CellText = Content.Title(Node->Object()->GetAsInteger(KeyId));
    };
    // Only the reader's own choices reach vstChange. ShowTopic selects the entry with m_selecting
    // set; without that fence the page would be shown twice and pushed to the history again.
    connect(vst, &TQmTreeView::FocusChanged, this, [this](TQmTreeNode* Node) {
        if (!m_selecting)
            RunFormHandler([&] { vstChange(Node); });
    });

    btnPrev = new QPushButton(QStringLiteral("<"));
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnPrev->setToolTip(QStringLiteral("Назад"));
    btnNext = new QPushButton(QStringLiteral(">"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setToolTip(QStringLiteral("Вперед"));
    for (QPushButton* button : {btnPrev, btnNext}) {
        // NoFocus keeps the keyboard on the contents or the page when a button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        // Both buttons are three text lines wide, whatever the font.
        button->setFixedWidth(button->fontMetrics().height() * 3);
    }
    connect(btnPrev, &QPushButton::clicked, this, [this] { RunFormHandler([this] { btnPrevClick(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { RunFormHandler([this] { btnNextClick(); }); });

    // The buttons sit at the page's top left, right of the contents, and
    // follow the splitter.
    pnl = new QWidget;
    pnl->setObjectName(QStringLiteral("pnl"));
    auto* buttons = new QHBoxLayout(pnl);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    buttons->addStretch(1);

    rv = new TQmRVHelpView;
    rv->setObjectName(QStringLiteral("rv"));
    connect(rv, &TQmRVHelpView::Jump, this,
            [this](const QString& Target) { RunFormHandler([&] { rvJump(Target); }); });

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(pnl);
    pageLayout->addWidget(rv, 1);

    spl = new QSplitter(Qt::Horizontal, this);
    spl->setObjectName(QStringLiteral("spl"));
    spl->setChildrenCollapsible(false);
    spl->addWidget(vst);
    spl->addWidget(page);
    spl->setStretchFactor(1, 1);
    spl->setSizes({250, 750});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spl);
}

void TfQmRVHelp::SetContent(const QString& Folder, const QString& IniFile, const QString& Section)
{
    Content.SetFolder(Folder);
    Content.Load(IniFile, Section);
    // Fenced while the tree is rebuilt, so adding and focusing nodes shows no page.
    m_selecting = true;
    vst->Clear();
    // Cleared after the tree, whose nodes point at these objects.
    m_topics.clear();
    // Entries follow the order of the help index.
    for (int i = 0; i < Content.Count(); ++i) {
        auto topic = std::make_unique<TQmObject>();
        topic->SetAsInteger(KeyId, Content.CodeAt(i));
        TQmTreeNode* node = vst->AddChild(nullptr, topic.get());
        vst->InitNode(node);
        vst->SetMultiLine(node, true);
        m_topics.push_back(std::move(topic));
    }
    m_selecting = false;
}

void TfQmRVHelp::OpenTopic(int Code)
{
    // A topic that cannot be shown leaves the window, its history and its modality as they were.
    if (!ShowTopic(Code))
        return;
    // Opening from outside starts a new history holding only this topic.
    History.Clear();
    History.Push(Code);
    UpdateNavigation();
    // Asked for from a modal window (the document window, a dialog), the
    // help is that window's own and modal in its turn: every other window
    // waits while a modal one is open, so the help comes up in front of it
    // and takes the keyboard, and closing the help returns there.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != this) {
        const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
        // Qt applies a changed modality only to a hidden window, hence the hide first; show()
        // below brings the window back.
        if (windowModality() != modality) {
            hide();
            setWindowModality(modality);
        }
        // winId creates the native window, so windowHandle() is not null when the transient parent
        // is set.
        winId();
        // The help is made transient for the modal window's top-level window so it stays in front
        // of it; it gets no such parent when no modal window is open.
        windowHandle()->setTransientParent(modal ? modal->window()->windowHandle() : nullptr);
    }
    show();
    CenterInRect(this, QmWorkArea());
    // TopMost is read here, so QmRVHelpRequest sets it before calling.
    if (TopMost)
        SetWindowTopMost(this, true);
    raise();
    activateWindow();
}

bool TfQmRVHelp::ShowTopic(int Code)
{
    if (!Content.Exists(Code)) {
        ReportError(QStringLiteral("На найден код файла помощи: ") + QString::number(Code));
        return false;
    }
    const QString fileName = Content.FileName(Code);
    if (!QFileInfo::exists(fileName)) {
        ReportError(QStringLiteral("Не найден файл помощи: ") + fileName +
                    QStringLiteral(" (код: ") + QString::number(Code) + QLatin1Char(')'));
        return false;
    }
    rv->LoadStream(ReadPage(fileName));
    SetBackgroundFor(fileName);
    setWindowTitle(QStringLiteral("Справка. ") + Content.Title(Code));
    // Each page opens at its start, not at the scroll position of the page before.
    rv->moveCursor(QTextCursor::Start);
    rv->ensureCursorVisible();
    // Keeps the contents in step with the page when the page was reached by a link or a button.
    SelectTopicQuietly(Code);
    UpdateNavigation();
    return true;
}

void TfQmRVHelp::SetBackgroundFor(const QString& PageFile)
{
    const QFileInfo page(PageFile);
    // For pages/intro.rvf the picture is pages/intro.jpg; failing that, background.jpg of the help
    // folder.
    QString picture = page.path() + QLatin1Char('/') + page.completeBaseName() + QStringLiteral(".jpg");
    if (!QFileInfo::exists(picture))
        picture = Content.Folder() + QStringLiteral("background.jpg");
    // With neither picture the page keeps its previous background, and m_backgroundFile keeps its
    // old name.
    if (!QFileInfo::exists(picture))
        return; // the background stays as it was
    const QPixmap pixmap(picture);
    // An existing file that is no readable picture is logged and changes nothing either.
    if (pixmap.isNull()) {
        if (Logger)
            Logger->Log(QStringLiteral("Рисунок не прочитан: ") + picture, ErrorLevel, ltFile);
        return;
    }
    rv->SetBackground(pixmap);
    m_backgroundFile = picture;
}

void TfQmRVHelp::SelectTopicQuietly(int Code)
{
    m_selecting = true;
    // The first node holding Code becomes the only selected one and is focused; any later match is
    // ignored.
    for (TQmTreeNode* node = vst->GetFirst(); node; node = vst->GetNext(node)) {
        if (node->Object() && node->Object()->GetAsInteger(KeyId) == Code) {
            vst->ClearSelection();
            vst->SetFocusedNode(node);
            vst->SetSelected(node, true);
            vst->ScrollIntoView(node, false);
            break;
        }
    }
    m_selecting = false;
}

void TfQmRVHelp::UpdateNavigation()
{
    btnPrev->setEnabled(History.CanGoBack());
    btnNext->setEnabled(History.CanGoForward());
    StyleNavigationButton(btnPrev);
    StyleNavigationButton(btnNext);
}

void TfQmRVHelp::btnPrevClick()
{
    // Back(false) supplies the previous code, and Back(true) is called only once that page was
    // shown; a code below 0 means there is nothing behind.
    const int code = History.Back(false);
    if (code >= 0 && ShowTopic(code))
        History.Back(true);
    UpdateNavigation();
}

void TfQmRVHelp::btnNextClick()
{
    const int code = History.Forward(false);
    if (code >= 0 && ShowTopic(code))
        History.Forward(true);
    UpdateNavigation();
}

void TfQmRVHelp::vstChange(TQmTreeNode* Node)
{
    // Focus moving to no node, or to a node without a topic, does nothing.
    if (!Node || !Node->Object())
        return;
    const int code = Node->Object()->GetAsInteger(KeyId);
    if (ShowTopic(code))
        History.Push(code);
    UpdateNavigation();
}

void TfQmRVHelp::rvJump(const QString& Target)
{
    // The translator, when set, sees every target before it is classified.
    const QString target = LinkTranslator ? LinkTranslator(Target) : Target;
    const THelpLink link = ClassifyHelpLink(target);
    switch (link.Kind) {
    case THelpLinkKind::WebAddress:
        OpenWebAddress(link.Target);
        break;
    case THelpLinkKind::Topic:
        if (ShowTopic(link.Code))
            History.Push(link.Code);
        UpdateNavigation();
        break;
    case THelpLinkKind::BadTopic:
        // The message quotes the text after the link prefix, which is the part that failed to
        // parse as a number.
        ReportError(NotAWholeNumberMessage(target.mid(QLatin1String(HelpFileLinkPrefix).size())));
        break;
    case THelpLinkKind::Document:
        OpenDocument(target);
        break;
    }
}

void TfQmRVHelp::OpenWebAddress(const QString& Address)
{
    const QString scheme = SchemeOf(Address);
    // Only http, https and mailto are handed to the system; anything else, including an address
    // without a scheme, is logged and dropped.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("mailto")) {
        LogRefusal(Address);
        return;
    }
    if (!QmLinkOpener().Open(Address))
        LogRefusal(Address);
}

void TfQmRVHelp::OpenDocument(const QString& Target)
{
    // Only a document inside the application folder; a target naming any
    // scheme but a local file is refused, and nothing is ever run.
    const QString scheme = SchemeOf(Target);
    // A target with no scheme or with file: goes to the shell with the verb open; a result of 32
    // or less counts as failure and is logged.
    if ((!scheme.isEmpty() && scheme != QLatin1String("file")) ||
        ShellExec(this, QStringLiteral("open"), Target) <= 32)
        LogRefusal(Target);
}

TfQmRVHelp& QmRVHelp()
{
    std::unique_ptr<TfQmRVHelp>& window = HelpWindow();
    // Made on the first call; later calls return the same window, whether hidden or shown.
    if (!window)
        window = std::make_unique<TfQmRVHelp>();
    return *window;
}

void FinalizeQmRVHelp()
{
    HelpWindow().reset();
}

void QmRVHelpRequest(const THelpViewerRequest& Request)
{
    TfQmRVHelp& help = QmRVHelp();
    // Set before OpenTopic, which reads TopMost when it shows the window.
    help.TopMost = Request.TopMost;
    help.LinkTranslator = Request.LinkTranslator;
    // The table of contents is rebuilt on every request, before the topic is opened, so ShowTopic
    // can select the topic's entry.
    help.SetContent(Request.Folder, Request.IniFileName, Request.ContentsSection);
    help.OpenTopic(Request.Code);
}
