#pragma once

// Operations of the catalogue tab on the model, without a window: reading a
// section, quality or criterion again from the database, and the text and
// order of scale gradations. The caller first lets go of (clears the trees
// showing) every object a re-read frees.

#include <QString>

class TQmCrit;
class TQmQuality;
class TQmScale;
class TQmSection;
class TQmSectionList;

// Every read here stamps what it reads (foundation/uDBObjectsSubtree.h), in
// the same read transaction, so that a delete of an object read here is
// refused when another workplace has added below it since.

// Reads the whole catalogue into the empty Sections. False when the read
// failed (it has reported why).
bool ReadCatalogue(TQmSectionList* Sections);

// Empties the criterion's tasks and scale and reads them again (tasks with
// their answers, gradations highest "MARK_FROM" first); the criterion's own
// columns are read again too. Without Scales the scale stays empty (until the
// criterion is read again). Quality, when given, is the criterion's quality:
// its list of all tasks, which only borrows them, is emptied first. False
// when the read failed (it has reported why).
bool ReadCritAgain(TQmCrit* Crit, TQmQuality* Quality, bool Scales = true);
// ReadCritAgain for every criterion of Quality, in list order; false when a
// read failed (the others are read all the same).
bool ReadCritsAgain(TQmQuality* Quality, bool Scales);
// Empties the quality's criteria, scale and list of all tasks and reads its
// columns, its criteria (their columns) and its scale again.
bool ReadQualityAgain(TQmQuality* Quality);
// Empties the quality's scale and reads it again (gradations highest
// "MARK_FROM" first), with the quality's own columns; its criteria stay as
// they are. False when the read failed (it has reported why).
bool ReadQualityScaleAgain(TQmQuality* Quality);
// Empties the section's qualities and reads its columns and its qualities,
// each with its criteria and scale, again.
bool ReadSectionAgain(TQmSection* Section);

// "от " + "MARK_FROM" + " до " + "MARK_TO", the marks as they are stored.
QString ScaleRangeText(const TQmScale* Scale);
// The order of two gradations: 1 when the first's "MARK_FROM" is the greater
// number, -1 when the smaller, 0 when they are equal.
int CompareScaleMarks(const TQmScale* Scale1, const TQmScale* Scale2);
