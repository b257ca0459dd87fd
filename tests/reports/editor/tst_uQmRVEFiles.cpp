// Documents saved to files and read from them: text byte for byte in
// Windows-1251 and UTF-16, the characters Windows-1251 lacks, HTML with a
// table there and back, each encoding and our stream read, RTF refused with
// the document unchanged, a failed save keeping the old file, the ruler
// keeping the text width when a file is opened, thin single borders
// through HTML, and names that are no regular file refused before reading.

#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichTable.h"
#include "platform/richtext/QmRuler.h"
#include "reports/editor/uQmRVEFiles.h"
#include "reports/editor/uQmRVETextEncoding.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/editor/ufrmRVEOps.h"
#include "reports/uQmRVUtils.h"
#include "tests/reports/support/QmEditorTest.h"
#include "tests/support/QmSmallDisk.h"
#include "tests/support/QmTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QThread>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

namespace {

void WriteFile(const QString& Name, const QByteArray& Bytes)
{
    QFile file(Name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

} // namespace

class TestEditorFiles : public QObject
{
    Q_OBJECT

private:
    TQmTestRvActions m_actions;

private Q_SLOTS:
    void cleanup() { m_actions->SetActionsControl(nullptr); }

    void TextIsWrittenByteForByte()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("Привет, Ёж!\nмир"));
        // П р и в е т in Windows-1251: CF F0 E8 E2 E5 F2; Ё A8, ж E6; lines
        // end in CR LF.
        QCOMPARE(QmRVEDocumentBytes(doc, TQmRVEFileFormat::TextAnsi),
                 QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6!\r\n\xEC\xE8\xF0"));
        // UTF-16 LE: the mark FF FE, then each character low byte first
        // (П = U+041F).
        const QByteArray utf16 = QmRVEDocumentBytes(doc, TQmRVEFileFormat::TextUnicode);
        QCOMPARE(utf16.left(6), QByteArray("\xFF\xFE\x1F\x04\x40\x04", 6));
        QCOMPARE(utf16.size(), 2 + 2 * 16);
        QCOMPARE(QmRVECharsOutsideAnsi(doc), QString());

        // A tick is not in Windows-1251: it is named and written as "?".
        doc.setPlainText(QStringLiteral("Да ✓ ✓"));
        QCOMPARE(QmRVECharsOutsideAnsi(doc), QStringLiteral("✓"));
        QCOMPARE(QmRVEDocumentBytes(doc, TQmRVEFileFormat::TextAnsi), QByteArray("\xC4\xE0 ? ?"));
        QVERIFY(QmRVEDocumentBytes(doc, TQmRVEFileFormat::TextUnicode)
                    .contains(QByteArray("\x13\x27", 2)));
    }

    void OpenReadsEachEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString text = QStringLiteral("Отчёт\r\nгруппы");
        QTest::newRow("UTF-8") << text.toUtf8() << text;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << text;
        QTest::newRow("UTF-16 LE")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)
            << text;
        QTest::newRow("Windows-1251")
            << QByteArray("\xCE\xF2\xF7\xB8\xF2\r\n\xE3\xF0\xF3\xEF\xEF\xFB") << text;
        QTest::newRow("our stream")
            << QmParagraphsStream({QStringLiteral("Отчёт"), QStringLiteral("группы")}) << text;
        QTest::newRow("HTML") << QByteArray("<html><body><p>Отчёт</p><p>группы</p>"
                                            "<img src=\"http://example.org/a.png\"></body></html>")
                              << text;
        // Without a byte order mark or valid UTF-8: whichever Russian code
        // page reads as Russian; an HTML page's own declaration first.
        const auto in = [](const char* CodePage, const QString& Text) {
            QStringEncoder encoder(CodePage);
            return QByteArray(encoder.encode(Text));
        };
        QTest::newRow("KOI8-R") << in("KOI8-R", text) << text;
        const QString page = QStringLiteral("<html><body><p>Отчёт</p><p>группы</p></body></html>");
        QTest::newRow("HTML in Windows-1251, no charset") << in("windows-1251", page) << text;
        QTest::newRow("HTML in KOI8-R, no charset") << in("KOI8-R", page) << text;
        QTest::newRow("HTML declaring a code page")
            << in("IBM866", QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" "
                                           "content=\"text/html; charset=cp866\"></head>") +
                                page.mid(6))
            << text;
    }

    // Which of the two Russian code pages single bytes are in, for texts of
    // every kind of case: the capitals of one are the small letters of the
    // other.
    void RussianCodePageOfText()
    {
        const QStringList texts = {
            QStringLiteral("Отчёт группы"),
            QStringLiteral("ОТЧЁТ О ДИАГНОСТИКЕ ГРУППЫ \"СОЛНЫШКО\""),
            QStringLiteral("Мама мыла раму. Дети играли во дворе."),
            QStringLiteral("ЮНЕСКО, ООН и США"),
            QStringLiteral("<html><body><p>Юля</p><p>Щука</p></body></html>"),
        };
        for (const QString& text : texts)
            for (const char* codePage : {"windows-1251", "KOI8-R"}) {
                QStringEncoder encoder(codePage);
                const QByteArray bytes = encoder.encode(text);
                QVERIFY2(QmRVERussianCodePage(bytes).compare(codePage, Qt::CaseInsensitive) == 0,
                         qPrintable(text + QLatin1Char(' ') + QLatin1String(codePage)));
            }
    }

    void OpenReadsEachEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("doc.txt"));
        WriteFile(name, bytes);
        auto editor = QmEditorOn(QmParagraphsStream({QStringLiteral("Было")}));
        m_actions->SetActionsControl(editor.get());
        m_actions->OpenDocument(name, false);
        QCOMPARE(DocumentLines(*editor->document()), text);
        QVERIFY(!editor->document()->isModified());
        // Inserting a file puts it at the caret.
        editor->moveCursor(QTextCursor::End);
        m_actions->OpenDocument(name, true);
        QCOMPARE(DocumentLines(*editor->document()).count(QStringLiteral("группы")), 2);
    }

    void UnreadableFilesLeaveTheDocument()
    {
        QTemporaryDir dir;
        const QString rtf = dir.filePath(QStringLiteral("doc.rtf"));
        WriteFile(rtf, QByteArray("{\\rtf1\\ansi Hello}"));
        const QString damaged = dir.filePath(QStringLiteral("doc.rvf"));
        WriteFile(damaged, QByteArray(QmRichStreamSignature) + "\xFF\x00garbage");
        // A table wider than a document may be: it would be saved and then
        // never open again.
        const QString wide = dir.filePath(QStringLiteral("wide.html"));
        WriteFile(wide, "<table><tr><td>1</td><td colspan=5000>2</td></tr></table>");
        const QByteArray before = QmParagraphsStream({QStringLiteral("Было")});
        auto editor = QmEditorOn(before);
        m_actions->SetActionsControl(editor.get());
        for (const QString& name :
             {rtf, damaged, wide, dir.filePath(QStringLiteral("missing.txt"))}) {
            QVERIFY_THROWS_EXCEPTION(EQmError, m_actions->OpenDocument(name, false));
            QVERIFY_THROWS_EXCEPTION(EQmError, m_actions->OpenDocument(name, true));
            QCOMPARE(editor->SaveStream(), before);
        }
    }

    // A name that is no regular file is refused before a byte is read, by
    // "open", "insert file" and "insert picture" (the background picture
    // reads its file the same way), with the message of a file that cannot
    // be read: a FIFO would keep the reading waiting for ever, a device
    // reading for ever.
    void NoRegularFileIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("FIFO") << "fifo"
                              << "это канал (FIFO), а не обычный файл";
        QTest::newRow("link to a FIFO") << "link"
                                        << "это канал (FIFO), а не обычный файл";
        QTest::newRow("folder") << "folder"
                                << "это папка, а не файл";
        QTest::newRow("/dev/zero") << "/dev/zero"
                                   << "это устройство, а не обычный файл";
        QTest::newRow("/dev/null") << "/dev/null"
                                   << "это устройство, а не обычный файл";
    }

    void NoRegularFileIsRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QString name = dir.filePath(QStringLiteral("page.html"));
        if (kind == QLatin1String("fifo") || kind == QLatin1String("link")) {
            const QString fifo = dir.filePath(QStringLiteral("fifo.html"));
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            if (kind == QLatin1String("fifo"))
                name = fifo;
            else
                QVERIFY(QFile::link(fifo, name));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(name));
        } else {
            name = kind;
        }
        const QByteArray before = QmParagraphsStream({QStringLiteral("Было")});
        auto editor = QmEditorOn(before);
        m_actions->SetActionsControl(editor.get());
        const auto message = [](const std::function<void()>& Open) {
            try {
                Open();
            } catch (const EQmError& e) {
                return e.Message();
            }
            return QString();
        };
        const QString refused =
            QStringLiteral("Файл ") + name + QStringLiteral(" не открыт: ") + why;
        QCOMPARE(message([&] { m_actions->OpenDocument(name, false); }), refused);
        QCOMPARE(message([&] { m_actions->OpenDocument(name, true); }), refused);
        QCOMPARE(message([&] { m_actions->InsertPictureFile(name); }),
                 QStringLiteral("Рисунок ") + name + QStringLiteral(" не прочитан: ") + why);
        QCOMPARE(editor->SaveStream(), before);
    }

    // A page opened shows the pictures beside it; one that leads out of its
    // folder is not read and leaves a line in the log. The document read on
    // a thread of its own is the editor's to change.
    void OpenedPageShowsThePicturesBesideIt()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("thread")));
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Страница"));
        QDir().mkpath(folder + QStringLiteral("/pics"));
        WriteFile(QDir(folder).filePath(QStringLiteral("a.png")), QmTestPng(Qt::red));
        QImage(5, 5, QImage::Format_RGB32)
            .save(QDir(folder).filePath(QStringLiteral("pics/b.jpg")), "JPEG");
        WriteFile(root.filePath(QStringLiteral("secret.png")), QmTestPng(Qt::yellow));
        const QString name = QDir(folder).filePath(QStringLiteral("page.htm"));
        WriteFile(name, QStringLiteral("<html><body><p>Отчёт<img src=\"a.png\"> группы"
                                       "<img src=\"pics/b.jpg\"><img src=\"../secret.png\">"
                                       "</p></body></html>")
                            .toUtf8());
        QStringList log;
        const TQmRichLogSink previous =
            SetQmRichLogSink([&log](const QString& Line) { log.append(Line); });
        const auto restore = qScopeGuard([&] { SetQmRichLogSink(previous); });
        auto editor = QmEditorOn(QmParagraphsStream({QStringLiteral("Было")}));
        m_actions->SetActionsControl(editor.get());
        const auto pictures = [&] {
            TQmRichContent content;
            QString error;
            return QmRichDecode(editor->SaveStream(), content, error) ? content.Images.size() : -1;
        };

        m_actions->OpenDocument(name, false);
        QCOMPARE(DocumentLines(*editor->document()).remove(QChar::ObjectReplacementCharacter),
                 QStringLiteral("Отчёт группы"));
        QCOMPARE(pictures(), 2);
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().startsWith(name) &&
                     log.first().endsWith(QStringLiteral("../secret.png")),
                 qPrintable(log.first()));
        QCOMPARE(editor->document()->thread(), QThread::currentThread());
        editor->moveCursor(QTextCursor::End);
        editor->TypeText(QStringLiteral(" и ещё"));
        QVERIFY(DocumentLines(*editor->document()).endsWith(QStringLiteral("и ещё")));
        // Inserted, the page brings its pictures too.
        m_actions->OpenDocument(name, true);
        QCOMPARE(DocumentLines(*editor->document()).count(QStringLiteral("Отчёт")), 2);
        QCOMPARE(pictures(), 2);
        QCOMPARE(log.size(), 2);
    }

    // Opening that goes on for half a second shows the wait window with its
    // clock; opening that ends sooner shows nothing.
    void LongOpeningShowsTheWaitWindow()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("большой.html"));
        QByteArray page = "<html><body>";
        for (int i = 0; i < 3000; ++i)
            page += "<p>Абзац <b>" + QByteArray::number(i) + "</b> страницы</p>";
        WriteFile(name, page + "</body></html>");
        auto editor = QmEditorOn(QmParagraphsStream({QStringLiteral("Было")}));
        m_actions->SetActionsControl(editor.get());
        const int delay = TQmFormInfoDeferred::DelayMs;
        const auto restore = qScopeGuard([delay] { TQmFormInfoDeferred::DelayMs = delay; });
        for (const int wait : {0, 60000}) {
            TQmFormInfoDeferred::DelayMs = wait;
            TQmWaitRecorder recorder;
            recorder.Interval = 0;
            m_actions->OpenDocument(name, false);
            QVERIFY(!QmFormInfo().Window());
            QVERIFY(DocumentLines(*editor->document()).contains(QStringLiteral("Абзац 2999")));
            if (wait == 0) {
                QCOMPARE(recorder.Texts, QStringList{QStringLiteral(
                                             "Открывается документ.\nПожалуйста, подождите...")});
                QVERIFY(!recorder.TimeLines.first().isEmpty());
                QVERIFY(recorder.TimeLines.first().first().startsWith(
                    QStringLiteral(" Прошло времени: ")));
            } else {
                QVERIFY(recorder.Texts.isEmpty());
            }
        }
    }

    void SaveTargetFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        const int rtf = int(TQmRVEFileFormat::Rtf);
        const int ansi = int(TQmRVEFileFormat::TextAnsi);
        const int unicode = int(TQmRVEFileFormat::TextUnicode);
        const int html = int(TQmRVEFileFormat::Html);
        const int odt = int(TQmRVEFileFormat::Odt);
        QTest::newRow("HTML under a text filter") << "x.html" << unicode << "x.html" << html;
        QTest::newRow("HTM in capitals") << "x.HTM" << rtf << "x.HTM" << html;
        QTest::newRow("RTF under HTML") << "x.rtf" << html << "x.rtf" << rtf;
        QTest::newRow("ODT under text") << "x.odt" << ansi << "x.odt" << odt;
        QTest::newRow("text keeps its encoding") << "x.txt" << unicode << "x.txt" << unicode;
        QTest::newRow("text under RTF") << "x.txt" << rtf << "x.txt" << ansi;
        QTest::newRow("no extension") << "отчёт" << odt << "отчёт.odt" << odt;
        QTest::newRow("another extension") << "x.doc" << rtf << "x.doc" << rtf;
        QTest::newRow("a dot in a folder") << "/tmp/a.b/x" << html << "/tmp/a.b/x.htm" << html;
    }

    void SaveTargetFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(QString, file);
        QFETCH(int, format);
        const TQmRVESaveTarget target =
            QmRVESaveTarget(name, static_cast<TQmRVEFileFormat>(filter));
        QCOMPARE(target.FileName, file);
        QCOMPARE(int(target.Format), format);
    }

    // "Сохранить как" with the filter of Unicode text and a name typed as
    // .html writes HTML.
    void SaveAsWritesTheFormatOfTheName()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("отчёт.html"));
        auto editor = QmEditorOn(QmParagraphsStream({QStringLiteral("Отчёт группы")}));
        m_actions->SetActionsControl(editor.get());
        m_actions->SaveFolder = dir.path();
        bool answered = false;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            dialog->selectNameFilter(QmRVESaveFilters().at(int(TQmRVEFileFormat::TextUnicode)));
            dialog->selectFile(name);
            static_cast<QDialog*>(dialog)->accept();
            answered = true;
        });
        QVERIFY(m_actions->SaveAsDialog());
        QVERIFY(answered);
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.startsWith("<!DOCTYPE HTML"), bytes.left(40).constData());
        QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("Отчёт группы")));
    }

    void HtmlKeepsTablesAndPictures()
    {
        TQmRichDocument doc;
        QmFillSampleDocument(doc);
        const QByteArray html = QmRVEDocumentBytes(doc.Document(), TQmRVEFileFormat::Html);
        // Pictures travel inside the file.
        QVERIFY(html.contains("src=\"data:image/png;base64,"));
        QVERIFY(!html.contains("qmimg:"));
        QTextDocument back;
        QVERIFY(QmRichLoadDocument(back, QmRVEBytesToStream(html, true)));
        QVERIFY(QmTopTables(doc.Document()) > 0);
        QCOMPARE(QmTopTables(back), QmTopTables(doc.Document()));
        // ODT is a zip package.
        QVERIFY(QmRVEDocumentBytes(doc.Document(), TQmRVEFileFormat::Odt).startsWith("PK"));
    }

    void FailedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("Новое"));
        const QString missingFolder = dir.filePath(QStringLiteral("нет/doc.rtf"));
        QVERIFY_THROWS_EXCEPTION(EQmError,
                                 QmRVESaveDocument(doc, missingFolder, TQmRVEFileFormat::Rtf));
        QVERIFY(!QFile::exists(missingFolder));
        const QString name = dir.filePath(QStringLiteral("doc.txt"));
        WriteFile(name, "old");
        QmRVESaveDocument(doc, name, TQmRVEFileFormat::TextAnsi);
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\xCD\xEE\xE2\xEE\xE5"));
        // Saving through the module marks the document saved.
        auto editor = QmEditorOn(QmParagraphsStream({QStringLiteral("Было")}));
        m_actions->SetActionsControl(editor.get());
        editor->TypeText(QStringLiteral("x"));
        QVERIFY(editor->document()->isModified());
        m_actions->SaveDocumentAs(name, static_cast<int>(TQmRVEFileFormat::Rtf));
        QVERIFY(!editor->document()->isModified());
    }

    void OpeningAFileKeepsTheRulersWidth()
    {
        // Files whose first lines are short: the ruler still measures the
        // whole text width once the file is open (it measured the first
        // line's own width, 10 or 7 cm, before the editor laid the new
        // document out).
        QTemporaryDir dir;
        const QList<QPair<QString, QByteArray>> files = {
            {QStringLiteral("a.htm"), QByteArray("<html><body><p>Отчёт группы</p><p>б</p></body>"
                                                 "</html>")},
            {QStringLiteral("a.txt"), QStringLiteral("Коротко\r\nб").toUtf8()},
            {QStringLiteral("a.rvf"),
             QmParagraphsStream({QStringLiteral("Кр"), QStringLiteral("б")})},
        };
        TQmShownFrame frame(QmParagraphsStream({QStringLiteral("Было")}));
        QVERIFY(frame.Shown());
        const double width = frame->Ruler()->State().AreaWidth;
        QVERIFY2(width >= 20 * QmPixelsPerCm, qPrintable(QString::number(width)));
        for (const auto& [name, bytes] : files) {
            WriteFile(dir.filePath(name), bytes);
            m_actions->OpenDocument(dir.filePath(name), false);
            QCOMPARE(frame->Ruler()->State().AreaWidth, width);
            QCOMPARE(frame->Editor()->textCursor().position(), 0);
        }
    }

    void HtmlKeepsThinSingleBorders()
    {
        // A table inserted through the action (each cell its left and top
        // border, the last column and row their right and bottom one) and a
        // report table (every side), saved as HTML and read back: every side
        // as it was, the sides without a line explicitly none.
        auto editor = QmEditorOn(QmParagraphsStream({QStringLiteral("Текст")}));
        m_actions->SetActionsControl(editor.get());
        editor->moveCursor(QTextCursor::End);
        QVERIFY(m_actions->InsertTable(3, 3));
        editor->moveCursor(QTextCursor::End);
        TQmRichDocument report;
        TQmRichTable& table = report.CreateTable(2, 2);
        SetupReportTable(table);
        report.MoveCaretToEnd();
        report.InsertTable(table);
        QVERIFY(editor->InsertStream(report.SaveToStream()));

        const auto sides = [](const QTextDocument& Doc) {
            QStringList out;
            for (QTextFrame* frame : Doc.rootFrame()->childFrames()) {
                auto* t = qobject_cast<QTextTable*>(frame);
                out << QStringLiteral("table %1").arg(t->format().border());
                for (int r = 0; r < t->rows(); ++r)
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCellFormat f = t->cellAt(r, c).format().toTableCellFormat();
                        QString cell;
                        for (const int side :
                             {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder,
                              QTextFormat::TableCellRightBorder,
                              QTextFormat::TableCellBottomBorder})
                            cell += f.hasProperty(side) ? QString::number(f.doubleProperty(side))
                                                        : QStringLiteral("-");
                        out << cell;
                    }
            }
            return out;
        };
        const QStringList before = sides(*editor->document());
        QCOMPARE(before.first(), QStringLiteral("table 0"));
        QCOMPARE(before.mid(1, 3), (QStringList{"1100", "1100", "1110"}));
        QCOMPARE(before.size(), 2 + 9 + 4);

        const QByteArray html = QmRVEDocumentBytes(*editor->document(), TQmRVEFileFormat::Html);
        QTextDocument back;
        QVERIFY(QmRichLoadDocument(back, QmRVEBytesToStream(html, true)));
        QCOMPARE(sides(back), before);
    }

    void HtmlWithABadPictureOpens()
    {
        // An HTML file whose picture has a PNG signature and nothing behind
        // it opens, without that picture.
        const QByteArray bad = QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(64, '\0');
        const QByteArray html = "<html><body><p>Отчёт <img src=\"data:image/png;base64," +
                                bad.toBase64() + "\"> группы</p></body></html>";
        const QByteArray stream = QmRVEBytesToStream(html, true);
        QTextDocument doc;
        QVERIFY(QmRichLoadDocument(doc, stream));
        QCOMPARE(doc.toPlainText().remove(QChar::ObjectReplacementCharacter),
                 QStringLiteral("Отчёт  группы"));
    }

    void FullDiskNamesTheReasonInEveryFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("ODT") << int(TQmRVEFileFormat::Odt);
        QTest::newRow("RTF") << int(TQmRVEFileFormat::Rtf);
        QTest::newRow("HTML") << int(TQmRVEFileFormat::Html);
        QTest::newRow("text") << int(TQmRVEFileFormat::TextUnicode);
    }

    void FullDiskNamesTheReasonInEveryFormat()
    {
        QFETCH(int, format);
        TQmSmallDisk disk(256);
        if (!disk.Mounted())
            QSKIP(qPrintable("no small file system could be mounted: " + disk.Error()));
        // A document of pictures and text, larger than the room left.
        TQmRichDocument doc;
        QmFillSampleDocument(doc);
        // Letters at random: no format packs them below the room left.
        QRandomGenerator random(42);
        for (int i = 0; i < 300; ++i) {
            QString line;
            for (int k = 0; k < 60; ++k)
                line += QChar(0x0430 + static_cast<int>(random.bounded(32)));
            doc.AddParagraph(line, 0, 0);
        }
        const QString name = disk.File(QStringLiteral("Отчёт"));
        WriteFile(name, "old");
        disk.LeaveFree(4096);
        QString message;
        try {
            QmRVESaveDocument(doc.Document(), name, static_cast<TQmRVEFileFormat>(format));
        } catch (const EQmError& e) {
            message = e.Message();
        }
        QCOMPARE(message,
                 QStringLiteral("Документ не сохранён в файл %1: Нет места на диске").arg(name));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }
};

QM_TEST_MAIN(TestEditorFiles)
#include "tst_uQmRVEFiles.moc"
