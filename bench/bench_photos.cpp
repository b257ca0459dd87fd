// A page with photos beside it opened in the document window: an HTML page
// in a folder with three photos of 4000 x 3000 pixels (JPEG, as a phone
// takes them) that it shows with <img>, opened through the window's own
// open (the file read on a thread of its own, the document given to the
// editor) until the editor's first screen is painted, against a plain
// QTextEdit showing the same page (Qt reading the pictures from the
// folder). Also the part of the open that runs on the main thread after the
// page is read (the editor taking the document and painting its first
// screen): the window answers nothing meanwhile.

#include "bench/QmBench.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/uQmRVEFiles.h"
#include "reports/editor/udmQmRVActions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

namespace {

// A photo of Width x Height: soft colour gradients under fine noise, so that
// its JPEG is as large as a phone's (a few megabytes).
QImage Photo(int Width, int Height, quint32 Seed)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QRandomGenerator random(Seed);
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            const quint32 noise = random.generate();
            line[x] =
                qRgb((x * 255 / Width + (noise & 31)) & 255,
                     (y * 255 / Height + ((noise >> 8) & 31)) & 255,
                     ((x + y) * 127 / (Width + Height) + ((noise >> 16) & 31) + Seed * 40) & 255);
        }
    }
    return image;
}

// The page and its photos in Folder, each shown 480 pixels wide; the page's
// path.
QString WritePhotoPage(const QString& Folder)
{
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Прогулка</title>"
                      "</head><body>\n<h1>Прогулка в парке</h1>\n";
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("photo%1.jpg").arg(i);
        if (!Photo(4000, 3000, quint32(i)).save(QDir(Folder).filePath(name), "JPEG", 92))
            throw EQmError(QStringLiteral("cannot write ") + name);
        html += "<p>Снимок " + QByteArray::number(i) +
                ": дети на площадке, осень, после обеда.</p>\n<p><img src=\"" + name.toUtf8() +
                "\" width=\"480\"></p>\n";
    }
    html += "</body></html>\n";
    const QString page = QDir(Folder).filePath(QStringLiteral("page.html"));
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        throw EQmError(QStringLiteral("cannot write ") + page);
    return page;
}

// Shows Editor's first screen now.
void PaintFirstScreen(QTextEdit& Editor)
{
    Editor.viewport()->repaint();
    QApplication::processEvents();
}

double Since(const QElapsedTimer& Timer)
{
    return static_cast<double>(Timer.nsecsElapsed()) / 1e6;
}

double MedianOf(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

} // namespace

QM_BENCHMARK(html_photos)
{
    QTemporaryDir folder;
    const QString page = WritePhotoPage(folder.path());
    qint64 photoBytes = 0;
    for (int i = 1; i <= 3; ++i)
        photoBytes +=
            QFileInfo(QDir(folder.path()).filePath(QStringLiteral("photo%1.jpg").arg(i))).size();
    std::printf("  three photos of 4000 x 3000, %.1f MB of JPEG\n", photoBytes / 1e6);
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        throw EQmError(QStringLiteral("cannot read ") + page);
    const QString html = QString::fromUtf8(file.readAll());

    TdmQmRvActions actions;
    std::vector<double> ours, mainThread, plain;
    for (int round = 0; round < Context.Rounds; ++round) {
        {
            TQmRichEdit editor;
            editor.resize(1000, 700);
            actions.SetActionsControl(&editor);
            editor.show();
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            actions.OpenDocument(page, false);
            PaintFirstScreen(editor);
            ours.push_back(Since(timer));
            actions.SetActionsControl(nullptr);
        }
        {
            // The same steps as the open, the main thread's part timed alone.
            TQmRichEdit editor;
            editor.resize(1000, 700);
            editor.show();
            QApplication::processEvents();
            QThread* const here = QThread::currentThread();
            auto reading = std::async(std::launch::async, [&] {
                std::unique_ptr<TQmRichDocument> doc = QmRVEReadDocument(page);
                doc->Document().moveToThread(here);
                return doc;
            });
            std::unique_ptr<TQmRichDocument> doc = reading.get();
            QElapsedTimer timer;
            timer.start();
            editor.SetDocument(std::move(doc));
            PaintFirstScreen(editor);
            mainThread.push_back(Since(timer));
        }
        {
            QTextEdit editor;
            editor.resize(1000, 700);
            editor.show();
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            editor.document()->setBaseUrl(QUrl::fromLocalFile(folder.path() + QLatin1Char('/')));
            editor.setHtml(html);
            PaintFirstScreen(editor);
            plain.push_back(Since(timer));
        }
        QApplication::processEvents();
    }
    Context.Report(QStringLiteral("main thread after the page is read (median)"),
                   MedianOf(mainThread));
    Context.Compare(QStringLiteral("html_photos: opened to the first screen (median)"),
                    MedianOf(ours), MedianOf(plain), 1.5);
}
