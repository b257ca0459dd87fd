#pragma once

// The dialog of a catalogue section: its title and its comment.

#include "app/catalogue/ufCatalogueDialog.h"

class TQmSection;

class TfSectionParams : public TfTitleParams
{
    Q_OBJECT

public:
    explicit TfSectionParams(QWidget* Parent = nullptr);
    ~TfSectionParams() override;

    // On mrOk the section holds the new title and comment; the caller saves it.
    static int Execute(TQmSection* Section);
};
