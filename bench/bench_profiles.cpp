// The printed list of a group of 30 children with all seven columns on an
// embedded database: Generate (each child read again from the database) and
// SaveToStream. Prints the fastest of the rounds.

#include "bench/QmBench.h"
#include "foundation/uDBObjectsGroups.h"
#include "reports/generators/uRVGeneratorsProfileList.h"

namespace {

// The number of children inserted, also printed in the report line.
constexpr int kChildren = 30;

void FillGroup()
{
    // One transaction holds every insert, and nothing is committed until the Commit at the end.
    TFbTransaction t(DefaultDatabase);
    TFbQuery q(&t);
    const auto exec = [&q](const QString& Sql, const QVariantList& Values = {}) {
        QmBenchExec(q, Sql, Values);
    };
    exec(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (1, 'Группа')"));
    for (int id = 1; id <= kChildren; ++id) {
        // Surnames count down as ids count up: id 1 gets 29 and id 30 gets 0. Every child shares
        // the other names, the birth date and a two-line info text with CRLF.
        exec(QStringLiteral("INSERT INTO d_profile (idp, last_name, first_name, middle_name, born, "
                            "info, secret_key) VALUES (:i, :l, 'Имя', 'Отчество', '2018-03-14', "
                            ":n, '1234567890')"),
             {id, QStringLiteral("Фамилия %1").arg(kChildren - id),
              QStringLiteral("Первая строка\r\nвторая строка")});
        // Links each child to group 1, the group whose profiles the read below loads.
        exec(QStringLiteral("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, :i)"),
             {id});
    }
    t.Commit();
}

} // namespace

QM_BENCHMARK(profile_list)
{
    TQmBenchDatabase db(Context.NewDatabase());
    FillGroup();
    // Reads group 1 with its profiles, then marks every child checked and switches on all seven
    // print columns.
    TQmGroup group;
    group.SetAsInteger(QStringLiteral("ID"), 1);
    group.SetAsBoolean(QStringLiteral("READ_PROFILES"), true);
    TDBGroupReadCmd::Execute(&group);
    for (TQmProfile* child : group.Profiles)
        child->SetAsString(QStringLiteral("CHECKED"), QStringLiteral("1"));
    for (const char* flag : {"PRINT_PROFILE_LAST_NAME", "PRINT_PROFILE_FIRST_NAME",
                             "PRINT_PROFILE_MIDDLE_NAME", "PRINT_PROFILE_BORN",
                             "PRINT_PROFILE_SECRET_KEY", "PRINT_PROFILE_INFO", "PRINT_PROFILE_ID"})
        group.SetAsBoolean(QString::fromLatin1(flag), true);

    qint64 size = 0;
    // Each round builds a new generator and stream, and size keeps the bytes saved in the last
    // round. If Generate returns false, nothing is saved, yet that round's time still counts.
    const double ms = Context.Best(Context.Rounds, [&](int) {
        TRVProfileGenerator generator(&group);
        TQmMemoryStream stream;
        if (generator.Generate())
            generator.SaveToStream(stream);
        size = stream.Size();
    });
    Context.Report(
        QStringLiteral("list of %1 children, 7 columns (%2 bytes)").arg(kChildren).arg(size), ms);
}
