#pragma once

// The fuzz targets of the project: each takes one input of outside bytes,
// runs it through the code that reads such input and checks what must hold
// whatever the input. A broken rule aborts with a message, which libFuzzer
// and the replay test both report. The same functions serve libFuzzer (one
// executable per target, built by clang under fuzz/) and the ordinary tests,
// which replay every input that once failed (tests/data/fuzz/<target>/).

#include <QStringList>
#include <cstddef>
#include <cstdint>

// Aborts with Message when Condition is false.
void QmFuzzCheck(bool Condition, const char* Message);

// Sets up what every target needs once per process: a GUI application on the
// offscreen platform (unless an application exists). Each target calls it.
void QmFuzzInit();
// The same, and what the foundation needs: pinned regional settings and a
// temporary application folder (targets of the foundation and above).
void QmFuzzInitFoundation();
// The first call installs, for the rest of the process, a link opener that
// opens nothing and records what the program would hand to the desktop; the
// list it records into (the caller clears it before the clicks it checks).
QStringList& QmFuzzOpenedLinks();

// The document stream: decode, load, lay out, insert, save again.
int QmFuzzRichStream(const uint8_t* Data, size_t Size);
// The blob codec: decoding anything; encoding then decoding gives the input.
int QmFuzzBlobCodec(const uint8_t* Data, size_t Size);
// The INI reader and the shortcut table.
int QmFuzzIniFile(const uint8_t* Data, size_t Size);
// The date, number and split routines.
int QmFuzzTextRoutines(const uint8_t* Data, size_t Size);
// The clipboard import into an embedded database: only new rows, only under
// the parent the paste names.
int QmFuzzClipboardImport(const uint8_t* Data, size_t Size);
// Makes the import's database before the first input (it is made on first use
// otherwise).
void QmFuzzClipboardImportSetup();
// The quick-answer lines of the results tab.
int QmFuzzQuickAnswers(const uint8_t* Data, size_t Size);
// The direct reader of the program's own archives: same result as libzip.
int QmFuzzZipDirect(const uint8_t* Data, size_t Size);
// What the document window takes in: HTML and text files opened or
// inserted, HTML pasted, picture files inserted.
int QmFuzzDocumentFiles(const uint8_t* Data, size_t Size);
// The news feed as kept in "rss.xml".
int QmFuzzNewsFeed(const uint8_t* Data, size_t Size);
// The help index (Help.ini) and the links of help pages.
int QmFuzzHelp(const uint8_t* Data, size_t Size);
// The user word list of the spelling check.
int QmFuzzUserWords(const uint8_t* Data, size_t Size);
