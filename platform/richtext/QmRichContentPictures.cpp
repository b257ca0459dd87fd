// Pictures of documents decoded once and drawn at the size shown.

#include "platform/richtext/QmRichContentPictures.h"

#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichStream.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

namespace {

// Scaled copies kept by a layout, at most: by number and by their pixels'
// bytes (the one just made is always kept).
constexpr int MaxShown = 32;
constexpr qint64 MaxShownBytes = 64 * 1024 * 1024;

// Where a document keeps the decoded form of its picture Name, beside the
// picture's bytes (a name no picture of a document has).
QUrl DecodedUrl(const QString& Name)
{
    return QUrl(QStringLiteral("qmdecoded:") + Name);
}

// Image in the form the raster painter draws fastest.
QImage ForDrawing(const QImage& Image)
{
    if (Image.isNull())
        return Image;
    const QImage::Format format =
        Image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return Image.format() == format ? Image : Image.convertToFormat(format);
}

// The resolution Qt's text layout takes for the screen's: the pictures of a
// document laid out for another device are scaled by that device's to it,
// as Qt's own handler scales them.
int DefaultDpiY()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    return 100;
}

} // namespace

QImage QmRichDecodeUsable(const QByteArray& Bytes)
{
    if (QmRichImageKind(Bytes).isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!QmRichImageSizeAllowed(size))
        return QImage();
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.size() != size)
        return QImage();
    return image;
}

void QmRichKeepDecoded(QTextDocument& Doc, const QString& Name, const QImage& Image)
{
    if (!Image.isNull())
        Doc.addResource(QTextDocument::ImageResource, DecodedUrl(Name), ForDrawing(Image));
}

QImage QmRichKeptDecoded(const QTextDocument& Doc, const QString& Name)
{
    const QVariant kept = Doc.resource(QTextDocument::ImageResource, DecodedUrl(Name));
    return kept.userType() == QMetaType::QImage ? kept.value<QImage>() : QImage();
}

QImage QmRichDecodedPicture(QTextDocument& Doc, const QString& Name)
{
    const QUrl decoded = DecodedUrl(Name);
    const QVariant kept = Doc.resource(QTextDocument::ImageResource, decoded);
    if (kept.userType() == QMetaType::QImage)
        return kept.value<QImage>(); // null: the picture does not decode
    const QVariant source = Doc.resource(QTextDocument::ImageResource, QUrl(Name));
    QImage image;
    if (source.userType() == QMetaType::QByteArray) {
        // Bytes that are no picture of ours (from outside, or beyond the
        // limits) are decoded no further than their size.
        image = QmRichDecodeUsable(source.toByteArray());
    } else if (source.userType() == QMetaType::QImage) {
        image = source.value<QImage>();
    } else {
        return QImage(); // a pixmap, or nothing: for Qt's handler
    }
    image = ForDrawing(image);
    Doc.addResource(QTextDocument::ImageResource, decoded, image);
    return image;
}

void QmRichDrawPicturesDecoded(QTextDocument& Doc)
{
    TQmRichPictureHandler::Install(*Doc.documentLayout());
}

void TQmRichPictureHandler::Install(QAbstractTextDocumentLayout& Layout)
{
    QObject* previous = dynamic_cast<QObject*>(Layout.handlerForObject(QTextFormat::ImageObject));
    if (qobject_cast<TQmRichPictureHandler*>(previous))
        return;
    auto* handler = new TQmRichPictureHandler(Layout, previous);
    Layout.registerHandler(QTextFormat::ImageObject, handler);
}

TQmRichPictureHandler::TQmRichPictureHandler(QAbstractTextDocumentLayout& Layout, QObject* Previous)
    : QObject(&Layout), m_previous(Previous)
{}

QSizeF TQmRichPictureHandler::intrinsicSize(QTextDocument* Doc, int PosInDocument,
                                            const QTextFormat& Format)
{
    const QTextImageFormat format = Format.toImageFormat();
    const QImage picture = QmRichDecodedPicture(*Doc, format.name());
    if (picture.isNull()) {
        if (auto* previous = qobject_cast<QTextObjectInterface*>(m_previous.data()))
            return previous->intrinsicSize(Doc, PosInDocument, Format);
        return QSizeF();
    }
    // As Qt's handler measures a picture: a side the format does not give
    // follows the picture's proportions, and a layout for another device
    // than the screen scales by that device's resolution.
    const bool hasWidth = format.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = format.hasProperty(QTextFormat::ImageHeight);
    const int width = qRound(format.width());
    const int height = qRound(format.height());
    const QSizeF natural = picture.deviceIndependentSize();
    QSize size(width, height);
    if (!hasWidth)
        size.setWidth(hasHeight ? qRound(height * (natural.width() / natural.height()))
                                : qRound(natural.width()));
    if (!hasHeight)
        size.setHeight(hasWidth ? qRound(width * (natural.height() / natural.width()))
                                : qRound(natural.height()));
    qreal scale = 1.0;
    if (const QPaintDevice* device = Doc->documentLayout()->paintDevice())
        scale = qreal(device->logicalDpiY()) / qreal(DefaultDpiY());
    return QSizeF(size * scale);
}

void TQmRichPictureHandler::drawObject(QPainter* Painter, const QRectF& Rect, QTextDocument* Doc,
                                       int PosInDocument, const QTextFormat& Format)
{
    const QString name = Format.toImageFormat().name();
    const QImage picture = QmRichDecodedPicture(*Doc, name);
    if (picture.isNull()) {
        if (auto* previous = qobject_cast<QTextObjectInterface*>(m_previous.data()))
            previous->drawObject(Painter, Rect, Doc, PosInDocument, Format);
        return;
    }
    // On the screen (or into an image) a picture shown smaller than it is
    // is drawn from a copy of the size shown; printers and PDF files get the
    // whole picture.
    const QTransform& transform = Painter->deviceTransform();
    const QPaintEngine* engine = Painter->paintEngine();
    if (engine && engine->type() == QPaintEngine::Raster &&
        transform.type() <= QTransform::TxScale) {
        const QRectF target = transform.mapRect(Rect);
        const QSize size(qRound(target.width()), qRound(target.height()));
        if (size.width() > 0 && size.height() > 0 && size.width() < picture.width() &&
            size.height() < picture.height()) {
            const QImage shown = Shown(name, picture, size);
            Painter->drawImage(Rect, shown, QRectF(shown.rect()));
            return;
        }
    }
    Painter->drawImage(Rect, picture, QRectF(picture.rect()));
}

QImage TQmRichPictureHandler::Shown(const QString& Name, const QImage& Picture, const QSize& Size)
{
    for (qsizetype i = 0; i < m_shown.size(); ++i)
        if (m_shown[i].Name == Name && m_shown[i].Image.size() == Size) {
            if (i > 0)
                m_shown.move(i, 0);
            return m_shown.front().Image;
        }
    const QImage shown =
        ForDrawing(Picture.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_shown.prepend({Name, shown});
    qint64 bytes = 0;
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        bytes += m_shown[i].Image.sizeInBytes();
        if (i > 0 && (i >= MaxShown || bytes > MaxShownBytes)) {
            m_shown.resize(i);
            break;
        }
    }
    return shown;
}
