// The model classes, their lists and the mark aggregates.

#include "foundation/uObjects.h"
#include "tests/support/QmTestSupport.h"

// Tests the model classes by building quest, crit and scale lists from short text layouts through
// the helpers below, then checking what each list and object reports. The areas covered are class
// metadata and rich-text documents, quest, crit, answer and scale aggregates, scale lookup by
// mark, mark text, full names, the flattened quest list, quality selection, clearing an answer
// value, and ownership of child lists. Most checks come in pairs: an X_data slot lays out rows and
// X replays them with QFETCH and QTEST. The metatype declaration lets QtTest carry a shared_ptr to
// an object as a column value.
Q_DECLARE_METATYPE(std::shared_ptr<TQmKorvinetObject>)

namespace {

// Fills List with quests from a compact text: quests separated by "|", answers
// by ",", each answer its mark, "*" after the mark when it is chosen.
void AddQuests(TQmQuestList& List, const QString& Layout)
{
    // An empty layout must add nothing, because splitting an empty string gives one empty part and
    // would add one quest with no answers.
    if (Layout.isEmpty())
        return;
    // "|2*" makes two quests: the empty first part gives a quest with no answers, and the second
    // gives one chosen answer with mark 2.
    for (const QString& questLayout : Layout.split(QLatin1Char('|'))) {
        auto* quest = List.Add(std::make_unique<TQmQuest>());
        // An empty part still adds its quest, so quest counts and averages see it even without
        // answers.
        if (questLayout.isEmpty())
            continue;
        // answerSpec is taken by value so that chop can strip the "*" from a copy.
        for (QString answerSpec : questLayout.split(QLatin1Char(','))) {
            auto* answer = quest->Answers.Add(std::make_unique<TQmQuestAnswer>());
            const bool chosen = answerSpec.endsWith(QLatin1Char('*'));
            if (chosen)
                answerSpec.chop(1);
            // The mark is stored as text, so the object's own conversion reads "1.5", "-3" and the
            // like.
            answer->SetAsString(QStringLiteral("MARK"), answerSpec);
            answer->SetAsBoolean(QStringLiteral("CHECKED"), chosen);
        }
    }
}

// Crits separated by ";", each with its quests as above.
void AddCrits(TQmCritList& List, const QString& Layout)
{
    // As in AddQuests, an empty layout must add no crit; ";2*" gives a crit with no quests, then a
    // crit holding one quest.
    if (Layout.isEmpty())
        return;
    // An empty crit part reaches AddQuests, which returns at once, so that crit keeps an empty
    // quest list.
    for (const QString& critLayout : Layout.split(QLatin1Char(';')))
        AddQuests(List.Add(std::make_unique<TQmCrit>())->Quests, critLayout);
}

// Gradations "from..to" separated by ";".
void AddScales(TQmScaleList& List, const QString& Layout)
{
    if (Layout.isEmpty())
        return;
    // Each range must contain ".."; bounds.at(1) needs the second half. "2,5..3,5" keeps its
    // commas, so the scale reads the bounds as its own text.
    for (const QString& range : Layout.split(QLatin1Char(';'))) {
        auto* scale = List.Add(std::make_unique<TQmScale>());
        const QStringList bounds = range.split(QStringLiteral(".."));
        scale->SetAsString(QStringLiteral("MARK_FROM"), bounds.at(0));
        scale->SetAsString(QStringLiteral("MARK_TO"), bounds.at(1));
    }
}

// Walks the value lines in order and keeps the names whose line holds a stream, so the result
// shows which properties carry a document and in what order.
QStringList StreamNames(const TQmObject& Object)
{
    QStringList names;
    for (int i = 0; i < Object.Values().Count(); ++i)
        if (Object.GetStream(Object.Values().Names(i)))
            names << Object.Values().Names(i);
    return names;
}

} // namespace

class TestObjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void Classes_data()
    {
        QTest::addColumn<std::shared_ptr<TQmKorvinetObject>>("object");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QStringList>("streams");
        // The row takes the raw new object into a shared_ptr, so the data table frees it when the
        // test ends.
        auto row = [](const char* ClassName, TQmKorvinetObject* Object, const QString& Table,
                      const QString& Fields, const QStringList& Streams) {
            QTest::newRow(ClassName)
                << std::shared_ptr<TQmKorvinetObject>(Object) << QString::fromLatin1(ClassName)
                << Table << Fields << Streams;
        };
        // The base class has no table, so its fields table name comes out as just "_FIELDS" and it
        // has no fields or documents.
        row("TQmKorvinetObject", new TQmKorvinetObject, QString(), QString(), {});
        row("TQmGroup", new TQmGroup, "D_GROUP", "TITLE", {});
        // Field names are one tab-separated string in column order.
        row("TQmProfile", new TQmProfile, "D_PROFILE",
            "FIRST_NAME\tMIDDLE_NAME\tLAST_NAME\tBORN\tINFO", {});
        row("TQmScale", new TQmScale, "D_SCALE",
            "MARK_FROM\tMARK_TO\tOWNER_KIND\tDESCRIPTION\tCOLOR", {});
        row("TQmControl", new TQmControl, "D_CONTROL", "TITLE\tDESCRIPTION\tORDER_POSITION", {});
        row("TQmSection", new TQmSection, "D_SECTION", "TITLE\tORDER_POSITION", {"RV_COMMENT"});
        row("TQmQuality", new TQmQuality, "D_QUALITY", "TITLE\tORDER_POSITION", {"RV_COMMENT"});
        row("TQmCrit", new TQmCrit, "D_CRIT", "TITLE\tORDER_POSITION", {"RV_COMMENT"});
        row("TQmQuest", new TQmQuest, "D_QUEST",
            "TITLE\tORDER_POSITION\tRV_TITLE\tRV_PROFILE_TITLE\tRV_COMMENT",
            {"RV_TITLE", "RV_PROFILE_TITLE", "RV_COMMENT"});
        row("TQmQuestAnswer", new TQmQuestAnswer, "D_QUEST_ANSWER",
            "TITLE\tMARK\tORDER_POSITION\tDESCRIPTION\tCHECKED\tRV_TITLE", {"RV_TITLE"});
    }

    void Classes()
    {
        QFETCH(std::shared_ptr<TQmKorvinetObject>, object);
        QFETCH(QString, table);
        QFETCH(QString, fields);
        QFETCH(QStringList, streams);
        // The class reference answers without an object, the object through it.
        const TQmKorvinetObjectClass& ref = object->ClassType();
        QCOMPARE(ref.GetTableName(false), table);
        QCOMPARE(ref.GetTableName(true), table + QStringLiteral("_FIELDS"));
        // Both the class reference and the object must give the same tab-separated field list.
        QCOMPARE(ref.GetFieldNames(), fields);
        QCOMPARE(object->GetTableName(true), table + QStringLiteral("_FIELDS"));
        QCOMPARE(object->GetFieldNames(), fields);
        QTEST(ref.ClassName(), "className");
        QVERIFY(!object->FAsCopy);
        // A new object holds an empty document under each rich-text
        // property, in the order of its columns, and no other line.
        QCOMPARE(StreamNames(*object), streams);
        // A new object holds no line but its documents: TQmQuest has three and TQmGroup none.
        QCOMPARE(object->Values().Count(), streams.size());
        for (int i = 0; i < streams.size(); ++i) {
            const QString& name = streams.at(i);
            TQmMemoryStream* document = object->GetStream(name);
            QVERIFY2(document, qPrintable(name));
            QCOMPARE(document->Size(), 0);
            QCOMPARE(object->GetAsString(name), QString());
            // The same document is reached by line index, by Stream and by a lower-case name, so
            // name lookup ignores case.
            QCOMPARE(object->Values().Objects(i), document);
            QCOMPARE(object->Stream(name), document);
            QCOMPARE(object->GetStream(name.toLower()), document);
            // The document is the object's own: written, it is kept.
            document->SetBytes(name.toUtf8());
            QCOMPARE(object->GetStream(name)->Bytes(), name.toUtf8());
        }
        // A clone copies the lines, never a document.
        const auto clone = object->Clone();
        for (const QString& name : streams) {
            QVERIFY(clone->HasName(name));
            QCOMPARE(clone->GetStream(name), nullptr);
        }
    }

    void ClassReferencesAreDistinct()
    {
        TQmQuest quest;
        const TQmKorvinetObject& asBase = quest;
        // ClassType through a base reference gives the derived class's static reference, and each
        // class has a reference of its own.
        QCOMPARE(&asBase.ClassType(), &TQmQuest::ClassRef());
        QVERIFY(&TQmQuest::ClassRef() != &TQmQuestAnswer::ClassRef());
        QVERIFY(&TQmQuest::ClassRef() != &TQmKorvinetObject::ClassRef());
    }

    void QuestAggregates_data()
    {
        QTest::addColumn<QString>("quests");
        QTest::addColumn<double>("sum");
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("answers");
        QTest::addColumn<double>("avg");
        QTest::addColumn<double>("sumMax");
        QTest::addColumn<double>("sumMin");
        QTest::addColumn<double>("maxOfMax");
        // With nothing chosen, sum and average are NoMark rather than 0, while the max and min
        // sums start from 0.
        QTest::newRow("empty list") << "" << NoMark << 0 << 0 << NoMark << 0.0 << 0.0 << 0.0;
        QTest::newRow("nothing chosen")
            << "1,2|3" << NoMark << 0 << 3 << NoMark << 5.0 << 4.0 << 3.0;
        // A chosen 0 gives sum 0, not NoMark, so a chosen zero stays distinct from nothing chosen.
        QTest::newRow("chosen zero") << "0*,2|1" << 0.0 << 1 << 3 << 0.0 << 3.0 << 1.0 << 2.0;
        // Trace: chosen 2 and 3 give sum 5 over 4 quests, so avg 5/4. Per-quest maxima 2,3,1,0 sum
        // to 6, minima 1,3,1,0 sum to 5, and the largest maximum is 3.
        QTest::newRow("two of four quests answered")
            << "2*,1|3*|1|0" << 5.0 << 2 << 5 << 5.0 / 4 << 6.0 << 5.0 << 3.0;
        // Sum -2 over 2 quests gives avg -1. The maxima -1 and -2 sum to -3, the minima -3 and -2
        // sum to -5, yet the largest maximum is 0, so it starts from 0.
        QTest::newRow("negative marks")
            << "-1,-3|-2*" << -2.0 << 1 << 3 << -1.0 << -3.0 << -5.0 << 0.0;
        // The empty quest counts in the average (2/2 = 1) and adds 0 to the max and min sums.
        QTest::newRow("quest without answers")
            << "|2*" << 2.0 << 1 << 1 << 1.0 << 2.0 << 2.0 << 2.0;
        QTest::newRow("decimal marks")
            << "1.5*|2.25*,4" << 3.75 << 2 << 3 << 3.75 / 2 << 5.5 << 3.75 << 4.0;
        // Two chosen answers in one quest both count: sum 3 over 2 quests gives 1.5.
        QTest::newRow("two chosen in one quest")
            << "1*,2*|3" << 3.0 << 2 << 3 << 1.5 << 5.0 << 4.0 << 3.0;
    }

    void QuestAggregates()
    {
        QFETCH(QString, quests);
        TQmQuestList list;
        AddQuests(list, quests);
        QTEST(list.SumCheckedMarks(), "sum");
        QTEST(list.CheckedCount(), "checked");
        QTEST(list.AnswerCount(), "answers");
        QTEST(list.AvgMark(), "avg");
        QTEST(list.SumMaxMarks(), "sumMax");
        QTEST(list.SumMinMarks(), "sumMin");
        QTEST(list.MaxOfMaxMarks(), "maxOfMax");
    }

    void CritAggregates_data()
    {
        QTest::addColumn<QString>("crits");
        QTest::addColumn<double>("sum");
        QTest::addColumn<double>("avg");
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("quests");
        QTest::newRow("empty list") << "" << 0.0 << 0.0 << 0 << 0;
        // Unlike the quest list, a crit list with nothing chosen gives sum and average 0, not
        // NoMark.
        QTest::newRow("nothing chosen") << "1,2|3;4" << 0.0 << 0.0 << 0 << 3;
        // The average is the mean of per-crit averages: crit one gives 4/1 and the two unanswered
        // crits give 0, so 4/3.
        QTest::newRow("one of three answered") << "4*,1;1;2" << 4.0 << 4.0 / 3 << 1 << 3;
        // Crit one: (2+3)/2 = 2.5. Crit two: 1/2 = 0.5. Crit three: 0. The average is
        // (2.5+0.5+0)/3 = 1 and the sum is 6.
        QTest::newRow("averages per crit") << "2*|3*;1*|0;5" << 6.0 << (2.5 + 0.5) / 3 << 3 << 5;
        // The crit without quests still counts in the average: (0 + 2)/2 = 1, yet it adds no
        // quest.
        QTest::newRow("crit without quests") << ";2*" << 2.0 << 1.0 << 1 << 1;
        QTest::newRow("chosen zero") << "0*;1" << 0.0 << 0.0 << 1 << 2;
        // Crit one averages -2/1 and crit two 3/2, so the average is (-2 + 1.5)/2 and the sum is
        // 1.
        QTest::newRow("negative sum") << "-2*;3*|1" << 1.0 << (-2.0 + 1.5) / 2 << 2 << 3;
    }

    void CritAggregates()
    {
        QFETCH(QString, crits);
        TQmCritList list;
        AddCrits(list, crits);
        QTEST(list.SumMarks(), "sum");
        QTEST(list.AvgMark(), "avg");
        QTEST(list.CheckedCount(), "checked");
        QTEST(list.QuestCount(), "quests");
    }

    void AnswerExtremes_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("min");
        QTest::newRow("empty") << "" << 0.0 << 0.0;
        // For a single answer list the maximum is not held at 0: all-negative marks give -1.
        QTest::newRow("all negative") << "-4,-1,-7" << -1.0 << -7.0;
        QTest::newRow("mixed") << "2,5,0,-1" << 5.0 << -1.0;
        QTest::newRow("single") << "3" << 3.0 << 3.0;
    }

    void AnswerExtremes()
    {
        QFETCH(QString, marks);
        TQmQuestList quests;
        // An empty mark list is replaced by "|" because an empty layout adds no quest and First
        // needs one; the first quest then has no answers and both extremes are 0.
        AddQuests(quests, marks.isEmpty() ? QStringLiteral("|") : marks);
        const TQmQuestAnswerList& answers = quests.First()->Answers;
        QTEST(answers.MaxMark(), "max");
        QTEST(answers.MinMark(), "min");
    }

    void FindByMark_data()
    {
        QTest::addColumn<QString>("scales");
        QTest::addColumn<double>("mark");
        QTest::addColumn<int>("found");
        // Ranges are listed out of ascending order; the bound 5 lies in both the first and second
        // range and 3 in the second and third.
        const QString scales = QStringLiteral("5..10;3..5;0..3");
        QTest::newRow("inside") << scales << 7.0 << 0;
        // Bounds are inclusive and the first matching range in list order wins, so 5.0 finds index
        // 0, not 1.
        QTest::newRow("shared bound finds the earlier") << scales << 5.0 << 0;
        QTest::newRow("lower bound") << scales << 0.0 << 2;
        QTest::newRow("between decimals") << scales << 4.99 << 1;
        QTest::newRow("above all") << scales << 10.5 << -1;
        QTest::newRow("below all") << scales << -0.01 << -1;
        // NoMark falls outside 0..10, so no scale is found and the lookup gives null, shown here
        // as -1.
        QTest::newRow("NoMark outside") << scales << NoMark << -1;
        // NoMark lies inside -2147483647..-1, so the second scale is found.
        QTest::newRow("NoMark held") << QStringLiteral("0..5;-2147483647..-1") << NoMark << 1;
        // Comma bounds read as 2.5..3.5, so 3.5 hits the upper bound.
        QTest::newRow("comma bounds") << QStringLiteral("2,5..3,5") << 3.5 << 0;
        QTest::newRow("empty list") << QString() << 1.0 << -1;
    }

    void FindByMark()
    {
        QFETCH(QString, scales);
        QFETCH(double, mark);
        QFETCH(int, found);
        TQmScaleList list;
        AddScales(list, scales);
        TQmScale* scale = list.FindByMark(mark);
        // FindByMark gives null when no range holds the mark; -1 stands for that.
        QCOMPARE(scale ? list.IndexOf(scale) : -1, found);
    }

    void ScaleExtremes_data()
    {
        QTest::addColumn<QString>("scales");
        QTest::addColumn<double>("maxTo");
        QTest::addColumn<double>("minFrom");
        QTest::newRow("empty") << "" << 0.0 << 0.0;
        // The extremes come from scanning every scale, not from the first or last in the list.
        QTest::newRow("unordered") << "3..5;5..10;0..3" << 10.0 << 0.0;
        QTest::newRow("negative") << "-5..-3;-9..-6" << -3.0 << -9.0;
    }

    void ScaleExtremes()
    {
        QFETCH(QString, scales);
        TQmScaleList list;
        AddScales(list, scales);
        QTEST(list.MaxMarkTo(), "maxTo");
        QTEST(list.MinMarkFrom(), "minFrom");
    }

    void MarkText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative integer") << "-2"
                                          << "(-2)";
        QTest::newRow("negative fraction") << "-1,5"
                                           << "-1,5";
        QTest::newRow("positive") << "3"
                                  << "3";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("absent") << ""
                                << "";
    }

    void MarkText()
    {
        QFETCH(QString, value);
        TQmScale scale;
        scale.SetAsString(QStringLiteral("MARK_FROM"), value);
        QTEST(scale.MarkText(QStringLiteral("MARK_FROM")), "text");
    }

    void FullName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("full");
        QTest::newRow("all parts") << "Анна"
                                   << "Сергеевна"
                                   << "Иванова"
                                   << "Иванова Анна Сергеевна";
        // The full name is last, first and middle joined by single spaces, and an empty part keeps
        // its separator, so three empty parts give two spaces.
        QTest::newRow("no middle name") << "Анна"
                                        << ""
                                        << "Иванова"
                                        << "Иванова Анна ";
        QTest::newRow("no last name") << "Анна"
                                      << "Сергеевна"
                                      << ""
                                      << " Анна Сергеевна";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "  ";
    }

    void FullName()
    {
        QFETCH(QString, first);
        QFETCH(QString, middle);
        QFETCH(QString, last);
        TQmProfile profile;
        profile.SetAsString(QStringLiteral("FIRST_NAME"), first);
        profile.SetAsString(QStringLiteral("MIDDLE_NAME"), middle);
        profile.SetAsString(QStringLiteral("LAST_NAME"), last);
        QTEST(profile.FullName(), "full");
    }

    void RebuildAllQuests()
    {
        auto quality = std::make_unique<TQmQuality>();
        // Three crits, the middle one empty, hold five quests in total.
        AddCrits(quality->Crits, QStringLiteral("1|2;;3|4|5"));
        // AllQuests stays empty until RebuildAllQuests fills it.
        QVERIFY(quality->AllQuests.IsEmpty());
        QList<TQmQuest*> expected;
        for (const TQmCrit* crit : quality->Crits)
            for (TQmQuest* quest : crit->Quests)
                expected << quest;
        QCOMPARE(expected.size(), 5);
        // A second rebuild gives the same five quests, not ten, so the list is refilled rather
        // than appended.
        for (int pass = 0; pass < 2; ++pass) {
            TQmQuestList& all = quality->RebuildAllQuests();
            QCOMPARE(&all, &quality->AllQuests);
            QList<TQmQuest*> got;
            for (TQmQuest* quest : all)
                got << quest;
            QCOMPARE(got, expected);
        }
        // AllQuests only borrows the quests; the crits still own them.
        QVERIFY(!quality->AllQuests.OwnsObjects());
        // The quests are freed once, by their crits (the sanitizer run checks it).
        quality.reset();
    }

    void SelectQualities()
    {
        TQmSectionList sections;
        // The middle section has no qualities, and the last one holds "речь" and "Речь" with
        // different case.
        const QStringList titles[] = {{"Речь", "Игра"}, {}, {"речь", "Счёт", "Речь"}};
        for (const QStringList& sectionTitles : titles) {
            TQmSection* section = sections.Add(std::make_unique<TQmSection>());
            for (const QString& title : sectionTitles)
                section->Qualities.Add(std::make_unique<TQmQuality>())
                    ->SetAsString(QStringLiteral("TITLE"), title);
        }
        // Items starts with an unrelated object, and the result below lacks it, so SelectQualities
        // replaces the array's contents.
        TQmObjectDynArray items{sections.First()};
        // With false the lower-case "речь" is left out: only the exact "Речь" in sections 0 and 2
        // matches.
        sections.SelectQualities(QStringLiteral("TITLE"), QStringLiteral("Речь"), items, false);
        QCOMPARE(items, (TQmObjectDynArray{sections.Items(0)->Qualities.Items(0),
                                           sections.Items(2)->Qualities.Items(2)}));
        // With true, the field name "title" and the value "РЕЧЬ" match all three spellings, in
        // section and quality order.
        sections.SelectQualities(QStringLiteral("title"), QStringLiteral("РЕЧЬ"), items, true);
        QCOMPARE(items, (TQmObjectDynArray{sections.Items(0)->Qualities.Items(0),
                                           sections.Items(2)->Qualities.Items(0),
                                           sections.Items(2)->Qualities.Items(2)}));
        // No match leaves the array empty, not unchanged.
        sections.SelectQualities(QStringLiteral("TITLE"), QStringLiteral("Музыка"), items, true);
        QVERIFY(items.empty());
    }

    void DeleteAnswerValue()
    {
        TQmQuestList quests;
        AddQuests(quests, QStringLiteral("1*,2|3|4*"));
        // The first answer of the second quest loses its CHECKED line before the call, so the
        // callback must skip it.
        quests.Items(1)->Answers.First()->Delete(QStringLiteral("CHECKED"));
        QList<TQmObject*> deleted;
        // The callback runs for each answer that still has the line, whether its value is true or
        // false, in quest and answer order.
        quests.DeleteAnswerValue(QStringLiteral("CHECKED"),
                                 [&](TQmObject* Object, const QString&) { deleted << Object; });
        QCOMPARE(deleted, (QList<TQmObject*>{quests.Items(0)->Answers.Items(0),
                                             quests.Items(0)->Answers.Items(1),
                                             quests.Items(2)->Answers.Items(0)}));
        // Once the lines are gone nothing counts as chosen, so the sum returns to NoMark while all
        // four answers remain.
        QCOMPARE(quests.CheckedCount(), 0);
        QCOMPARE(quests.SumCheckedMarks(), NoMark);
        QCOMPARE(quests.AnswerCount(), 4);
    }

    void ChildListsOwnTheirObjects()
    {
        auto level = std::make_unique<TQmControl>();
        QVERIFY(level->Parent == nullptr);
        TQmControl* child = level->Controls.Add(std::make_unique<TQmControl>());
        // Parent is a plain pointer back to the owner; the child list, not the child, owns the
        // objects.
        child->Parent = level.get();
        QVERIFY(level->Controls.OwnsObjects());
        // Freeing the top level frees the child, never its borrowed parent.
        level.reset();

        auto group = std::make_unique<TQmGroup>();
        group->Profiles.Add(std::make_unique<TQmProfile>());
        auto crit = std::make_unique<TQmCrit>();
        crit->Scales.Add(std::make_unique<TQmScale>());
        AddQuests(crit->Quests, QStringLiteral("1,2"));
        // Every child list here owns its objects, so freeing the group or the crit frees the
        // profiles, scales, quests and answers.
        QVERIFY(group->Profiles.OwnsObjects() && crit->Quests.OwnsObjects() &&
                crit->Scales.OwnsObjects() && crit->Quests.First()->Answers.OwnsObjects());
    }
};

QM_TEST_MAIN(TestObjects)
#include "tst_uObjects.moc"
