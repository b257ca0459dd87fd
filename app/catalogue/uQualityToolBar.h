#pragma once

// The toolbars of the catalogue tab: a row of buttons and labels that wraps
// onto further rows when its pane is too narrow, so that every button stays
// in sight at any width of the window (a plain QToolBar would hide the last
// ones behind an extension button).

#include <QLayout>
#include <QList>
#include <QWidget>

class QToolButton;

// Lays its items out left to right, starting a new row where the next item
// does not fit; each row as high as its highest item, items centred in it.
// Hidden widgets take no room.
class TQualityFlowLayout : public QLayout
{
public:
    explicit TQualityFlowLayout(QWidget* Parent);
    ~TQualityFlowLayout() override;

    void addItem(QLayoutItem* Item) override;
    int count() const override;
    QLayoutItem* itemAt(int Index) const override;
    QLayoutItem* takeAt(int Index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int Width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& Rect) override;

private:
    // Places the items within Rect (only measures when not Apply); the height used.
    int Arrange(const QRect& Rect, bool Apply) const;

    QList<QLayoutItem*> m_items;
};

class TQualityToolBar : public QWidget
{
    Q_OBJECT

public:
    TQualityToolBar(const QString& Name, Qt::ToolButtonStyle Style, QWidget* Parent);

    Qt::ToolButtonStyle ButtonStyle() const { return m_style; }
    // A flat button without keyboard focus, in the bar's style and image size.
    QToolButton* NewButton();
    void AddWidget(QWidget* Widget);
    // A thin vertical line between groups.
    void AddSeparator();
    // A gap between groups, without a line.
    void AddBlank();

    // As high as its rows at its present width, so that a pane never cuts it.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    Qt::ToolButtonStyle m_style;
};
