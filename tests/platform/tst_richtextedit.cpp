// The rich-text editor widget and the links of documents: the fixed text
// width, documents swapped in, the clipboard's flavours in and out, HTML read
// without fetching anything, the web-address rule, links made from typed
// addresses, Ctrl+click on a link, and page breaks drawn.

#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichHtml.h"
#include "platform/richtext/QmRichLinks.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichTable.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/support/QmTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

namespace {

// The editor's protected clipboard handlers, reachable for the tests.
class TTestEdit : public TQmRichEdit
{
public:
    using TQmRichEdit::createMimeDataFromSelection;
    using TQmRichEdit::insertFromMimeData;
};

// Adds each image fragment's length rather than 1: neighbouring pictures with the same format
// merge into one fragment, with one character per picture, so the length is the number of pictures
// there.
int PictureCount(const QTextDocument& Doc)
{
    int pictures = 0;
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures += it.fragment().length();
    return pictures;
}

// The plain text of a stream's document (pictures give none) and its
// number of pictures.
std::pair<QString, int> Content(const QByteArray& Bytes)
{
    TQmRichDocument doc;
    doc.LoadFromStream(Bytes);
    // The object replacement characters are removed so pictures add no text; "до ", a picture, "
    // после" reads as "до  после", with two spaces.
    return {doc.Document().toPlainText().remove(QChar::ObjectReplacementCharacter),
            PictureCount(doc.Document())};
}

// The mime data of a paste offering the given flavours.
std::unique_ptr<QMimeData> Offer(const QByteArray& Stream, const QString& Html, const QImage& Image,
                                 const QString& Text)
{
    // Each flavour is set only when its argument is non-empty, so an empty argument leaves that
    // flavour out of the offer altogether; the paste cases rely on this to offer every subset.
    auto data = std::make_unique<QMimeData>();
    if (!Stream.isEmpty())
        data->setData(QString::fromLatin1(QmRichStreamMimeType), Stream);
    if (!Html.isEmpty())
        data->setHtml(Html);
    if (!Image.isNull())
        data->setImageData(Image);
    if (!Text.isEmpty())
        data->setText(Text);
    return data;
}

// Pastes Data into an empty editor and returns what the document then holds:
// its plain text and the number of pictures.
std::pair<QString, int> Pasted(const QMimeData& Data)
{
    TTestEdit editor;
    // The editor starts empty, so whatever the document then holds came from this one paste.
    editor.insertFromMimeData(&Data);
    return {editor.toPlainText().remove(QChar::ObjectReplacementCharacter),
            PictureCount(*editor.document())};
}

QImage RedSquare()
{
    // A small solid picture that decodes, used as the clipboard's picture and as a PNG file on
    // disk.
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// Types Text into Editor's document at its caret, character by character.
void Type(TQmRichEdit& Editor, const QString& Text)
{
    // Each character goes through TypeText on its own, one call per character, as typing would.
    for (QChar ch : Text)
        Editor.TypeText(QString(ch));
}

// The target of the link of the character at Pos, empty when it is none.
QString LinkAt(QTextDocument& Doc, int Pos)
{
    QTextCursor cursor(&Doc);
    cursor.setPosition(Pos + 1);
    const QTextCharFormat format = cursor.charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
}

} // namespace

class TestRichTextEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void TextWidthIsFixed()
    {
        TQmRichEdit editor;
        // One width narrower and one wider than the text: the document's text width must stay
        // TextWidth either way and not follow the widget.
        for (const int width : {300, 1500}) {
            editor.resize(width, 400);
            editor.show();
            // Lets the resize and show take effect before the width is read.
            QApplication::processEvents();
            QCOMPARE(editor.document()->textWidth(), qreal(TQmRichEdit::TextWidth));
        }
    }

    void SetDocumentStartsUnmodifiedWithoutUndo()
    {
        TQmRichEdit editor;
        auto doc = std::make_unique<TQmRichDocument>();
        doc->AddParagraph(QStringLiteral("Текст"), 0, 0);
        // The editor takes the document by unique_ptr; loading it must count neither as an edit
        // nor as an undo step, and the caret starts at 0.
        editor.SetDocument(std::move(doc));
        QVERIFY(!editor.document()->isModified());
        QVERIFY(!editor.document()->isUndoAvailable());
        QCOMPARE(editor.textCursor().position(), 0);
        editor.TypeText(QStringLiteral("X"));
        QVERIFY(editor.document()->isModified());
        // The caret was at 0, so the typed X comes before the loaded text.
        QCOMPARE(editor.toPlainText(), QStringLiteral("XТекст"));
        // One undo takes back only the typing; the loaded text stays because loading was never on
        // the undo stack.
        editor.undo();
        QCOMPARE(editor.toPlainText(), QStringLiteral("Текст"));
    }

