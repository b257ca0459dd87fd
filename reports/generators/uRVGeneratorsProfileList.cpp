/*
 * Prints a landscape table of a group's checked children: a number column, then one column for
 * each profile field whose print flag is set on the group, in the order of Columns. The profiles
 * are sorted by last name before the checked ones are selected, so the numbering follows that
 * order. When at least one field column is on, each listed child is reread first. A failed read, a
 * failed table insert or an EQmError (logged when a Logger exists) makes Generate return false.
 */
#include "reports/generators/uRVGeneratorsProfileList.h"

#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "reports/uQmRVUtils.h"

namespace {

// Flag is the group's boolean that turns the column on, Property the key read from each child, and
// TermKey the term that heads the column.
struct TProfileColumn
{
    const QString& Flag;
    const QString& Property;
    const char* TermKey;
};

// The columns after the number, in the order they are printed.
const TProfileColumn Columns[] = {
    {KeyPrintProfileLastName, KeyLastName, "LastName"},
    {KeyPrintProfileFirstName, KeyFirstName, "FirstName"},
    {KeyPrintProfileMiddleName, KeyMiddleName, "MiddleName"},
    {KeyPrintProfileBorn, KeyBorn, "Birthday"},
    {KeyPrintProfileSecretKey, KeySecretKey, "SecretKey"},
    {KeyPrintProfileInfo, KeyInfo, "ProfileInfo"},
    {KeyPrintProfileId, KeyId, "ProfileID"},
};

constexpr int TextStyle = 8;     // "Normal text"
constexpr int HeadingStyle = 13; // "Section"
constexpr int CentredPara = 1;
constexpr int NumberWidth = 30;

QString CellValue(const TQmObject* Profile, const QString& Property)
{
    // A birth date is printed only when it reads as a date.
    if (Property == KeyBorn && Profile->GetAsDateTime(KeyBorn) <= NoDate)
        return QString();
    return Profile->GetAsString(Property);
}

} // namespace

TRVProfileGenerator::TRVProfileGenerator(TQmGroup* AGroup) : Group(AGroup) {}

bool TRVProfileGenerator::Generate()
{
    try {
        Prologue(QPageLayout::Landscape);
        Editor().AddParagraph(Term(QStringLiteral("Profiles")), HeadingStyle, CentredPara);
        Editor().AddParagraph(QString(), TextStyle, CentredPara);
        MoveCaretToEnd(Editor());

        Group->Profiles.SortByString(KeyLastName, false);
        TQmObjectDynArray listed;
        // Only children whose "CHECKED" value is "1" are listed. With none, the table holds just
        // the heading row.
        Group->Profiles.SelectByValue(KeyChecked, QStringLiteral("1"), listed, false);
        const int count = static_cast<int>(listed.size());

        // The table starts with the number column alone; each enabled field appends one column, so
        // with no flags set only the numbers print.
        TQmRichTable& table = Editor().CreateTable(count + 1, 1);
        table.SetHeadingRowCount(1);
        SetupReportTable(table);
        SetTableCell(table, 0, 0, QStringLiteral("№"), TextStyle, 0, 0, 0, QmBtnFaceColor,
                     TQmCellVAlign::Top);
        // Row i shows the number i for listed[i - 1], matching the i + 1 rows filled below.
        for (int i = 1; i <= count; ++i)
            SetTableCell(table, i, 0, QString::number(i), TextStyle, 0, 0, NumberWidth,
                         QmWhiteColor, TQmCellVAlign::Top);

        // The reread is skipped when no field column would print anything.
        bool anyColumn = false;
        for (const TProfileColumn& column : Columns)
            anyColumn = anyColumn || Group->GetAsBoolean(column.Flag);
        // The stored values are printed: each listed child is read once, for
        // all its columns.
        if (anyColumn) {
            for (TQmObject* child : listed) {
                if (!TDBProfileReadCmd::Execute(static_cast<TQmProfile*>(child)))
                    return false;
            }
        }

        for (const TProfileColumn& column : Columns) {
            if (!Group->GetAsBoolean(column.Flag))
                continue;
            table.AppendCols(1);
            // The index is taken after appending, so it is always the new last column.
            const int col = table.ColCount() - 1;
            SetTableCell(table, 0, col, Term(QString::fromLatin1(column.TermKey)), TextStyle, 0, 0,
                         0, QmBtnFaceColor, TQmCellVAlign::Top);
            for (int i = 0; i < count; ++i)
                SetTableCell(table, i + 1, col, CellValue(listed[i], column.Property), TextStyle, 0,
                             0, 0, QmWhiteColor, TQmCellVAlign::Top);
        }

        table.SetBestWidth(-100);
        if (!Editor().InsertTable(table))
            return false;
        Editor().AddParagraph(QString(), TextStyle, CentredPara);
        MoveCaretToEnd(Editor());
        return true;
    } catch (const EQmError& E) {
        if (Logger)
            Logger->Log(QStringLiteral("TRVProfileGenerator: ") + E.Message(), 7, ltFile);
        return false;
    }
}
