// Pictures of documents decoded once: the editor and the pages lay out and
// draw a picture from its decoded form, kept in the document beside its
// bytes, each drawn at the size it is shown at; the bytes stay what streams
// and saves write. A picture checked when it came in (from an HTML page, or
// added to a document) is not decoded again.

#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichHtml.h"
#include "platform/richtext/QmRichPages.h"
#include "platform/richtext/QmRichStream.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/support/QmTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

namespace {

// A picture of 400 x 300 pixels, its left half red and its right half
// blue, as JPEG bytes.
QByteArray HalvesJpeg()
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 200, 300, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// The pixels of Image that are clearly red and clearly blue.
std::pair<int, int> RedAndBlue(const QImage& Image)
{
    int red = 0;
    int blue = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    return {red, blue};
}

// A document holding the picture Bytes shown Width pixels wide.
QByteArray PictureStream(const QByteArray& Bytes, int Width)
{
    TQmRichDocument doc;
    QTextImageFormat image;
    image.setName(QmRichAddImage(doc.Document(), Bytes));
    image.setWidth(Width);
    QTextCursor(&doc.Document()).insertImage(image);
    return doc.SaveToStream();
}

// The name of the first picture of Doc.
QString FirstPicture(const QTextDocument& Doc)
{
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat().name();
    return QString();
}

} // namespace

class TestRichTextPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A picture the editor shows is decoded when it is first laid out, once,
    // drawn at the size shown, and saved as the same bytes.
    void EditorDrawsTheDecodedPictureAndSavesItsBytes()
    {
        const QByteArray jpeg = HalvesJpeg();
        auto loaded = std::make_unique<TQmRichDocument>();
        QVERIFY(loaded->LoadFromStream(PictureStream(jpeg, 100)));
        const QString name = FirstPicture(loaded->Document());
        QVERIFY(!name.isEmpty());
        // A document read from a stream holds the bytes only.
        QVERIFY(QmRichKeptDecoded(loaded->Document(), name).isNull());
        auto editor = std::make_unique<TQmRichEdit>();
        editor->SetDocument(std::move(loaded));
        QTextDocument& doc = *editor->document();
        editor->resize(600, 400);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        const auto [red, blue] = RedAndBlue(editor->viewport()->grab().toImage());
        // Shown 100 x 75: each half 50 x 75, give or take the edges.
        QVERIFY2(red > 3000 && red < 4500, qPrintable(QString::number(red)));
        QVERIFY2(blue > 3000 && blue < 4500, qPrintable(QString::number(blue)));

        const QImage kept = QmRichKeptDecoded(doc, name);
        QCOMPARE(kept.size(), QSize(400, 300));
        // Asked again, the same picture: it is not decoded again.
        QCOMPARE(QmRichDecodedPicture(doc, name).cacheKey(), kept.cacheKey());
        editor->viewport()->repaint();
        QCOMPARE(QmRichKeptDecoded(doc, name).cacheKey(), kept.cacheKey());

        TQmRichContent content;
        QString error;
        QVERIFY(QmRichDecode(editor->SaveStream(), content, error));
        QCOMPARE(content.Images.size(), 1);
        QCOMPARE(content.Images.first(), jpeg);
    }

    // The pages draw a picture at the size it has on paper, from the form
    // decoded once.
    void PagesDrawTheDecodedPicture()
    {
        TQmRichDocument doc;
        QVERIFY(doc.LoadFromStream(PictureStream(HalvesJpeg(), 200)));
        TQmPaginator pages(doc.Document());
        pages.Format(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
        QCOMPARE(pages.PageCount(), 1);
        const QSizeF size = pages.PageSizeOn(TQmPaginator::LogicalDpi, TQmPaginator::LogicalDpi);
        QImage page(size.toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.DrawPage(1, painter, QPointF(0, 0));
        painter.end();
        const auto [red, blue] = RedAndBlue(page);
        // Shown 200 x 150: each half 100 x 150.
        QVERIFY2(red > 13000 && red < 16500, qPrintable(QString::number(red)));
        QVERIFY2(blue > 13000 && blue < 16500, qPrintable(QString::number(blue)));
        QVERIFY(!QmRichKeptDecoded(doc.Document(), FirstPicture(doc.Document())).isNull());
    }

    // A page's picture file is decoded once, when it is checked: the
    // document keeps that form, and its stream keeps the file's bytes.
    void PagePictureIsKeptAsCheckedAndSavedAsItsFile()
    {
        QTemporaryDir folder;
        const QByteArray jpeg = HalvesJpeg();
        QFile file(QDir(folder.path()).filePath(QStringLiteral("photo.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        file.close();

        TQmOfflineDocument doc;
        QString refusal;
        QVERIFY(QmRichReadHtml(doc, QStringLiteral("<p>Снимок</p><p><img src=\"photo.jpg\"></p>"),
                               folder.path(), refusal));
        const QString name = FirstPicture(doc);
        QCOMPARE(QmRichKeptDecoded(doc, name).size(), QSize(400, 300));
        QCOMPARE(doc.resource(QTextDocument::ImageResource, QUrl(name)).toByteArray(), jpeg);

        TQmRichContent content;
        QString error;
        QVERIFY(QmRichDecode(QmRichSaveDocument(doc), content, error));
        QCOMPARE(content.Images.size(), 1);
        QCOMPARE(content.Images.first(), jpeg);
    }
};

QM_TEST_MAIN(TestRichTextPictures)
#include "tst_richtextpictures.moc"
