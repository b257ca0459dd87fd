// Spelling: which words the dictionaries of a folder accept, suggestions, the
// user word list file, and the live marks, which live in the layout only.

#include "platform/QmError.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmSpellHighlighter.h"
#include "platform/richtext/QmSpeller.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/support/QmSmallDisk.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <sys/stat.h>

namespace {

const QString Fixtures = QStringLiteral(QM_TEST_DATA_DIR "/spell/");

// A folder holding the named dictionaries of the fixtures (.aff and .dic).
void CopyDictionaries(const QString& To, const QStringList& Names)
{
    for (const QString& name : Names)
        for (const QString& ext : {QStringLiteral(".aff"), QStringLiteral(".dic")})
            QVERIFY(QFile::copy(Fixtures + name + ext, QDir(To).filePath(name + ext)));
}

// A dictionary of Words, UTF-8, at Base + ".dic" and ".aff".
void WriteDictionary(const QString& Base, const QList<const char*>& Words)
{
    QFile aff(Base + QStringLiteral(".aff"));
    QVERIFY(aff.open(QIODevice::WriteOnly));
    aff.write("SET UTF-8\n");
    QFile dic(Base + QStringLiteral(".dic"));
    QVERIFY(dic.open(QIODevice::WriteOnly));
    dic.write(QByteArray::number(Words.size()) + '\n');
    for (const char* word : Words)
        dic.write(QByteArray(word) + '\n');
}

QByteArray FileBytes(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The marked words of a block.
QStringList MarksOf(const QTextBlock& Block)
{
    QStringList marks;
    for (const TQmWordSpan& word : QmSpellMarks(Block))
        marks.append(Block.text().mid(word.Start, word.Length));
    return marks;
}

// The red pixels of what the editor shows.
int RedPixels(QWidget& Viewport)
{
    const QImage image = Viewport.grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110)
                ++red;
        }
    return red;
}

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void WordsOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << QStringLiteral("Мама мыла раму.")
                               << QStringList{"Мама", "мыла", "раму"};
        QTest::newRow("punctuation around")
            << QStringLiteral("«мама», (раму)!") << QStringList{"мама", "раму"};
        QTest::newRow("inner hyphen")
            << QStringLiteral("кто-то - там") << QStringList{"кто-то", "там"};
        QTest::newRow("digits left out") << QStringLiteral("57ж группа 2") << QStringList{"группа"};
        QTest::newRow("combining mark kept")
            << QStringLiteral("и\u0306од") << QStringList{QStringLiteral("и\u0306од")};
        QTest::newRow("nothing") << QStringLiteral(" -- , ") << QStringList{};
        QTest::newRow("a Latin part joined by a hyphen")
            << QStringLiteral("HTML-документа") << QStringList{"HTML", "документа"};
        QTest::newRow("one alphabet stays whole")
            << QStringLiteral("e-mail") << QStringList{"e-mail"};
        QTest::newRow("letters with periods")
            << QStringLiteral("т.е. Н.") << QStringList{"т", "е", "Н"};
    }

    void WordsOfText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QStringList found;
        for (const TQmWordSpan& word : QmSpellWords(text))
            found.append(text.mid(word.Start, word.Length));
        QCOMPARE(found, words);
    }

    void WordsAccepted_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("one");  // with ru_test only
        QTest::addColumn<bool>("both"); // with extra beside it
        QTest::newRow("correct") << QStringLiteral("мама") << true << true;
        QTest::newRow("typo") << QStringLiteral("мамма") << false << false;
        QTest::newRow("punctuation") << QStringLiteral("«мама»,") << true << true;
        QTest::newRow("decomposed й") << QStringLiteral("и\u0306од") << true << true;
        QTest::newRow("capitalised") << QStringLiteral("Мама") << true << true;
        QTest::newRow("hyphenated") << QStringLiteral("кто-то") << true << true;
        QTest::newRow("second dictionary") << QStringLiteral("группа") << false << true;
        QTest::newRow("not in either") << QStringLiteral("грппа") << false << false;
    }

    void WordsAccepted()
    {
        QFETCH(QString, word);
        QFETCH(bool, one);
        QFETCH(bool, both);
        QTemporaryDir a, b;
        CopyDictionaries(a.path(), {QStringLiteral("ru_test")});
        CopyDictionaries(b.path(), {QStringLiteral("ru_test"), QStringLiteral("extra")});
        TQmSpeller speller;
        QCOMPARE(speller.LoadDictionaries(a.path()), 1);
        QCOMPARE(speller.IsAccepted(word), one);
        QCOMPARE(speller.IsAccepted(word), one); // the cached answer
        speller.Clear();
        QCOMPARE(speller.LoadDictionaries(b.path()), 2);
        QCOMPARE(speller.IsAccepted(word), both);
    }

    // Russian prose as it is written: an abbreviation the dictionary knows
    // with its period, a single letter with a period (an initial, "г.",
    // "т.е.") and a word whose hyphen joins a Latin part are not marked; a
    // Latin word is checked only by a dictionary written in Latin letters.
    void RealTextIsMarkedWhereItIsWrong()
    {
        QTemporaryDir dir;
        WriteDictionary(
            dir.filePath(QStringLiteral("ru_prose")),
            {"Иванов", "прочитал", "текст", "документа", "страницы", "на", "в", "году", "стр."});
        TQmSpeller speller;
        QCOMPARE(speller.LoadDictionaries(dir.path()), 1);
        const auto marked = [&](const QString& Text) {
            QStringList words;
            for (const TQmWordSpan& word : QmSpellWords(Text))
                if (!speller.IsAcceptedIn(Text, word))
                    words.append(Text.mid(word.Start, word.Length));
            return words;
        };
        QCOMPARE(marked(QStringLiteral("В 2023 г. Н. Иванов прочитал текст HTML-документа, т.е. "
                                       "страницы, на стр. 5.")),
                 QStringList());
        // What is wrong still is: the abbreviation without its period, a
        // word of two letters with one, a misspelled part.
        QCOMPARE(marked(QStringLiteral("Иванов прочтал стр 5, гг. HTML-дакумента.")),
                 (QStringList{"прочтал", "стр", "гг", "дакумента"}));
        // A dictionary in Latin letters checks the Latin parts.
        WriteDictionary(dir.filePath(QStringLiteral("en_prose")), {"HTML", "page"});
        speller.Clear();
        QCOMPARE(speller.LoadDictionaries(dir.path()), 2);
        QCOMPARE(marked(QStringLiteral("HTML-документа, HTLM-документа, pgae")),
                 (QStringList{"HTLM", "pgae"}));
    }

    // A user word list the size of a whole dictionary is read in linear time:
    // ten times the words take about ten times as long, not a hundred.
    void UserWordListReadsInLinearTime()
    {
        const auto list = [](int Count) {
            QByteArray bytes;
            for (int i = 0; i < Count; ++i)
                bytes += QStringLiteral("слово%1\n").arg(i).toUtf8();
            return bytes;
        };
        const auto time = [](const QByteArray& Bytes, int Count) {
            qint64 best = std::numeric_limits<qint64>::max();
            for (int round = 0; round < 3; ++round) {
                QElapsedTimer timer;
                timer.start();
                const QStringList words = QmReadUserWords(Bytes);
                best = std::min(best, timer.nsecsElapsed());
                if (words.size() != Count)
                    return qint64(-1);
            }
            return best;
        };
        const qint64 small = time(list(15000), 15000);
        const qint64 large = time(list(150000), 150000);
        QVERIFY(small > 0 && large > 0);
        QVERIFY2(large < 35 * small,
                 qPrintable(QStringLiteral("%1 ns against %2 ns").arg(large).arg(small)));
    }

    void DictionaryWithoutAffixFileIsLeftOut()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(Fixtures + "extra.dic", dir.filePath("extra.dic")));
        TQmSpeller speller;
        QCOMPARE(speller.LoadDictionaries(dir.path()), 0);
        QCOMPARE(speller.LoadDictionaries(dir.path() + "/missing"), 0);
        QVERIFY(!speller.IsAccepted(QStringLiteral("группа")));
    }

    void SuggestionsForTypos()
    {
        QTemporaryDir dir;
        CopyDictionaries(dir.path(), {QStringLiteral("ru_test"), QStringLiteral("extra")});
        TQmSpeller speller;
        speller.LoadDictionaries(dir.path());
        QVERIFY(speller.Suggestions(QStringLiteral("мамма")).contains(QStringLiteral("мама")));
        // From the second dictionary, and kept capitalised.
        QVERIFY(speller.Suggestions(QStringLiteral("грппа")).contains(QStringLiteral("группа")));
        QVERIFY(speller.Suggestions(QStringLiteral("Рамму")).contains(QStringLiteral("Раму")));
        QVERIFY(speller.Suggestions(QStringLiteral("...")).isEmpty());
    }

    void UserWordsStayInTheFile()
    {
        QTemporaryDir dir;
        CopyDictionaries(dir.path(), {QStringLiteral("ru_test")});
        const QString path = dir.filePath(QStringLiteral("customdic.txt"));
        TQmSpeller speller;
        speller.LoadDictionaries(dir.path());
        speller.LoadUserWords(path); // missing: an empty list
        QVERIFY(speller.UserWords().isEmpty());
        QVERIFY(!speller.IsAccepted(QStringLiteral("Звездочка")));
        const int revision = speller.Revision();
        speller.AddUserWord(QStringLiteral("«звездочка»"));
        speller.AddUserWord(QStringLiteral("звездочка"));
        speller.AddUserWord(QStringLiteral("Сёма"));
        QVERIFY(speller.Revision() != revision);
        QVERIFY(speller.IsAccepted(QStringLiteral("звездочка")));
        QVERIFY(speller.IsAccepted(QStringLiteral("Звездочка"))); // at a sentence's start
        // UTF-16 little-endian with its byte-order mark, one word a line,
        // no word twice.
        const QByteArray bytes = FileBytes(path);
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                    (bytes.size() - 2) / 2),
                 QStringLiteral("звездочка\r\nСёма\r\n"));
        // Another run reads them back.
        TQmSpeller next;
        next.LoadDictionaries(dir.path());
        next.LoadUserWords(path);
        QCOMPARE(next.UserWords(), (QStringList{"звездочка", "Сёма"}));
        QVERIFY(next.IsAccepted(QStringLiteral("Сёма")));
        QVERIFY(!next.IsAccepted(QStringLiteral("сёма"))); // a capital stays needed
    }

    void IgnoredWordsOnlyForTheRun()
    {
        QTemporaryDir dir;
        CopyDictionaries(dir.path(), {QStringLiteral("ru_test")});
        const QString path = dir.filePath(QStringLiteral("customdic.txt"));
        TQmSpeller speller;
        speller.LoadDictionaries(dir.path());
        speller.LoadUserWords(path);
        QVERIFY(!speller.IsAccepted(QStringLiteral("Тима")));
        speller.IgnoreWord(QStringLiteral("Тима"));
        QVERIFY(speller.IsAccepted(QStringLiteral("Тима")));
        QVERIFY(!QFile::exists(path));
    }

    // A teacher's list grows for years: one larger than 4 MiB (UTF-16, as
    // the program writes it) is read whole, and an added word keeps every
    // word of it.
    void LargeUserWordListKeptWholeThroughAnAdd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("customdic.txt"));
        const QString letters = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя");
        QStringList words;
        for (int i = 0; i < 170000; ++i) {
            QString word = QStringLiteral("воспитанник");
            for (int n = i, k = 0; k < 4; ++k, n /= 32)
                word += letters.at(n % 32);
            words << word;
        }
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QmUserWordsBytes(words));
        }
        QVERIFY(FileBytes(path).size() > 4 * 1024 * 1024);
        TQmSpeller speller;
        speller.LoadUserWords(path);
        QVERIFY(speller.UserWordsUnread().isEmpty());
        QCOMPARE(speller.UserWords().size(), words.size());
        QVERIFY(speller.IsAccepted(words.last()));
        speller.AddUserWord(QStringLiteral("Сёма"));
        TQmSpeller next;
        next.LoadUserWords(path);
        QCOMPARE(next.UserWords(), words + QStringList{QStringLiteral("Сёма")});
    }

    // A list that is no regular file is not read (a FIFO would keep the
    // reading waiting) and never written over: an added word counts for the
    // run, and the add says why it was not stored.
    void UserWordListNotReadWholeIsNotWritten_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("folder") << false;
    }

    void UserWordListNotReadWholeIsNotWritten()
    {
        QFETCH(bool, fifo);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("customdic.txt"));
        QVERIFY(fifo ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0
                     : QDir().mkdir(path));
        TQmSpeller speller;
        speller.LoadUserWords(path);
        QVERIFY(speller.UserWords().isEmpty());
        const QString why = speller.UserWordsUnread();
        QVERIFY(!why.isEmpty());
        QString message;
        try {
            speller.AddUserWord(QStringLiteral("Сёма"));
        } catch (const EQmError& e) {
            message = e.Message();
        }
        QVERIFY2(message.startsWith(
                     QStringLiteral("Слово «Сёма» не добавлено в словарь пользователя: файл ") +
                     path + QStringLiteral(" не удалось прочитать целиком (") + why),
                 qPrintable(message));
        QVERIFY(speller.IsAccepted(QStringLiteral("Сёма")));
        // Still what it was, nothing written beside it.
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("customdic.txt")});
    }

    void UnwritableUserWordsFileIsReported()
    {
        TQmSpeller speller;
        speller.LoadUserWords(QStringLiteral("/proc/no-such-folder/customdic.txt"));
        QVERIFY_THROWS_EXCEPTION(EQmError, speller.AddUserWord(QStringLiteral("слово")));
        QVERIFY(speller.IsAccepted(QStringLiteral("слово")));
    }

    void FullDiskIsNamedWhenTheUserWordsAreWritten()
    {
        TQmSmallDisk disk(64);
        if (!disk.Mounted())
            QSKIP(qPrintable("no small file system could be mounted: " + disk.Error()));
        const QString path = disk.File(QStringLiteral("customdic.txt"));
        TQmSpeller speller;
        speller.LoadUserWords(path);
        speller.AddUserWord(QStringLiteral("первое"));
        disk.LeaveFree(0);
        QString message;
        try {
            speller.AddUserWord(QStringLiteral("второе"));
        } catch (const EQmError& e) {
            message = e.Message();
        }
        QVERIFY2(message.endsWith(QStringLiteral(": Нет места на диске")), qPrintable(message));
        // The list on the disk is still the one written before.
        speller.LoadUserWords(path);
        QCOMPARE(speller.UserWords(), QStringList{QStringLiteral("первое")});
    }

    void UserWordsFileReadDefensively_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("words");
        const auto utf16 = [](const QString& Text, bool Bom) {
            QByteArray b = Bom ? QByteArray("\xFF\xFE") : QByteArray();
            for (QChar c : Text)
                b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            return b;
        };
        QTest::newRow("utf-16 le")
            << utf16(QStringLiteral("раз\r\nдва\r\n"), true) << QStringList{"раз", "два"};
        QByteArray be("\xFE\xFF");
        for (QChar c : QStringLiteral("раз\nдва"))
            be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        QTest::newRow("utf-16 be") << be << QStringList{"раз", "два"};
        QTest::newRow("utf-8 with mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("раз\nдва").toUtf8()
            << QStringList{"раз", "два"};
        QTest::newRow("utf-8 without")
            << QStringLiteral("раз\n\n  два  \nраз").toUtf8() << QStringList{"раз", "два"};
        QTest::newRow("odd byte at the end")
            << utf16(QStringLiteral("раз\r\n"), true) + "\x41" << QStringList{"раз"};
        // The damaged line is left out, the word after it is read.
        QTest::newRow("foreign bytes")
            << QByteArray("\xC0\xFF\xFE\x00\x80\n", 6) + QStringLiteral("слово\n").toUtf8()
            << QStringList{"слово"};
        // U+0958 has no composed form: 60 of them are 120 characters once
        // composed, over the length a word may have, so the line holds none.
        QTest::newRow("longer once composed")
            << (QString(60, QChar(0x0958)) + QStringLiteral("\nслово")).toUtf8()
            << QStringList{"слово"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void UserWordsFileReadDefensively()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, words);
        QCOMPARE(QmReadUserWords(bytes), words);
        // What is written reads back.
        QCOMPARE(QmReadUserWords(QmUserWordsBytes(words)), words);
    }

    void LiveMarksBesideTheText()
    {
        QTemporaryDir dir;
        CopyDictionaries(dir.path(), {QStringLiteral("ru_test")});
        TQmSpeller speller;
        speller.LoadDictionaries(dir.path());
        const QByteArray stream = QmParagraphsStream(
            {QStringLiteral("Мама мыла рамму."), QStringLiteral("Тима, мамма и йод")});
        auto editor = QmEditorOn(stream);
        QTextDocument* doc = editor->document();
        const QByteArray before = editor->SaveStream();
        TQmSpellHighlighter marks(speller);
        QCOMPARE(MarksOf(doc->begin()), QStringList{});
        marks.SetDocumentChecked(doc);
        QCOMPARE(MarksOf(doc->begin()), QStringList{"рамму"});
        QCOMPARE(MarksOf(doc->begin().next()), (QStringList{"Тима", "мамма"}));
        QVERIFY(!doc->isModified());
        QCOMPARE(doc->availableUndoSteps(), 0);
        QCOMPARE(editor->SaveStream(), before);
        // The word under the mouse, and none on a correct word.
        QCOMPARE(marks.MisspelledWordAt(doc->begin().position() + 12).selectedText(),
                 QStringLiteral("рамму"));
        QVERIFY(marks.MisspelledWordAt(doc->begin().position() + 1).isNull());
        // The next misspelled word from a position on.
        QCOMPARE(QmNextMisspelled(*doc, 0, speller).selectedText(), QStringLiteral("рамму"));
        QCOMPARE(QmNextMisspelled(*doc, 14, speller).selectedText(), QStringLiteral("Тима"));
        // A word accepted from now on loses its marks everywhere.
        speller.IgnoreWord(QStringLiteral("Тима"));
        marks.WordsAccepted();
        QCOMPARE(MarksOf(doc->begin()), QStringList{"рамму"});
        QCOMPARE(MarksOf(doc->begin().next()), QStringList{"мамма"});
        speller.IgnoreWord(QStringLiteral("рамму"));
        marks.WordsAccepted();
        QCOMPARE(MarksOf(doc->begin()), QStringList{});
        QCOMPARE(MarksOf(doc->begin().next()), QStringList{"мамма"});
        // A whole pass finds the same marks.
        marks.Refresh();
        QCOMPARE(MarksOf(doc->begin()), QStringList{});
        QCOMPARE(MarksOf(doc->begin().next()), QStringList{"мамма"});
        // An edited paragraph is checked again.
        QTextCursor cursor(doc->begin());
        cursor.insertText(QStringLiteral("Деети "));
        QCOMPARE(MarksOf(doc->begin()), QStringList{"Деети"});
        QVERIFY(!marks.MisspelledWordAt(doc->begin().position() + 1).isNull());
        // Off: no mark is left.
        marks.SetDocumentChecked(nullptr);
        QVERIFY(marks.MisspelledWordAt(doc->begin().position() + 1).isNull());
        QCOMPARE(MarksOf(doc->begin()), QStringList{});
        QCOMPARE(MarksOf(doc->begin().next()), QStringList{});
    }

    // The editor draws the marks over the text; they never enter the
    // layout's formats (whose change lays a paragraph out again), so marking
    // and clearing only repaint.
    void LiveMarksAreDrawnNotLaidOut()
    {
        QTemporaryDir dir;
        CopyDictionaries(dir.path(), {QStringLiteral("ru_test")});
        TQmSpeller speller;
        speller.LoadDictionaries(dir.path());
        auto editor = QmEditorOn(QmParagraphsStream({QStringLiteral("Мама мыла рамму.")}));
        editor->resize(600, 200);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QCOMPARE(RedPixels(*editor->viewport()), 0);
        TQmSpellHighlighter marks(speller);
        marks.SetDocumentChecked(editor->document());
        QVERIFY(editor->document()->begin().layout()->formats().isEmpty());
        QTRY_VERIFY(RedPixels(*editor->viewport()) > 10);
        marks.SetDocumentChecked(nullptr);
        QTRY_COMPARE(RedPixels(*editor->viewport()), 0);
    }
};

QM_TEST_MAIN(TestSpelling)
#include "tst_richtextspell.moc"
