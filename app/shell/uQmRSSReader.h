#pragma once

// The news line of the main window: a thread that gets the publisher's news
// feed (from a copy kept in the application folder, downloaded again when it
// is a day old or more), cuts it into title and link pairs and shows them one
// after another in a label, and the label that shows them.

#include "app/shell/uQmWebUtils.h"
#include "foundation/uQmGlobalsObject.h"

#include <QLabel>
#include <QPointer>
#include <QThread>

// The label of the news line: plain text drawn on one line, cut with an
// ellipsis where it does not fit; its hint (the link of the item shown) is
// shown as plain text too.
class TQmNewsLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TQmNewsLabel(QWidget* Parent = nullptr);

    QString Hint() const { return m_hint; }
    void SetHint(const QString& Hint) { m_hint = Hint; }

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QString m_hint;
};

// The reader. The window that creates it sets its fields before the thread
// starts and frees it when it goes; freeing it stops the thread and waits for
// it (at most about 100 ms). The thread reads no global of the program: the
// address, the cache file and the settings are given before it starts.
class TQmRSSReader : public QThread
{
    Q_OBJECT

public:
    // Caps of outside input: a cached feed larger than this is not read, and
    // a feed gives at most this many items.
    static constexpr qint64 MaxFeedBytes = MaxDownloadBytes;
    static constexpr int MaxItems = 500;

    // The reader of the feed at Url, kept in the application folder's
    // "rss.xml". The thread starts at once unless CreateSuspended (then
    // start() starts it).
    TQmRSSReader(bool CreateSuspended, const QString& Url, QObject* Parent = nullptr);
    ~TQmRSSReader() override;

    // Asks the thread to stop and waits until it has ended. No item is shown
    // afterwards.
    void Stop();

    // Keeps Label as the line the items are shown in (the main thread only).
    // Hovering underlines its font and leaving it removes every font style;
    // with LinkStyle it gets the hand cursor and blue text; with HandleClick
    // a click opens its hint with the desktop.
    void AttachLabel(TQmNewsLabel* Label, bool LinkStyle, bool HandleClick);

    // Cuts Text into Items: a record with "TITLE" and "LINK" for each
    // "<title>" (the title decoded, the link as the feed wrote it, trimmed; what
    // a click may open is left to the link opener), at most MaxItems, of which
    // the first SkipCount are dropped. True when an item remains.
    bool ParseFeed(const QString& Text);

    // Set before the thread starts, read by it afterwards.
    QString Url;                // address of the feed
    QString CacheFileName;      // the application folder's "rss.xml"
    bool DecodeUTF8 = true;     // the feed is UTF-8 (else Windows-1251)
    int Interval = 10000;       // milliseconds each item stays
    int MaxCaptionLength = 1000;
    int SkipCount = 0;          // items dropped from the head of the list
    int DownloadTimeout = DownloadTimeoutMs;

    // The thread's own, read by others only after it has ended.
    int Index = -1;             // item shown, -1 before the first
    QString FeedText;           // text of the cached feed
    TQmObjectList Items;

protected:
    void run() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Brings the cached feed up to date when it is a day old or more (or
    // missing) and reads it into FeedText.
    void FetchFeed();
    // Hands the item at Index to the main thread.
    void ShowCurrentItem();
    // In the main thread: shows Caption with Link as its hint, or hides the
    // label when there is no item.
    void ShowItem(bool Exists, const QString& Caption, const QString& Link);

    // The news line as it is while it lives. Its events still reach the
    // filter while it is being destroyed, when it is no longer a
    // TQmNewsLabel: only Label() gives it as one, and then null.
    TQmNewsLabel* Label() const;
    QPointer<QWidget> m_label;
    bool m_handleClick = false;
    bool m_stopped = false; // main thread: Stop has run

};

// The cached feed FileName as text: UTF-8, or Windows-1251 when not Utf8;
// empty when the file is missing or larger than TQmRSSReader::MaxFeedBytes.
QString ReadFeedFile(const QString& FileName, bool Utf8);

// The address of the news feed: the user setting "RSSFeedURL", or the
// program's own RSSFeedURL when that is absent or empty.
QString RSSFeedAddress();