    // A table wider than the text is shown narrowed to it (as on paper),
    // in proportion, and the document opens at its top left; a table that
    // fits keeps its widths.
    void WideTableIsNarrowedToTheText()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Отчёт"), 0, 1);
        for (const int cols : {3, 12}) {
            TQmRichTable& table = doc.CreateTable(2, cols);
            table.SetBestWidth(-100);
            for (int c = 0; c < cols; ++c) {
                // The first column is twice the others: with 3 columns that is 200, 100, 100; with
                // 12 columns it is 400 and eleven 200s, far more than the text width.
                table.SetCellBestWidth(0, c, (c == 0 ? 2 : 1) * (cols == 3 ? 100 : 200));
                table.AddCellParagraph(1, c, QStringLiteral("оценка"), 0, 0);
            }
            doc.MoveCaretToEnd();
            // The caret is moved to the end each time, so both tables become child frames of the
            // root frame, in that order.
            doc.InsertTable(table);
        }
        auto editor = QmEditorOn(doc.SaveToStream());
        editor->resize(1000, 400);
        editor->show();
        // Waits until the window is shown, so layout has run before the bounding rect and the
        // scroll bar are read.
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        const QList<QTextFrame*> tables = editor->document()->rootFrame()->childFrames();
        QCOMPARE(tables.size(), 2);
        const auto lengths = [&](int Table) {
            return qobject_cast<QTextTable*>(tables[Table])->format().columnWidthConstraints();
        };
        // The table that fits keeps its first column at a fixed 200.
        QCOMPARE(lengths(0).first(), QTextLength(QTextLength::FixedLength, 200));
        const QList<QTextLength> wide = lengths(1);
        QCOMPARE(wide.first().type(), QTextLength::PercentageLength);
        // The narrowed table is given in percentages that keep the 2:1 ratio of its first and last
        // columns; 0.01 allows for rounding.
        QVERIFY(qAbs(wide.first().rawValue() - 2 * wide.last().rawValue()) < 0.01);
        QVERIFY(editor->document()->documentLayout()->frameBoundingRect(tables[1]).width() <=
                TQmRichEdit::TextWidth);
        // No horizontal scrolling at all, and the view starts at the left edge.
        QCOMPARE(editor->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(editor->horizontalScrollBar()->value(), 0);
        // Narrowing a table for display must leave the document unmodified and add nothing to
        // undo.
        QVERIFY(!editor->document()->isModified());
        QVERIFY(!editor->document()->isUndoAvailable());
    }

