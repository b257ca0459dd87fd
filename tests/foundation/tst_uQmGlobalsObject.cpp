// The record type, its owning list and the report arrays.

#include "foundation/uQmGlobals.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>

// Covers TQmObject (named values and attached objects), TQmObjectList and the multi-dimensional
// array helpers.
class TestQmObject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names match in any case. Setting "title" after "TITLE" replaces the value but keeps the
    // first spelling and its position, so the count stays 2.
    void NamesIgnoreCaseAndKeepOrder()
    {
        TQmObject o;
        o.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Речь"));
        o.SetAsInteger(QStringLiteral("ID"), 7);
        o.SetAsString(QStringLiteral("title"), QStringLiteral("Речь и слух"));
        QCOMPARE(o.GetAsString(QStringLiteral("Title")), QStringLiteral("Речь и слух"));
        QCOMPARE(o.Values().Count(), 2);
        QCOMPARE(o.Values().Names(0), QStringLiteral("TITLE"));
        QCOMPARE(o.Values().Names(1), QStringLiteral("ID"));
    }

    // Small records scan their lines, larger ones keep an index: both find
    // names in any case (Cyrillic too) and stay right when lines go and the
    // record shrinks below the index.
    void NamesAreFoundAtEverySize_data()
    {
        // addRow names each row from the count, e.g. "16 lines".
        QTest::addColumn<int>("lines");
        for (const int lines : {1, 15, 16, 17, 40})
            QTest::addRow("%d lines", lines) << lines;
    }

    // Names alternate between "Key<i>" and "поле<i>". IndexOfName returns i because lines keep
    // insertion order, and it finds names written in another case.
    void NamesAreFoundAtEverySize()
    {
        QFETCH(int, lines);
        TQmObject o;
        for (int i = 0; i < lines; ++i)
            o.SetAsInteger(
                (i % 2 ? QStringLiteral("поле") : QStringLiteral("Key")) + QString::number(i), i);
        for (int i = 0; i < lines; ++i) {
            const QString name =
                (i % 2 ? QStringLiteral("ПОЛЕ") : QStringLiteral("kEY")) + QString::number(i);
            QCOMPARE(o.Values().IndexOfName(name), i);
            QCOMPARE(o.GetAsInteger(name), i);
        }
        // The name one past the last index was never added, so IndexOfName returns -1.
        QCOMPARE(o.Values().IndexOfName(QStringLiteral("KEY") + QString::number(lines)), -1);
        // Every second line goes, the first ones last.
        for (int i = lines - 1; i >= 0; i -= 2)
            o.Delete((i % 2 ? QStringLiteral("Поле") : QStringLiteral("key")) + QString::number(i));
        for (int i = 0; i < lines; ++i) {
            const QString name =
                (i % 2 ? QStringLiteral("поле") : QStringLiteral("KEY")) + QString::number(i);
            // Deletion starts at lines-1 and steps by 2, so a line is kept only when lines-1-i is
            // odd. With 15 lines, 14, 12, …, 0 are deleted and 1 to 13 (odd) stay; with 16 lines,
            // the even indices stay.
            QCOMPARE(o.HasName(name), (lines - 1 - i) % 2 == 1);
            if (o.HasName(name))
                QCOMPARE(o.GetAsInteger(name), i);
        }
    }

    // Setting an empty string removes the line, so the count drops to 0. Reads of absent names
    // give 0 and NoDate.
    void EmptyValueRemovesTheLine()
    {
        TQmObject o;
        o.SetAsInteger(QStringLiteral("ID"), 5);
        o.SetAsString(QStringLiteral("ID"), QString());
        QCOMPARE(o.Values().Count(), 0);
        QCOMPARE(o.GetAsInteger(QStringLiteral("ID")), 0);
        QCOMPARE(o.GetAsDateTime(QStringLiteral("BORN")), NoDate);
    }

    void TypedReads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("asFloat");
        QTest::addColumn<int>("asInteger");
        QTest::addColumn<bool>("asBoolean");
        // A decimal point or a decimal comma both read as 2.5. GetAsInteger gives 0 for "2.5"
        // rather than truncating it.
        QTest::newRow("point") << "2.5" << 2.5 << 0 << true;
        QTest::newRow("comma") << "2,5" << 2.5 << 0 << true;
        QTest::newRow("integer") << "1" << 1.0 << 1 << true;
        QTest::newRow("negative") << "-3" << -3.0 << -3 << true;
        // Any non-zero number, or "true" in any case, reads as true; "yes" and "0" read as false.
        QTest::newRow("true") << "true" << 0.0 << 0 << true;
        QTest::newRow("TRUE") << "TRUE" << 0.0 << 0 << true;
        QTest::newRow("zero") << "0" << 0.0 << 0 << false;
        QTest::newRow("yes") << "yes" << 0.0 << 0 << false;
        QTest::newRow("letters") << "abc" << 0.0 << 0 << false;
        // Text with both separators is not a number, so every typed read gives its neutral value.
        QTest::newRow("two separators") << "1.234,5" << 0.0 << 0 << false;
    }

    void TypedReads()
    {
        QFETCH(QString, text);
        QFETCH(double, asFloat);
        QFETCH(int, asInteger);
        QFETCH(bool, asBoolean);
        TQmObject o;
        o.SetAsString(QStringLiteral("V"), text);
        QCOMPARE(o.GetAsFloat(QStringLiteral("V")), asFloat);
        QCOMPARE(o.GetAsInteger(QStringLiteral("V")), asInteger);
        QCOMPARE(o.GetAsBoolean(QStringLiteral("V")), asBoolean);
    }

    // An absent name reads as an empty string, false and 0.0.
    void AbsentNamesReadNeutral()
    {
        TQmObject o;
        QCOMPARE(o.GetAsString(QStringLiteral("X")), QString());
        QCOMPARE(o.GetAsBoolean(QStringLiteral("X")), false);
        QCOMPARE(o.GetAsFloat(QStringLiteral("X")), 0.0);
    }

    // Floats are written with a comma and no trailing zeros. The double 0.1+0.2 is stored as
    // "0,3", 3.0 as "3", and 1234567,25 reads back exactly.
    void FloatsAreWrittenWithTheDecimalComma()
    {
        TQmObject o;
        o.SetAsFloat(QStringLiteral("A"), 0.1 + 0.2);
        o.SetAsFloat(QStringLiteral("B"), 1234567.25);
        o.SetAsFloat(QStringLiteral("C"), 3.0);
        QCOMPARE(o.GetAsString(QStringLiteral("A")), QStringLiteral("0,3"));
        QCOMPARE(o.GetAsString(QStringLiteral("B")), QStringLiteral("1234567,25"));
        QCOMPARE(o.GetAsString(QStringLiteral("C")), QStringLiteral("3"));
        QCOMPARE(o.GetAsFloat(QStringLiteral("B")), 1234567.25);
    }

    // Dates are read as day.month.year, so "5.3.2010" without leading zeros is 5 March 2010.
    void DatesRoundTrip()
    {
        TQmObject o;
        o.SetAsString(QStringLiteral("D"), QStringLiteral("5.3.2010"));
        QCOMPARE(DateTimeToQDate(o.GetAsDateTime(QStringLiteral("D"))), QDate(2010, 3, 5));

        const TDateTime midnight = QDateToDateTime(QDate(2016, 1, 29));
        o.SetAsDateTime(QStringLiteral("D"), midnight);
        // A value at midnight is written as the date alone, in two-digit day and month.
        QCOMPARE(o.GetAsString(QStringLiteral("D")), QStringLiteral("29.01.2016"));
        const TDateTime withTime =
            QDateTimeToDateTime(QDateTime(QDate(2016, 1, 29), QTime(9, 5, 3)));
        o.SetAsDateTime(QStringLiteral("D"), withTime);
        // A value with a time adds "h:mm:ss", the hour without a leading zero, and reads back as
        // the same TDateTime.
        QCOMPARE(o.GetAsString(QStringLiteral("D")), QStringLiteral("29.01.2016 9:05:03"));
        QCOMPARE(o.GetAsDateTime(QStringLiteral("D")), withTime);

        o.SetAsString(QStringLiteral("D"), QStringLiteral("31.02.2010"));
        // An impossible date such as 31 February reads as NoDate.
        QCOMPARE(o.GetAsDateTime(QStringLiteral("D")), NoDate);
    }

    // Adding under a name that already has a stream, in any case, keeps the first stream and
    // returns it. The stream's line reads as an empty string.
    void StreamsAreOwnedAndCopiedOnlyByAssign()
    {
        TQmObject o;
        auto* first = o.AddObject(QStringLiteral("RV_TITLE"),
                                  std::make_unique<TQmMemoryStream>(QByteArray("doc")));
        auto* again = o.AddObject(QStringLiteral("rv_title"),
                                  std::make_unique<TQmMemoryStream>(QByteArray("other")));
        QCOMPARE(again, first);
        QCOMPARE(o.GetStream(QStringLiteral("RV_TITLE"))->Bytes(), QByteArray("doc"));
        QCOMPARE(o.GetAsString(QStringLiteral("RV_TITLE")), QString());
        o.SetAsInteger(QStringLiteral("ID"), 3);

        // Clone copies names and values, but the stream's line comes back without its stream.
        auto clone = o.Clone();
        QVERIFY(clone->HasName(QStringLiteral("RV_TITLE")));
        QCOMPARE(clone->GetStream(QStringLiteral("RV_TITLE")), nullptr);
        QCOMPARE(clone->GetAsInteger(QStringLiteral("ID")), 3);

        TQmObject target;
        target.SetAsString(QStringLiteral("KEEP"), QStringLiteral("x"));
        // Assign copies stream bytes into a new stream owned by the target and keeps target lines
        // the source lacks, such as KEEP.
        target.Assign(o);
        TQmMemoryStream* copy = target.GetStream(QStringLiteral("RV_TITLE"));
        QVERIFY(copy);
        QVERIFY(copy != o.GetStream(QStringLiteral("RV_TITLE")));
        QCOMPARE(copy->Bytes(), QByteArray("doc"));
        QCOMPARE(target.GetAsString(QStringLiteral("KEEP")), QStringLiteral("x"));
        QCOMPARE(target.GetAsInteger(QStringLiteral("ID")), 3);

        // Assigning again reuses the stream already there.
        o.GetStream(QStringLiteral("RV_TITLE"))->SetBytes("changed");
        // A second Assign reuses the target's stream and overwrites its bytes, so the pointer does
        // not change.
        target.Assign(o);
        QCOMPARE(target.GetStream(QStringLiteral("RV_TITLE")), copy);
        QCOMPARE(copy->Bytes(), QByteArray("changed"));

        // Stream finds the stream there is, whatever the case of the name,
        // and leaves another kind of object where it is.
        QCOMPARE(o.Stream(QStringLiteral("rv_title")), o.GetStream(QStringLiteral("RV_TITLE")));
        // A local attached type that is not a stream, used to show what Stream and
        // SetEmptyDocument do with other objects.
        struct TOther : TQmAttached
        {
        };
        TQmAttached* other = o.AddObject(QStringLiteral("X"), std::make_unique<TOther>());
        QCOMPARE(o.Stream(QStringLiteral("x")), nullptr);
        QCOMPARE(o.GetObject(QStringLiteral("X")), other);
    }

    // SetEmptyDocument adds the name at the end of the lines with an empty value and no object
    // yet. The first GetStream, in any case of the name, creates the empty stream in that line's
    // object slot.
    void EmptyDocumentsReadAsStreamsOfTheirOwn()
    {
        // An empty document reads as an empty stream of the record's own, at
        // its place among the lines, whenever it is asked for.
        TQmObject o;
        o.SetAsInteger(QStringLiteral("ID"), 1);
        QVERIFY(o.SetEmptyDocument(QStringLiteral("RV_TITLE")));
        QCOMPARE(o.Values().Count(), 2);
        QCOMPARE(o.Values().Names(1), QStringLiteral("RV_TITLE"));
        QCOMPARE(o.GetAsString(QStringLiteral("RV_TITLE")), QString());
        QCOMPARE(o.Values().Objects(0), nullptr);
        TQmMemoryStream* document = o.GetStream(QStringLiteral("rv_title"));
        QVERIFY(document);
        QCOMPARE(document->Size(), 0);
        QCOMPARE(o.Values().Objects(1), document);
        QCOMPARE(o.Stream(QStringLiteral("RV_TITLE")), document);
        // AddObject on a document name returns the existing stream, so the "other" bytes never
        // reach it.
        QCOMPARE(o.AddObject(QStringLiteral("RV_TITLE"),
                             std::make_unique<TQmMemoryStream>(QByteArray("other"))),
                 document);
        QCOMPARE(document->Size(), 0);

        // Made empty again, a stream keeps its place and is emptied.
        document->SetBytes("doc");
        QVERIFY(o.SetEmptyDocument(QStringLiteral("RV_TITLE")));
        QCOMPARE(o.GetStream(QStringLiteral("RV_TITLE")), document);
        QCOMPARE(document->Size(), 0);

        // Assign copies an empty document over a document, and a document
        // over an empty one; streams stay the target's own.
        TQmObject source;
        QVERIFY(source.SetEmptyDocument(QStringLiteral("RV_TITLE")));
        QVERIFY(source.SetEmptyDocument(QStringLiteral("RV_COMMENT")));
        document->SetBytes("doc");
        // Assigning the source's empty documents empties the target's existing stream in place and
        // makes a new empty stream for RV_COMMENT, distinct from the source's.
        o.Assign(source);
        QCOMPARE(o.GetStream(QStringLiteral("RV_TITLE")), document);
        QCOMPARE(document->Size(), 0);
        TQmMemoryStream* comment = o.GetStream(QStringLiteral("RV_COMMENT"));
        QVERIFY(comment && comment != source.GetStream(QStringLiteral("RV_COMMENT")));
        QCOMPARE(comment->Size(), 0);
        TQmObject target;
        QVERIFY(target.SetEmptyDocument(QStringLiteral("RV_COMMENT")));
        source.GetStream(QStringLiteral("RV_COMMENT"))->SetBytes("comment");
        // A source stream with content overwrites the target's empty document, and the source's
        // unread empty RV_TITLE becomes an empty stream in the target.
        target.Assign(source);
        QCOMPARE(target.GetStream(QStringLiteral("RV_COMMENT"))->Bytes(), QByteArray("comment"));
        QCOMPARE(target.GetStream(QStringLiteral("RV_TITLE"))->Size(), 0);

        // Another kind of object is left where it is; an object set in place
        // of a document replaces it.
        struct TOther : TQmAttached
        {
        };
        TQmAttached* other = o.AddObject(QStringLiteral("X"), std::make_unique<TOther>());
        // SetEmptyDocument returns false on a name holding another kind of object and leaves that
        // object in place.
        QVERIFY(!o.SetEmptyDocument(QStringLiteral("X")));
        QCOMPARE(o.GetObject(QStringLiteral("X")), other);
        QVERIFY(o.SetEmptyDocument(QStringLiteral("RV_NEW")));
        auto* set = new TQmMemoryStream(QByteArray("set"));
        // SetObject replaces the empty document with the given stream.
        o.SetObject(QStringLiteral("RV_NEW"), std::unique_ptr<TQmAttached>(set));
        QCOMPARE(o.GetStream(QStringLiteral("RV_NEW")), set);

        // A record that owns nothing still frees the documents it made
        // (the sanitizer build finds a leak), not what was attached to it.
        {
            TQmObject borrowing;
            // With OwnsObjects false, only streams the record made for empty documents are freed.
            // set still belongs to o, so it must still be readable afterwards.
            borrowing.OwnsObjects = false;
            QVERIFY(borrowing.SetEmptyDocument(QStringLiteral("RV_TITLE")));
            QVERIFY(borrowing.GetStream(QStringLiteral("RV_TITLE")));
            borrowing.SetObject(QStringLiteral("RV_SET"), std::unique_ptr<TQmAttached>(set));
        }
        QCOMPARE(o.GetStream(QStringLiteral("RV_NEW"))->Bytes(), QByteArray("set"));
    }

    // The callback runs only when the name exists, and it receives the name as passed ("id"), not
    // as stored ("ID").
    void DeleteCallsTheCallbackOnlyForPresentNames()
    {
        TQmObject o;
        o.SetAsInteger(QStringLiteral("ID"), 1);
        QStringList calls;
        auto cb = [&](TQmObject*, const QString& name) { calls.append(name); };
        o.Delete(QStringLiteral("MISSING"), cb);
        QVERIFY(calls.isEmpty());
        o.Delete(QStringLiteral("id"), cb);
        QCOMPARE(calls, QStringList{QStringLiteral("id")});
        QVERIFY(!o.HasName(QStringLiteral("ID")));
    }

    void IniLoadAndSave()
    {
        TQmTestAppFolder folder;
        const QString file = folder.File(QStringLiteral("test.ini"));
        TQmObject o;
        // Loading returns false while the file does not exist.
        QVERIFY(!o.LoadFromIni(file, QStringLiteral("Main")));

        folder.WriteFile(QStringLiteral("test.ini"),
                         QStringLiteral("; settings\n[Main]\nFontSize=12\nOld=keep me\nEmpty=\n"
                                        "[Other]\nX=1\n"));
        // The section name matches in any case. Only [Main] is read, including "Empty=" with its
        // empty value, which makes three lines.
        QVERIFY(o.LoadFromIni(file, QStringLiteral("main")));
        QCOMPARE(o.Values().Count(), 3);
        QCOMPARE(o.GetAsInteger(QStringLiteral("fontsize")), 12);
        QVERIFY(o.HasName(QStringLiteral("Empty")));

        o.SetAsString(QStringLiteral("Old"), QString()); // cleared in memory only
        o.SetAsInteger(QStringLiteral("FontSize"), 14);
        o.SetAsString(QStringLiteral("New"), QStringLiteral("значение"));
        // Saving rewrites only the keys held in memory. A line removed in memory keeps its old
        // value in the file, and the comment line and [Other] section survive.
        QVERIFY(o.SaveToIni(file, QStringLiteral("Main")));

        TQmObject back;
        QVERIFY(back.LoadFromIni(file, QStringLiteral("Main")));
        QCOMPARE(back.GetAsInteger(QStringLiteral("FontSize")), 14);
        QCOMPARE(back.GetAsString(QStringLiteral("Old")), QStringLiteral("keep me"));
        QCOMPARE(back.GetAsString(QStringLiteral("New")), QStringLiteral("значение"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.startsWith(QStringLiteral("; settings\n[Main]\nFontSize=14\nOld=keep me\n")));
        QVERIFY(text.contains(QStringLiteral("[Other]\nX=1")));
    }

    // FindByValue compares case-sensitively and returns the first match: for "а" it returns item
    // 3, not item 1 "А".
    void ListFindSelectAndSort()
    {
        TQmObjectList list;
        const QStringList titles = {QStringLiteral("б"), QStringLiteral("А"), QStringLiteral("в"),
                                    QStringLiteral("а")};
        const QList<double> marks = {2.5, 10, -1, 3};
        for (int i = 0; i < titles.size(); ++i) {
            auto o = std::make_unique<TQmObject>();
            o->SetAsString(QStringLiteral("TITLE"), titles[i]);
            o->SetAsFloat(QStringLiteral("MARK"), marks[i]);
            list.Add(std::move(o));
        }
        QCOMPARE(list.FindByValue(QStringLiteral("TITLE"), QStringLiteral("а")), list.Items(3));
        QCOMPARE(list.FindByValue(QStringLiteral("TITLE"), QStringLiteral("г")), nullptr);

        TQmObjectDynArray found{list.Items(0)};
        // With true, matches are appended to what found already held, giving 2; with false, found
        // is cleared first, leaving the one match.
        list.SelectByValue(QStringLiteral("TITLE"), QStringLiteral("а"), found, true);
        QCOMPARE(found.size(), size_t(2));
        list.SelectByValue(QStringLiteral("TITLE"), QStringLiteral("а"), found, false);
        QCOMPARE(found.size(), size_t(1));

        auto titlesOf = [&] {
            QStringList r;
            for (TQmObject* o : list)
                r.append(o->GetAsString(QStringLiteral("TITLE")));
            return r;
        };
        // Ascending sort by string: the two forms of "а" come first, in an order not checked here,
        // then "б" and "в".
        list.SortByString(QStringLiteral("TITLE"), false);
        QCOMPARE(titlesOf().mid(2), (QStringList{QStringLiteral("б"), QStringLiteral("в")}));
        QCOMPARE(UpperCase(titlesOf()[0]), QStringLiteral("А"));
        // With true the sort is descending by mark: 10, 3, 2.5, -1 give А, а, б, в.
        list.SortByFloat(QStringLiteral("MARK"), true);
        QCOMPARE(titlesOf(), (QStringList{QStringLiteral("А"), QStringLiteral("а"),
                                          QStringLiteral("б"), QStringLiteral("в")}));

        // An index past the end throws EQmError.
        QVERIFY_THROWS_EXCEPTION(EQmError, list.Items(4));
    }

    void BorrowingListDoesNotFree()
    {
        TQmObjectList owner;
        TQmObject* item = owner.Add(std::make_unique<TQmObject>());
        {
            // A list created with false does not own its items, so Delete only removes the
            // pointer.
            TQmObjectList view(false);
            view.Add(item);
            view.Delete(0);
        }
        QCOMPARE(owner.Count(), 1);
        item->SetAsInteger(QStringLiteral("ID"), 1); // still alive
        // Adding a pointer the list already holds throws EQmError.
        QVERIFY_THROWS_EXCEPTION(EQmError, owner.Add(item));
    }

    void ArraysAreZeroFilled()
    {
        T2DArrDouble a = {{1, 2}, {3}};
        // Resizing zero-fills every cell, old ones included, so {1,2} and {3} become a 3×4 grid of
        // zeros.
        SetLength2DDouble(a, 3, 4);
        QCOMPARE(a, T2DArrDouble(3, std::vector<double>(4, 0.0)));
        SetLength2DDouble(a, 2, 0);
        QCOMPARE(a, T2DArrDouble(2, std::vector<double>(4, 0.0)));
        // A zero first dimension leaves the array empty.
        SetLength2DDouble(a, 0, 4);
        QVERIFY(a.empty());

        T3DArrInteger b;
        SetLength3DInt(b, 2, 2, 3);
        b[1][1][2] = 9;
        // Resizing to the same size still resets the cell set to 9 back to 0.
        SetLength3DInt(b, 2, 2, 3);
        QCOMPARE(b[1][1][2], 0);
        SetLength3DInt(b, 0, 2, 3);
        QVERIFY(b.empty());
    }
};

QM_TEST_MAIN(TestQmObject)
#include "tst_uQmGlobalsObject.moc"
