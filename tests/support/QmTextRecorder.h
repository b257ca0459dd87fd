#pragma once

// A paint device that records the text drawn on it instead of drawing it:
// each run of text with where it starts, in the device's pixels. Its
// resolution is chosen, so tests can compare what reaches devices of
// different resolutions.

#include <QByteArray>
#include <QList>
#include <QPaintDevice>
#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>

struct TQmDrawnText
{
    QString Text;
    QPointF At; // the baseline's start, in device pixels
};

class TQmTextRecorder : public QPaintDevice
{
public:
    // A device of Size pixels at Dpi dots per inch.
    TQmTextRecorder(QSize Size, int Dpi);
    ~TQmTextRecorder() override;

    QPaintEngine* paintEngine() const override;
    QList<TQmDrawnText> Texts;
    // All texts joined by blanks, in the order drawn.
    QString Joined() const;

protected:
    int metric(PaintDeviceMetric Metric) const override;

private:
    QSize m_size;
    int m_dpi;
    std::unique_ptr<QPaintEngine> m_engine;
};

// The number of pages of a PDF file (its page objects).
int QmPdfPageCount(const QByteArray& Pdf);
