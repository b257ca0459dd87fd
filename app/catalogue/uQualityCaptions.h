#pragma once

// The captions and hints of the catalogue tab that are built from the term
// dictionary, so that the tab speaks the vocabulary of the installation. Each
// word goes in either as the dictionary stores it or with its "|" turned into
// a line break, as each caption needs; an empty or absent term leaves only the
// fixed words around it, and nothing is hidden because of it.

#include <QList>
#include <QString>
#include <optional>

// What one control of the tab gets.
struct TQualityCaption
{
    // The object name of the control: an action or menu item, a label, a tab
    // page ("tsQuest": the caption of its tab) or a tree ("vstQuality": the
    // title of its first column).
    QString Target;
    std::optional<QString> Caption; // none: the control keeps its caption
    std::optional<QString> Hint;    // none: the control keeps its hint
};

// Every caption and hint the terms decide, from the program's dictionary.
QList<TQualityCaption> QualityTermCaptions();
