#pragma once

// Summary card 2 (module uRVGenerators): for every checked group one table,
// the checked qualities across and the checked levels down, each level with
// the gradations of the scale, "Всего" and "Итого, % качества": the number
// of the group's children per gradation, in some gradation, and the share in
// the two highest gradations. A level shown with its own figures
// ("AvgShow") is followed by a row "Динамика": the share at its last checked
// child level minus that at its first.

#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

#include <QList>
#include <QString>

class TRVSummaryDiagCardGenerator2 : public TRVGenerator
{
public:
    // The inputs are borrowed; the preparation writes the qualities' report
    // tables and sorts the scales.
    TRVSummaryDiagCardGenerator2(TQmSectionList& Sections, TQmGroupList& Groups,
                                 TQmControlList& Controls);

    // False when no group is checked, when a preparation refused (it has
    // shown why; nothing more is written) and when an error ended the part
    // of any group: the error goes to the log, the other groups are still
    // written, and then, with the wait window hidden, an error box names
    // every group whose part failed, the step that failed and the reason
    // (FailedGroupsText). The document is shown only on true.
    bool Generate() override;

protected:
    // The report tables of Group (PrepareSectionReport).
    virtual bool Prepare(const TQmGroup& Group);

private:
    // The step of a group's part that failed: reading its data (the
    // preparation) or building its table.
    enum class TFailedStep
    {
        Reading,
        Building
    };
    struct TFailedGroup
    {
        QString Title;
        TFailedStep Step = TFailedStep::Reading;
        QString Reason;
    };
    // The error box's text: the card is not built, and a line per failed
    // group naming the step and the reason.
    static QString FailedGroupsText(const QList<TFailedGroup>& Groups);

    void WriteGroup(const TQmGroup& Group);

    TQmSectionList& m_sections;
    TQmGroupList& m_groups;
    TQmControlList& m_controls;
};

std::unique_ptr<TRVGenerator> NewSummaryDiagCard2(const TRVReportInputs& Inputs);