    void CopyCarriesStreamHtmlAndText()
    {
        TQmRichDocument sample;
        QmFillSampleDocument(sample);
        auto editor = std::make_unique<TTestEdit>();
        auto doc = std::make_unique<TQmRichDocument>();
        doc->LoadFromStream(sample.SaveToStream());
        editor->SetDocument(std::move(doc));
        editor->selectAll();
        // createMimeDataFromSelection returns a new object, held here in a unique_ptr.
        const std::unique_ptr<QMimeData> data(editor->createMimeDataFromSelection());
        const QByteArray stream = data->data(QString::fromLatin1(QmRichStreamMimeType));
        // The whole document copied is the document: its stream reads back
        // into the same document (the picture travels with it).
        QCOMPARE(QmRichDump(stream), QmRichDump(sample.SaveToStream()));
        QVERIFY(data->hasHtml());
        QVERIFY(data->html().contains(QStringLiteral("<table")));
        QVERIFY(data->hasText());
        QVERIFY(!data->text().isEmpty());

        // A part: only the selected words.
        editor->moveCursor(QTextCursor::Start);
        // From the start of the document to the end of its first word.
        editor->moveCursor(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        const QString word = editor->textCursor().selectedText();
        const std::unique_ptr<QMimeData> part(editor->createMimeDataFromSelection());
        // Loading the copied stream into a fresh editor must give the selected word and nothing
        // more.
        auto again = QmEditorOn(part->data(QString::fromLatin1(QmRichStreamMimeType)));
        QCOMPARE(again->toPlainText(), word);
        QCOMPARE(part->text(), word);
    }

    void PasteTakesTheFirstFlavourOffered()
    {
        const QByteArray stream = QmParagraphsStream({QStringLiteral("поток")});
        const QString html = QStringLiteral("<p>html</p>");
        const QImage image = RedSquare();
        const QString text = QStringLiteral("текст");
        struct TCase
        {
            const char* Name;
            std::unique_ptr<QMimeData> Data;
            QString Text;
            int Pictures;
        } cases[] = {
            {"all four", Offer(stream, html, image, text), QStringLiteral("поток"), 0},
            {"html, picture, text", Offer({}, html, image, text), QStringLiteral("html"), 0},
            {"picture and text", Offer({}, {}, image, text), QString(), 1},
            {"text", Offer({}, {}, QImage(), text), text, 0},
            // HTML that holds nothing (a picture elsewhere) gives way.
            {"html of a far picture",
             Offer({}, QStringLiteral("<img src=\"http://x.example/a.png\">"), image, text),
             QString(), 1},
        };
        // Each case pastes into a new editor, so the cases do not affect one another.
        for (const TCase& c : cases) {
            // The first case gives "поток" from the stream, not "html" or "текст"; the
            // picture-and-text case gives one picture and no text.
            const auto [pasted, pictures] = Pasted(*c.Data);
            QVERIFY2(pasted == c.Text, c.Name);
            QVERIFY2(pictures == c.Pictures, c.Name);
        }
    }

    void PasteIsOneUndoStepAndKeepsPictures()
    {
        TQmRichDocument source;
        source.AddParagraph(QStringLiteral("до "), 0, 0);
        QTextCursor cursor(&source.Document());
        cursor.movePosition(QTextCursor::End);
        QTextImageFormat picture;
        // QmRichAddImage stores the picture's bytes in the source document and returns the name
        // the image format refers to.
        picture.setName(QmRichAddImage(source.Document(), QmTestPng(Qt::blue)));
        cursor.insertImage(picture);
        cursor.insertText(QStringLiteral(" после"));

        auto editor = QmEditorOn(QmParagraphsStream({QStringLiteral("начало")}));
        editor->moveCursor(QTextCursor::End);
        // The caret is at the end of "начало"; a valid stream inserts there and returns true.
        QVERIFY(editor->InsertStream(source.SaveToStream()));
        // "начало" + "до " + picture + " после" with the picture's character removed gives
        // "началодо  после": the pasted paragraph joins the current one.
        QCOMPARE(editor->toPlainText().remove(QChar::ObjectReplacementCharacter),
                 QStringLiteral("началодо  после"));
        // The picture's bytes came along: saving keeps it.
        QCOMPARE(Content(editor->SaveStream()).second, 1);
        // The whole insert, text and picture, goes in one undo step.
        editor->undo();
        QCOMPARE(editor->toPlainText(), QStringLiteral("начало"));
        // Bytes that are no stream insert nothing.
        QVERIFY(!editor->InsertStream(QByteArrayLiteral("QMRT garbage")));
        QCOMPARE(editor->toPlainText(), QStringLiteral("начало"));
    }

    void HtmlFetchesNothing()
    {
        TQmTestAppFolder folder;
        // A picture on the disk that an HTML text refers to is not read.
        const QString file = folder.File(QStringLiteral("secret.png"));
        // The same picture is written to a file on disk and embedded as base64 in a data: address.
        QVERIFY(RedSquare().save(file, "PNG"));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        RedSquare().save(&buffer, "PNG");
        const QString inside =
            QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        struct TCase
        {
            QString Html;
            bool Picture;
        } cases[] = {
            {QStringLiteral("<p>a<img src=\"") + file + QStringLiteral("\">b</p>"), false},
            {QStringLiteral("<p>a<img src=\"file://") + file + QStringLiteral("\">b</p>"), false},
            {QStringLiteral("<p>a<img src=\"") + inside + QStringLiteral("\">b</p>"), true},
        };
        for (const TCase& c : cases) {
            const auto [text, pictures] = Content(QmRichHtmlToStream(c.Html));
            QCOMPARE(text, QStringLiteral("ab"));
            QVERIFY2(pictures == (c.Picture ? 1 : 0), qPrintable(c.Html.left(60)));
        }
        // HTML holding only a picture it cannot have holds nothing.
        QVERIFY(
            QmRichHtmlToStream(QStringLiteral("<img src=\"http://x.example/a.png\">")).isEmpty());
    }

    void BadPicturesAreLeftOutNotTheDocument()
    {
        // Pictures inside HTML as a file or the clipboard brings them: only
        // those that decode go into the stream; the others are left out,
        // never the text and the good pictures around them.
        const QByteArray good = QmTestPng(Qt::green, 8);
        QByteArray gif;
        {
            QBuffer buffer(&gif);
            buffer.open(QIODevice::WriteOnly);
            // A 5x5 image saved as BMP; sent under a png data type it still gives a picture (2
            // expected), so the declared type does not decide.
            QImage(5, 5, QImage::Format_RGB32).save(&buffer, "BMP");
        }
        // Builds a data: image of the given type from Bytes in base64.
        const auto img = [](const char* Type, const QByteArray& Bytes) {
            return QStringLiteral("<img src=\"data:image/%1;base64,%2\">")
                .arg(QLatin1String(Type), QString::fromLatin1(Bytes.toBase64()));
        };
        const struct
        {
            const char* Name;
            QByteArray Bytes;
            int Pictures; // with the good one
        } cases[] = {
            {"a PNG signature only", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(40, 'x'), 1},
            {"a PNG cut in half", good.left(good.size() / 2), 1},
            {"a JPEG signature only", QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(40, 'j'), 1},
            {"nothing at all", QByteArray(), 1},
            {"a picture of another format, made PNG", gif, 2},
        };
        for (const auto& c : cases) {
            // The bad picture comes before a good one, with text around both, so leaving it out
            // must not cost the text or the good picture.
            const QString html = QStringLiteral("<p>до ") + img("png", c.Bytes) +
                                 QStringLiteral(" между ") + img("png", good) +
                                 QStringLiteral(" после</p>");
            const QByteArray stream = QmRichHtmlToStream(html);
            // The stream loads: its pictures all decode.
            TQmRichContent content;
            QString error;
            QVERIFY2(QmRichDecode(stream, content, error), qPrintable(error));
            // Every picture that reached the stream must pass QmRichImageUsable.
            for (const QByteArray& bytes : content.Images)
                QVERIFY2(QmRichImageUsable(bytes), c.Name);
            const auto [text, pictures] = Content(stream);
            // Each left-out picture leaves its two surrounding spaces, hence "до  между  после".
            QVERIFY2(text == QStringLiteral("до  между  после"), c.Name);
            QVERIFY2(pictures == c.Pictures, c.Name);
            // Pasted, the HTML is taken, not the plain text offered beside it.
            const auto [pasted, pastedPictures] =
                Pasted(*Offer({}, html, QImage(), QStringLiteral("plain")));
            QVERIFY2(pasted == text, c.Name);
            QVERIFY2(pastedPictures == c.Pictures, c.Name);
        }
    }

    void WebAddressRule()
    {
        const struct
        {
            const char* Text;
            bool Web;
        } cases[] = {
            {"http://a.ru", true},
            {"HTTPS://a.ru", true},
            {"ftp://h", true},
            {"file://c", true},
            {"gopher://g", true},
            {"mailto:x@y.ru", true},
            {"news:n", true},
            {"telnet:t", true},
            {"wais:w", true},
            {"www.site.ru", true},
            {"ftp.site.ru", true},
            {"www.", false},
            {"http://", false},
            {"site.ru", false},
            {"HelpFile://12", false},
            {"javascript:x", false},
            {"", false},
        };
        for (const auto& c : cases)
            QVERIFY2(QmRichIsWebAddress(QString::fromUtf8(c.Text)) == c.Web, c.Text);
        QCOMPARE(QmRichOpenableTarget(QStringLiteral("www.site.ru")),
                 QStringLiteral("http://www.site.ru"));
        QCOMPARE(QmRichOpenableTarget(QStringLiteral("https://a.ru")),
                 QStringLiteral("https://a.ru"));
    }

    void WordBeforeTheCaretBecomesALink()
    {
        TQmRichEdit editor;
        Type(editor, QStringLiteral("см. www.site.ru"));
        QVERIFY(QmRichLinkWordBefore(editor.textCursor()));
        QTextDocument& doc = *editor.document();
        // "см. " takes positions 0 to 3, so the link covers 4 to 14 and the space at 3 has none.
        QCOMPARE(LinkAt(doc, 4), QStringLiteral("www.site.ru"));
        QCOMPARE(LinkAt(doc, 14), QStringLiteral("www.site.ru"));
        QCOMPARE(LinkAt(doc, 3), QString());
        // A link already, and a word that is no address, stay as they are.
        QVERIFY(!QmRichLinkWordBefore(editor.textCursor()));
        Type(editor, QStringLiteral(" слово"));
        QVERIFY(!QmRichLinkWordBefore(editor.textCursor()));
        // One undo step takes the link back.
        TQmRichEdit other;
        Type(other, QStringLiteral("http://a.ru"));
        // Linking is one undo step: one undo takes the link away and leaves the text.
        QmRichLinkWordBefore(other.textCursor());
        other.undo();
        QCOMPARE(LinkAt(*other.document(), 0), QString());
        QCOMPARE(other.toPlainText(), QStringLiteral("http://a.ru"));
    }

    void CtrlClickHandsTheRawTargetOver()
    {
        TQmRichDocument sample;
        sample.AddParagraph(QStringLiteral("ссылка"), 0, 0);
        QTextCursor cursor(&sample.Document());
        cursor.select(QTextCursor::Document);
        // The whole text becomes a link to QmSampleLink.
        cursor.mergeCharFormat(QmRichLinkFormat(QTextCharFormat(), QmSampleLink));
        auto editor = QmEditorOn(sample.SaveToStream());
        QStringList targets;
        editor->SetLinkHandler([&](const QString& Target) { targets.append(Target); });
        editor->resize(900, 300);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        // A selection's cursorRect sits at its end, between the second and third letters, inside
        // the link.
        const QPoint onLink =
            editor->cursorRect(editor->document()->find(QStringLiteral("сс"))).center();
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
        // A plain click hands nothing over.
        QCOMPARE(targets, QStringList());
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, onLink);
        // Ctrl+click hands the target over as stored, with nothing added to it.
        QCOMPARE(targets, QStringList{QmSampleLink});
        // Row 250 lies below the single line, off the link, so nothing more is handed over.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(onLink.x(), 250));
        QCOMPARE(targets.size(), 1);
    }

