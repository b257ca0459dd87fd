#pragma once

// The page of the help window (module ufQmRVHelp): a read-only rich-text view
// of one help page. Text can be selected and copied (without the soft
// hyphens of the shown copy); a click on a link reports the link's target as
// written in the page; page breaks are drawn as dashed lines; a background
// picture is tiled behind the text and scrolls with it.

#include <QPixmap>
#include <QTextEdit>

class TQmRVHelpView : public QTextEdit
{
    Q_OBJECT

public:
    explicit TQmRVHelpView(QWidget* Parent = nullptr);

    // Shows the document held in the stream Bytes, hyphenated for showing.
    // Bytes that are no document show an empty page (the loader logs why).
    void LoadStream(const QByteArray& Bytes);

    // The picture drawn behind the text; a null picture draws the plain
    // background.
    void SetBackground(const QPixmap& Picture);
    const QPixmap& Background() const { return m_background; }

Q_SIGNALS:
    // A click on a link: Target is the link's target text as stored.
    void Jump(const QString& Target);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void DrawPageBreaks(QPainter& Painter, const QRect& Visible);

    QTextDocument* m_page = nullptr;
    QPixmap m_background;
    QString m_pressedAnchor;
    QPoint m_pressedAt;
};
