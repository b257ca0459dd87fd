#pragma once

// Rich texts of catalogue objects written from readable source files
// (Markdown or HTML, platform/richtext/QmRichImport.h) through the catalogue's
// save commands, as the edit dialogs would store them. The sample
// installation gets the texts of its tasks, criteria and qualities this way.
//
// A source file names its object and field: "<kind>-<ID>.<field>.<ext>", for
// instance "quest-23001.title.md" or "crit-23010.comment.html":
//
//   kind      fields
//   section   comment
//   quality   comment
//   crit      comment
//   quest     title, profile (the text for the child), comment
//   answer    title
//
// title is "RV_TITLE", profile "RV_PROFILE_TITLE", comment "RV_COMMENT". A
// task's or an answer's "TITLE" becomes the plain text of its "RV_TITLE", as
// their edit dialogs keep it.

#include <QString>
#include <QStringList>

struct TQmDocumentSource
{
    QString Kind; // "section", "quality", "crit", "quest" or "answer"
    int Id = 0;
    QString Key;      // "RV_TITLE", "RV_PROFILE_TITLE" or "RV_COMMENT"
    QString FileName; // as given
};

// Reads a source file's name (the folder part is ignored); false when it is
// not the name of a source for a known kind and field.
bool ParseDocumentSource(const QString& FileName, TQmDocumentSource& Source);

// Writes every source file of Folder into its object in DefaultDatabase:
// reads the object, sets the field, saves it with its save command. Files
// whose names are not sources are skipped. Stops at the first failure (a
// source that cannot be read, an object that does not exist, a failed save):
// false, with the reason in Error. Count gets the number of fields written.
bool SaveCatalogueDocuments(const QString& Folder, int& Count, QString& Error);
