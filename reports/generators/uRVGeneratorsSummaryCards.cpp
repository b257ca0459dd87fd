/*
 * Helpers that summary cards 1 and 2 share: the group heading, the texts of figures and
 * percentages, and the logging of caught errors. PercentText(double) goes through NumberText, so
 * both overloads give the same digits.
 */
#include "reports/generators/uRVGeneratorsSummaryCards.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "reports/uQmRVUtils.h"
#include "reports/uRVGenerators.h"

void WriteGroupHeading(TQmRichDocument& Doc, const TQmGroup& Group)
{
    Doc.AddParagraph(QString(), 8, 1);
    Doc.AddParagraph(Group.GetAsString(KeyTitle), 13, 1);
    Doc.AddParagraph(QString(), 8, 1);
    MoveCaretToEnd(Doc);
}

QString NumberText(double Value)
{
    QString text;
    int color = 0;
    // The null first argument and the colour that ScaleCellText writes are not used further; only
    // the text is returned.
    ScaleCellText(nullptr, text, color, Value);
    return text;
}

QString PercentText(double Value)
{
    return PercentText(NumberText(Value));
}

QString PercentText(const QString& Text)
{
    return Text.isEmpty() ? Text : Text + QLatin1Char('%');
}

QString SummaryCardErrorText(const std::exception& Error)
{
    // An EQmError gives its own Message; any other exception falls back to what(), read as UTF-8.
    const auto* error = dynamic_cast<const EQmError*>(&Error);
    return error ? error->Message() : QString::fromUtf8(Error.what());
}

void LogSummaryCardError(const QString& Generator, const std::exception& Error)
{
    // Without a Logger the error is dropped.
    if (Logger)
        Logger->Log(Generator + QStringLiteral(": ") + SummaryCardErrorText(Error), 7, ltFile);
}
