#pragma once

// The clipboard text of the model (part of the module uObjects). Catalogue
// objects, groups with their children and a child's results travel as
// line-oriented, tab-separated text: a marker line naming the kind of content,
// then blocks of one header line (the table name followed by "_FIELDS", then a
// TAB before each exported column name) and value lines (the table name, then
// a TAB before each field text). Every line ends with CR LF. A rich-text
// field is the Base64 of its document stream on one line; a plain field has
// every line break and TAB turned into a blank, so that a value never splits
// a line or shifts a column, and is quoted by QuoteField. The writers are
// members of the model classes (GetClipboardText, GetListText, GetValuesLine,
// FormatValues, GetFieldText); the reader is TDBImportCmd of uDBObjects.

#include <QChar>
#include <QString>

// The marker lines; a reader compares whole lines.
inline const QString SClipboardSection = QStringLiteral("#KAVERO-CLIPBOARD-SECTION#");
inline const QString SClipboardQuality = QStringLiteral("#KAVERO-CLIPBOARD-QUALITY#");
inline const QString SClipboardCrit = QStringLiteral("#KAVERO-CLIPBOARD-CRIT#");
inline const QString SClipboardQuest = QStringLiteral("#KAVERO-CLIPBOARD-QUEST#");
inline const QString SClipboardCritScale = QStringLiteral("#KAVERO-CLIPBOARD-CRIT_SCALE#");
inline const QString SClipboardQualityScale = QStringLiteral("#KAVERO-CLIPBOARD-QUALITY_SCALE#");
inline const QString SClipboardGroup = QStringLiteral("#KAVERO-CLIPBOARD-GROUP#");
// Read by the import; the program writes no text of this kind.
inline const QString SClipboardProfile = QStringLiteral("#KAVERO-CLIPBOARD-PROFILE#");
// A child's results for one level and criterion; never read back.
inline const QString SClipboardResults =
    QStringLiteral("#KAVERO-CLIPBOARD-RESULTS-PROFILE-CONTROL-CRIT#");

// What a paste says when the clipboard does not begin with the expected marker
// (the caller appends the kind of object and a full stop).
inline const QString SClipboardNoData =
    QStringLiteral("Буфер обмена не содержит данных для вставки");
// That message for the kind of object of the term TermKey:
// SClipboardNoData + Term(TermKey) + ".".
QString ClipboardNoDataMessage(const QString& TermKey);

// The line end and the field separator of clipboard text.
inline const QString ClipboardLineEnd = QStringLiteral("\r\n");
inline constexpr QChar ClipboardDelimiter = u'\t';
inline constexpr QChar ClipboardQuote = u'"';

// What the writer appends to the TITLE of the object copied as a duplicate.
inline const QString ClipboardCopySuffix = QStringLiteral(" (копия)");

// S with every Quote doubled; enclosed in Quote characters when S holds a
// Quote, a Delimiter or a CR. A lone LF does not cause enclosing.
QString QuoteField(const QString& S, QChar Delimiter, QChar Quote);

// The notice after a copy to the clipboard ----------------------------------------

// True once the teacher has silenced the copy notice: one switch for the
// copies of every tab, false when the program starts and never saved. The
// notice itself is ShowCopyNotice (foundation/widgets/uQmCopyNotice.h).
extern bool HideCopyNotice;
