/*
 * Records where text is drawn without drawing anything. TTextEngine ignores every drawing call
 * except text items, which it appends to its recorder's Texts. TQmTextRecorder owns that engine
 * and returns it as its paint engine. Its metrics come from its pixel size and chosen dpi, so
 * QPainter lays out text for that resolution. QmPdfPageCount counts page objects in raw PDF bytes.
 */
#include "tests/support/QmTextRecorder.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTextItem>

namespace {

class TTextEngine : public QPaintEngine
{
public:
    explicit TTextEngine(TQmTextRecorder& Device) : QPaintEngine(AllFeatures), m_device(Device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& Point, const QTextItem& Item) override
    {
        // The painter's combined transform turns the logical point into device pixels; with a
        // scale of 2, a point at (10,5) is recorded as (20,10).
        m_device.Texts.append({Item.text(), painter()->combinedTransform().map(Point)});
    }
    Type type() const override { return User; }

private:
    TQmTextRecorder& m_device;
};

} // namespace

TQmTextRecorder::TQmTextRecorder(QSize Size, int Dpi)
    : m_size(Size), m_dpi(Dpi), m_engine(std::make_unique<TTextEngine>(*this))
{}

TQmTextRecorder::~TQmTextRecorder() = default;

QPaintEngine* TQmTextRecorder::paintEngine() const
{
    return m_engine.get();
}

QString TQmTextRecorder::Joined() const
{
    QStringList parts;
    for (const TQmDrawnText& text : Texts)
        parts.append(text.Text);
    return parts.join(QLatin1Char(' '));
}

int TQmTextRecorder::metric(PaintDeviceMetric Metric) const
{
    switch (Metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Millimetres come from pixels and dpi: 1000 px at 96 dpi gives 1000×25.4/96 ≈ 264.6,
        // which rounds to 265.
        return qRound(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / m_dpi);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmNumColors:
        return 0xffffff;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}

int QmPdfPageCount(const QByteArray& Pdf)
{
    // The lookahead rejects "/Pages", the page-tree node, so only leaf pages count; \s* also
    // matches "/Type /Page".
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int count = 0;
    // Latin-1 maps each byte to one character, so binary parts of the file keep their length.
    for (QRegularExpressionMatchIterator it = page.globalMatch(QString::fromLatin1(Pdf));
         it.hasNext(); it.next())
        ++count;
    return count;
}
