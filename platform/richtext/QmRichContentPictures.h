#pragma once

// Inside the rich-text layer (see QmRichContent.h for the public side): how
// a document's layout measures and draws its pictures. Qt's own handler
// decodes the bytes of a picture again each time the layout measures it and
// each time it is painted (a photo of 12 megapixels, a few tenths of a
// second each time) and scales the whole picture on every paint; this one
// takes the picture decoded once (QmRichDecodedPicture) and keeps a copy
// scaled to each size it is shown at on the screen. Pictures it cannot
// decode are left to Qt's handler, which was in place before.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTextObjectInterface>

class QAbstractTextDocumentLayout;

class TQmRichPictureHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Takes the place of the picture handler of Layout (its child).
    static void Install(QAbstractTextDocumentLayout& Layout);

    QSizeF intrinsicSize(QTextDocument* Doc, int PosInDocument, const QTextFormat& Format) override;
    void drawObject(QPainter* Painter, const QRectF& Rect, QTextDocument* Doc, int PosInDocument,
                    const QTextFormat& Format) override;

private:
    TQmRichPictureHandler(QAbstractTextDocumentLayout& Layout, QObject* Previous);

    // Picture scaled to Size, made once for each size it is shown at (the
    // last few sizes are kept).
    QImage Shown(const QString& Name, const QImage& Picture, const QSize& Size);

    struct TShown
    {
        QString Name;
        QImage Image;
    };
    // The handler in place before, for the pictures left to it.
    QPointer<QObject> m_previous;
    QList<TShown> m_shown; // the most recently used first
};
