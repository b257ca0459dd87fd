#pragma once

// Whole-file writes: every file the program writes in one piece (INI files,
// documents saved or exported, cached downloads, word lists) goes through
// WriteWholeFile, so that a full disk or a failing device never leaves a cut
// or empty file behind while the caller believes it was saved.

#include <QByteArray>
#include <QString>

// Writes Data as the whole new content of FileName: into a temporary file
// beside it, each write checked, flushed and synced to the disk, then put in
// the old file's place in one step. On any failure the old file stays whole
// (a missing one stays missing), the result is false and Error, when given,
// holds the reason: "Нет места на диске" for a full disk, else the
// system's text.
bool WriteWholeFile(const QString& FileName, const QByteArray& Data, QString* Error = nullptr);
