#include "app/shell/uQmRSSReader.h"

#include "app/shell/uQmProgram.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"

#include <QFile>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringDecoder>
#include <QToolTip>
#include <cmath>

namespace {

const QString TitleOpen = QStringLiteral("<title>");
const QString TitleClose = QStringLiteral("</title>");
const QString LinkOpen = QStringLiteral("<link>");
const QString LinkClose = QStringLiteral("</link>");

// The text between From and the next Close, when Close comes before Limit
// (-1: anywhere); empty otherwise.
QString TextUpTo(const QString& Text, qsizetype From, const QString& Close, qsizetype Limit)
{
    const qsizetype end = Text.indexOf(Close, From);
    if (end < 0 || (Limit >= 0 && end > Limit))
        return QString();
    return Text.mid(From, end - From);
}

} // namespace

QString ReadFeedFile(const QString& FileName, bool Utf8)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > TQmRSSReader::MaxFeedBytes)
        return QString();
    const QByteArray bytes = file.read(TQmRSSReader::MaxFeedBytes + 1);
    if (bytes.size() > TQmRSSReader::MaxFeedBytes)
        return QString();
    if (Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder cp1251("windows-1251");
    return cp1251.isValid() ? cp1251.decode(bytes) : QString::fromLatin1(bytes);
}

TQmNewsLabel::TQmNewsLabel(QWidget* Parent) : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
}

bool TQmNewsLabel::event(QEvent* Event)
{
    // The hint is not the widget's tool tip, which would be taken for markup
    // when it looks like some: it is shown escaped, so it reads as typed.
    if (Event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(Event);
        if (m_hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<p style=\"white-space:pre\">") +
                                   m_hint.toHtmlEscaped() + QStringLiteral("</p>"),
                               this, QRect(), ToolTipShowTime);
        return true;
    }
    return QLabel::event(Event);
}

void TQmNewsLabel::paintEvent(QPaintEvent* Event)
{
    static_cast<void>(Event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

TQmRSSReader::TQmRSSReader(bool CreateSuspended, const QString& Url, QObject* Parent)
    : QThread(Parent), Url(Url), CacheFileName(AppPath + QStringLiteral("rss.xml"))
{
    if (!CreateSuspended)
        start();
}

TQmRSSReader::~TQmRSSReader()
{
    Stop();
}

void TQmRSSReader::Stop()
{
    m_stopped = true;
    requestInterruption();
    wait();
}

void TQmRSSReader::AttachLabel(TQmNewsLabel* Label, bool LinkStyle, bool HandleClick)
{
    if (m_label)
        m_label->removeEventFilter(this);
    m_label = Label;
    m_handleClick = HandleClick;
    if (!Label)
        return;
    Label->installEventFilter(this);
    if (LinkStyle) {
        Label->setCursor(Qt::PointingHandCursor);
        QPalette palette = Label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        Label->setPalette(palette);
    }
}

bool TQmRSSReader::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != m_label)
        return QThread::eventFilter(Watched, Event);
    QFont font = m_label->font();
    switch (Event->type()) {
    case QEvent::Enter:
        font.setUnderline(true);
        m_label->setFont(font);
        break;
    case QEvent::Leave:
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        m_label->setFont(font);
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (m_handleClick && Label() && mouse->button() == Qt::LeftButton &&
            m_label->rect().contains(mouse->position().toPoint()))
            ShellExec(m_label, QStringLiteral("open"), Label()->Hint());
        break;
    }
    default:
        break;
    }
    return false;
}

void TQmRSSReader::run()
{
    FetchFeed();
    if (isInterruptionRequested() || !ParseFeed(FeedText))
        return;
    while (!isInterruptionRequested()) {
        Index = Index < Items.Count() - 1 ? Index + 1 : 0;
        ShowCurrentItem();
        WaitWhileNotTerminated(this, Interval, 100);
    }
}

void TQmRSSReader::FetchFeed()
{
    TDateTime created = 0;
    TDateTime written = 0;
    TDateTime accessed = 0;
    // A day or more between the copy and now, either way, brings a new copy.
    // A failed download leaves the old copy, which is then read.
    if (!GetFileTimes(CacheFileName, created, written, accessed) ||
        std::abs(NowDateTime() - written) >= 1.0)
        DownloadFile(Url, CacheFileName, MaxFeedBytes, DownloadTimeout);
    FeedText = ReadFeedFile(CacheFileName, DecodeUTF8);
}

bool TQmRSSReader::ParseFeed(const QString& Text)
{
    Items.Clear();
    qsizetype from = 0;
    while (Items.Count() < MaxItems) {
        const qsizetype open = Text.indexOf(TitleOpen, from);
        if (open < 0)
            break;
        from = open + TitleOpen.size();
        // An item's link lies between its title and the next title: a title
        // without a link of its own gets none (not the next item's).
        const qsizetype next = Text.indexOf(TitleOpen, from);
        auto item = std::make_unique<TQmObject>();
        item->SetAsString(KeyTitle, HTMLDecode(TextUpTo(Text, from, TitleClose, next)));
        // The link as the feed wrote it (trimmed) becomes the item's hint;
        // a click opens it only through the link opener, which opens nothing
        // but web pages, e-mail addresses and the program's own documents.
        const qsizetype linkOpen = Text.indexOf(LinkOpen, from);
        if (linkOpen >= 0 && (next < 0 || linkOpen < next))
            item->SetAsString(KeyLink,
                              TextUpTo(Text, linkOpen + LinkOpen.size(), LinkClose, next).trimmed());
        Items.Add(std::move(item));
    }
    for (int i = 0; i < SkipCount && !Items.IsEmpty(); ++i)
        Items.Delete(0);
    return !Items.IsEmpty();
}

void TQmRSSReader::ShowCurrentItem()
{
    const bool exists = Index >= 0 && Index < Items.Count();
    QString caption;
    QString link;
    if (exists) {
        const TQmObject* item = Items.Items(Index);
        caption = TruncateStr(item->GetAsString(KeyTitle), MaxCaptionLength, QStringLiteral("..."));
        link = item->GetAsString(KeyLink);
    }
    // Copies go to the main thread; a call still queued when the reader is
    // freed is dropped with it.
    QMetaObject::invokeMethod(
        this, [this, exists, caption, link] { ShowItem(exists, caption, link); },
        Qt::QueuedConnection);
}

void TQmRSSReader::ShowItem(bool Exists, const QString& Caption, const QString& Link)
{
    TQmNewsLabel* label = Label();
    if (m_stopped || !label)
        return;
    label->setVisible(Exists);
    if (!Exists)
        return;
    label->setText(Caption);
    label->SetHint(Link);
}

TQmNewsLabel* TQmRSSReader::Label() const
{
    return qobject_cast<TQmNewsLabel*>(m_label.data());
}

QString RSSFeedAddress()
{
    const QString url = UserSettings
                            ? UserSettings->GetAsString(QStringLiteral("RSSFeedURL")).trimmed()
                            : QString();
    return url.isEmpty() ? RSSFeedURL : url;
}
