#pragma once

// Opening a file the user named for reading without ever waiting on it.
// A name can stand for something that is no file of bytes: a FIFO, whose
// open and reads wait for a writer that may never come, a device such as
// /dev/zero, whose reads never end, or a folder. Such a name is refused
// before a byte is read, and the open itself cannot block.

#include <QString>

class QFile;

// Opens FileName (links followed) into File, read-only, when it is a
// regular file (File is opened on the descriptor: it keeps no name). False,
// with Why saying why (in Russian for a name that is no regular file, else
// the system's words), for anything else or a file that cannot be opened.
bool QmOpenRegularFile(QFile& File, const QString& FileName, QString& Why);

// Why a name of the kind Mode (st_mode of stat) is refused: empty for a
// regular file.
QString QmNotRegularFileText(unsigned Mode);