    void RightClickMovesTheCaretOutsideTheSelection()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("первая строка"), 0, 0);
        doc.AddParagraph(QStringLiteral("вторая строка"), 0, 0);
        auto editor = QmEditorOn(doc.SaveToStream());
        // No context menu, so the right clicks only move the caret.
        editor->setContextMenuPolicy(Qt::NoContextMenu);
        editor->resize(900, 300);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        const auto pointAt = [&](const QString& Text) {
            return editor->cursorRect(editor->document()->find(Text)).center();
        };
        // Inside the selection: the selection stays.
        editor->moveCursor(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTest::mouseClick(editor->viewport(), Qt::RightButton, Qt::NoModifier,
                          pointAt(QStringLiteral("ерв")));
        QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("первая строка"));
        // Outside it: the caret goes to the click, the selection is gone.
        QTest::mouseClick(editor->viewport(), Qt::RightButton, Qt::NoModifier,
                          pointAt(QStringLiteral("вто")));
        QVERIFY(!editor->textCursor().hasSelection());
        // The caret is now in the second paragraph, block 1.
        QCOMPARE(editor->textCursor().blockNumber(), 1);
    }

    void PageBreaksAreDrawn()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Первая"), 0, 0);
        doc.MoveCaretToEnd();
        doc.InsertPageBreak();
        doc.AddParagraph(QStringLiteral("Вторая"), 0, 0);
        auto editor = QmEditorOn(doc.SaveToStream());
        editor->resize(900, 300);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        const QImage image = editor->viewport()->grab().toImage();
        const QTextBlock second = editor->document()->findBlockByNumber(1);
        // The break is drawn where the second paragraph begins; its top is rounded, so the rows
        // above and below are checked too.
        const int y = qRound(editor->document()->documentLayout()->blockBoundingRect(second).top());
        // Grey dashes across the text width, and none on a line of text.
        const auto greyDashes = [&](int Row) {
            int grey = 0;
            for (int x = 0; x < TQmRichEdit::TextWidth; ++x) {
                const QColor c = image.pixelColor(x, Row);
                // Only the exact grey (128, 128, 128) counts, across the text width.
                grey += c.red() == 128 && c.green() == 128 && c.blue() == 128;
            }
            return grey;
        };
        // More than 100 grey pixels on one of the three rows means a line of dashes across the
        // text.
        QVERIFY(std::max({greyDashes(y - 1), greyDashes(y), greyDashes(y + 1)}) > 100);
        // Row 1 lies in the first line of text, where no dashes may be drawn.
        QCOMPARE(greyDashes(1), 0);
    }
};

QM_TEST_MAIN(TestRichTextEdit)
#include "tst_richtextedit.moc"
