#include "generators/uRVGeneratorsProfileList.h"

#include "uDBObjectsGroups.h"
#include "uQmGlobals.h"
#include "uQmRVUtils.h"
#include "uQmTerms.h"

#include <array>

namespace {

struct TProfileColumn
{
    const char* Flag;
    const char* Property;
    const char* TermKey;
};

// The columns after the number, in the order they are printed.
constexpr std::array<TProfileColumn, 7> Columns = {{
    {"PRINT_PROFILE_LAST_NAME", "LAST_NAME", "LastName"},
    {"PRINT_PROFILE_FIRST_NAME", "FIRST_NAME", "FirstName"},
    {"PRINT_PROFILE_MIDDLE_NAME", "MIDDLE_NAME", "MiddleName"},
    {"PRINT_PROFILE_BORN", "BORN", "Birthday"},
    {"PRINT_PROFILE_SECRET_KEY", "SECRET_KEY", "SecretKey"},
    {"PRINT_PROFILE_INFO", "INFO", "ProfileInfo"},
    {"PRINT_PROFILE_ID", "ID", "ProfileID"},
}};

const QString KeyBorn = QStringLiteral("BORN");
constexpr int TextStyle = 8;    // "Normal text"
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
        Prologue(true);
        Editor().AddParagraph(Term(QStringLiteral("Profiles")), HeadingStyle, CentredPara);
        Editor().AddParagraph(QString(), TextStyle, CentredPara);
        MoveCaretToEnd(Editor());

        Group->Profiles.SortByString(QStringLiteral("LAST_NAME"), false);
        TQmObjectDynArray listed;
        Group->Profiles.SelectByValue(QStringLiteral("CHECKED"), QStringLiteral("1"), listed,
                                      false);
        const int count = static_cast<int>(listed.size());

        TQmRichTable& table = Editor().CreateTable(count + 1, 1);
        table.SetHeadingRowCount(1);
        SetupReportTable(table);
        SetTableCell(table, 0, 0, QStringLiteral("№"), TextStyle, 0, 0, 0, QmBtnFaceColor,
                     TQmCellVAlign::Top);
        for (int i = 1; i <= count; ++i)
            SetTableCell(table, i, 0, QString::number(i), TextStyle, 0, 0, NumberWidth,
                         QmWhiteColor, TQmCellVAlign::Top);

        bool anyColumn = false;
        for (const TProfileColumn& column : Columns)
            anyColumn = anyColumn || Group->GetAsBoolean(QString::fromLatin1(column.Flag));
        // The stored values are printed: each listed child is read once, for
        // all its columns.
        if (anyColumn) {
            for (TQmObject* child : listed) {
                if (!TDBProfileReadCmd::Execute(static_cast<TQmProfile*>(child)))
                    return false;
            }
        }

        for (const TProfileColumn& column : Columns) {
            if (!Group->GetAsBoolean(QString::fromLatin1(column.Flag)))
                continue;
            table.AppendCols(1);
            const int col = table.ColCount() - 1;
            SetTableCell(table, 0, col, Term(QString::fromLatin1(column.TermKey)), TextStyle, 0,
                         0, 0, QmBtnFaceColor, TQmCellVAlign::Top);
            const QString property = QString::fromLatin1(column.Property);
            for (int i = 0; i < count; ++i)
                SetTableCell(table, i + 1, col, CellValue(listed[i], property), TextStyle, 0, 0,
                             0, QmWhiteColor, TQmCellVAlign::Top);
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
