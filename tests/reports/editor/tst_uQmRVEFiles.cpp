// Documents saved to files and read from them: text byte for byte in
// Windows-1251 and UTF-16, the characters Windows-1251 lacks, HTML with a
// table there and back, each encoding and our stream read, RTF refused with
// the document unchanged, a failed save keeping the old file, the ruler
// keeping the text width when a file is opened, and thin single borders
// through HTML.

#include "platform/QmError.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichTable.h"
#include "platform/richtext/QmRuler.h"
#include "reports/editor/uQmRVEFiles.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/editor/ufrmRVEOps.h"
#include "reports/uQmRVUtils.h"
#include "tests/reports/support/QmEditorTest.h"
#include "tests/support/QmSmallDisk.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>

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
            {QStringLiteral("a.rvf"), QmParagraphsStream({QStringLiteral("Кр"), QStringLiteral("б")})},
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
                              QTextFormat::TableCellRightBorder, QTextFormat::TableCellBottomBorder})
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
