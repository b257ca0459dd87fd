// The documents of the catalogue objects in the database, for every class
// that has rich-text properties: a document written into a new object's own
// empty stream is stored by the object's save (encoded), an empty one as an
// empty blob, and both the object's own read and the bulk read of the
// catalogue give every document back as a stream of the object's own.

#include "foundation/uDBObjects.h"
#include "foundation/uDBObjectsCodec.h"
#include "foundation/uQmKeys.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <functional>
#include <memory>

namespace {

struct TKind
{
    QString Table;
    QString KeyColumn;
    // The owner's key and the owner (1 in the fixture), none for a section.
    QString Parent;
    std::function<std::unique_ptr<TQmKorvinetObject>()> Make;
    std::function<bool(TQmKorvinetObject*)> Save;
    std::function<bool(TQmKorvinetObject*)> Read;
};

template <class TObj, class TSave, class TRead>
TKind Kind(const QString& Table, const QString& KeyColumn, const QString& Parent)
{
    return {Table,
            KeyColumn,
            Parent,
            [] { return std::make_unique<TObj>(); },
            [](TQmKorvinetObject* O) { return TSave::Execute(static_cast<TObj*>(O), nullptr); },
            [](TQmKorvinetObject* O) { return TRead::Execute(static_cast<TObj*>(O), nullptr); }};
}

TKind KindOf(const QString& Name)
{
    if (Name == QLatin1String("section"))
        return Kind<TQmSection, TDBSectionSaveCmd, TDBSectionReadCmd>("d_section", "ids", {});
    if (Name == QLatin1String("quality"))
        return Kind<TQmQuality, TDBQualitySaveCmd, TDBQualityReadCmd>("d_quality", "idq",
                                                                      KeySectionId);
    if (Name == QLatin1String("crit"))
        return Kind<TQmCrit, TDBCritSaveCmd, TDBCritReadCmd>("d_crit", "idc", KeyQualityId);
    if (Name == QLatin1String("quest"))
        return Kind<TQmQuest, TDBQuestSaveCmd, TDBQuestReadCmd>("d_quest", "idq", KeyCritId);
    return Kind<TQmQuestAnswer, TDBQuestAnswerSaveCmd, TDBQuestAnswerReadCmd>("d_quest_answer",
                                                                              "idqa", KeyQuestId);
}

TQmKorvinetObject* FindById(const TQmObjectList& List, int Id)
{
    return static_cast<TQmKorvinetObject*>(List.FindByValue(KeyId, QString::number(Id)));
}

// Object Id of the kind Name in the whole catalogue read in bulk, as the
// catalogue tab reads it: Sections is filled and keeps the objects.
TQmKorvinetObject* ReadInBulk(const QString& Name, int Id, TQmSectionList& Sections)
{
    if (!TDBSectionsReadCmd::Execute(&Sections, nullptr))
        return nullptr;
    TQmObjectList crits(false);
    for (const TQmSection* section : Sections)
        for (const TQmQuality* quality : section->Qualities)
            for (TQmCrit* crit : quality->Crits) {
                crit->SetAsBoolean(KeyReadQuests, true);
                crits.Add(static_cast<TQmObject*>(crit));
            }
    if (!TDBCritsReadCmd::Execute(&crits, nullptr))
        return nullptr;
    const TQmSection* section = Sections.FindByValue(KeyId, QStringLiteral("1"));
    if (Name == QLatin1String("section"))
        return FindById(Sections, Id);
    const TQmQuality* quality = section->Qualities.FindByValue(KeyId, QStringLiteral("1"));
    if (Name == QLatin1String("quality"))
        return FindById(section->Qualities, Id);
    const TQmCrit* crit = quality->Crits.FindByValue(KeyId, QStringLiteral("1"));
    if (Name == QLatin1String("crit"))
        return FindById(quality->Crits, Id);
    const TQmQuest* quest = crit->Quests.FindByValue(KeyId, QStringLiteral("1"));
    if (Name == QLatin1String("quest"))
        return FindById(crit->Quests, Id);
    return FindById(quest->Answers, Id);
}

QByteArray Document(const QString& Name)
{
    return QStringLiteral("документ %1").arg(Name).toUtf8();
}

} // namespace

