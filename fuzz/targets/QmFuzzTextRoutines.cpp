// The date, number and split routines on any text: they end, and what they
// give back reads again as the same value.

#include "fuzz/targets/QmFuzzTargets.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmRegional.h"

#include <cmath>

int QmFuzzTextRoutines(const uint8_t* Data, size_t Size)
{
    QmFuzzInitFoundation();
    if (Size < 1)
        return 0;
    // The first byte splits the rest into a delimiter and a text.
    const size_t cut = std::min<size_t>(Data[0] % 8, Size - 1);
    // The cut is at most 7 bytes and never passes the end. For example, a first byte of 11 with
    // Size 10 gives cut 3: bytes 1 to 3 are the delimiter and bytes 4 to 9 are the text.
    const QString delimiter =
        QString::fromUtf8(reinterpret_cast<const char*>(Data + 1), static_cast<qsizetype>(cut));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data + 1 + cut),
                                           static_cast<qsizetype>(Size - 1 - cut));

    const QStringList parts = SplitStr(delimiter, text);
    // Even an empty text must split into at least one part.
    QmFuzzCheck(!parts.isEmpty(), "a split gave no part");
    if (!delimiter.isEmpty())
        QmFuzzCheck(parts.join(delimiter) == text, "the parts of a split do not give the text");
    // With a limit of 2, the split must return exactly the first two parts of the full split, not
    // a second part that takes the rest.
    const QStringList limited = SplitStr(delimiter, text, 2);
    QmFuzzCheck(limited.size() <= 2 && limited == parts.mid(0, 2), "a limited split differs");

    double value = 0;
    // Only finite numbers are written and read back.
    if (TryStrToFloat(text, value) && std::isfinite(value)) {
        double again = 0;
        QmFuzzCheck(TryStrToFloat(FloatToStr(value), again), "a number written does not read");
        // The tolerance is relative. A value of 1000 allows a difference of 1e-11, while 0 must
        // read back as exactly 0.
        QmFuzzCheck(std::fabs(again - value) <= std::fabs(value) * 1e-14,
                    "a number written reads as another");
        // The digit count, 0 to 11, comes from the first byte; these results only have to be
        // produced.
        FloatToStrTrim(value, static_cast<int>(Data[0] % 12));
        FloatToStrFixed(value, static_cast<int>(Data[0] % 12));
    }
    StrToFloatAnySep(text, 0);
    StrToIntDef(text, 0);
    StrToInt64Def(text, 0);

    TDateTime date = 0;
    if (TryStrToDateTime(text, date)) {
        TDateTime again = 0;
        QmFuzzCheck(TryStrToDateTime(DateTimeToStr(date), again), "a date written does not read");
        // Only the date parts are compared, through DateToStr.
        QmFuzzCheck(DateToStr(again) == DateToStr(date), "a date written reads as another");
    }
    NormalizeDateStr(text);
    // Multiplying in qint64 keeps large texts from overflowing: a 10-character text gives
    // 1234567890.
    DurationToStr(static_cast<qint64>(text.size()) * 123456789);
    ReplaceMulti(parts.mid(0, 3), {delimiter}, text, Data[0] & 1, QString());
    return 0;
}