class TestObjectsStreams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_hooks = {BlobReadHook, BlobWriteHook};
        InstallBlobCodec();
    }
    void cleanupTestCase()
    {
        BlobReadHook = m_hooks.first;
        BlobWriteHook = m_hooks.second;
    }

    void documentsAreStoredAndReadBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("documents");
        // The document written: the first one, the last one (the others are
        // left empty).
        QTest::addColumn<int>("written");
        QTest::newRow("section") << "section" << QStringList{"RV_COMMENT"} << 0;
        QTest::newRow("quality") << "quality" << QStringList{"RV_COMMENT"} << 0;
        QTest::newRow("crit") << "crit" << QStringList{"RV_COMMENT"} << 0;
        const QStringList quest{"RV_TITLE", "RV_PROFILE_TITLE", "RV_COMMENT"};
        QTest::newRow("quest, its title") << "quest" << quest << 0;
        QTest::newRow("quest, its comment") << "quest" << quest << 2;
        QTest::newRow("answer") << "answer" << QStringList{"RV_TITLE"} << 0;
    }

    void documentsAreStoredAndReadBack()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, documents);
        QFETCH(int, written);
        TQmTestDatabase db;
        TQmTestCatalogue()
            .Section(1, "Раздел")
            .Quality(1, "Качество")
            .Crit(1, "Критерий")
            .Quest(1, "Задание")
            .Answer(1, "Ответ", 1);
        const TKind k = KindOf(kind);

        // The documents of a new object: streams of its own, empty.
        const auto object = k.Make();
        for (const QString& name : documents) {
            QVERIFY2(object->GetStream(name), qPrintable(name));
            QCOMPARE(object->GetStream(name)->Size(), 0);
        }
        object->SetAsInteger(KeyId, 50);
        object->SetAsString(KeyTitle, QStringLiteral("Новый"));
        if (!k.Parent.isEmpty())
            object->SetAsInteger(k.Parent, 1);
        const QString name = documents.at(written);
        object->GetStream(name)->SetBytes(Document(name));
        QVERIFY(k.Save(object.get()));
        QCOMPARE(object->GetStream(name)->Bytes(), Document(name));

        // Stored through the codec; an empty document as an empty blob.
        const QList<QVariantList> stored =
            db.Rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 50")
                        .arg(documents.join(QStringLiteral(", ")), k.Table, k.KeyColumn));
        QCOMPARE(stored.size(), 1);
        for (int i = 0; i < documents.size(); ++i) {
            const QByteArray bytes = stored.first().at(i).toByteArray();
            if (i == written) {
                QVERIFY(!bytes.isEmpty() && bytes != Document(name));
                TQmMemoryStream decoded(bytes);
                DecodeBlob(name, decoded);
                QCOMPARE(decoded.Bytes(), Document(name));
            } else {
                QVERIFY2(bytes.isEmpty(), qPrintable(documents.at(i)));
            }
        }

        // Read back, alone and with the whole catalogue.
        const auto alone = k.Make();
        alone->SetAsInteger(KeyId, 50);
        QVERIFY(k.Read(alone.get()));
        TQmSectionList sections;
        TQmKorvinetObject* inBulk = ReadInBulk(kind, 50, sections);
        QVERIFY(inBulk);
        for (TQmKorvinetObject* back : {alone.get(), inBulk}) {
            QCOMPARE(back->GetAsString(KeyTitle), QStringLiteral("Новый"));
            for (int i = 0; i < documents.size(); ++i) {
                const TQmMemoryStream* stream = back->GetStream(documents.at(i));
                QVERIFY2(stream, qPrintable(documents.at(i)));
                QCOMPARE(stream->Bytes(), i == written ? Document(name) : QByteArray());
            }
        }
        // The fixture's own object of the kind, saved without documents.
        TQmSectionList again;
        const TQmKorvinetObject* plain = ReadInBulk(kind, 1, again);
        QVERIFY(plain);
        for (const QString& document : documents)
            QCOMPARE(plain->GetStream(document)->Size(), 0);
    }

private:
    QPair<TQmBlobHook, TQmBlobHook> m_hooks;
};

QM_TEST_MAIN(TestObjectsStreams)
#include "tst_uObjectsStreams.moc"
