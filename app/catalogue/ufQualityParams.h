#pragma once

// The dialog of a catalogue integrative quality: its title and its comment.

#include "app/catalogue/ufCatalogueDialog.h"

class TQmQuality;

class TfQualityParams : public TfTitleParams
{
    Q_OBJECT

public:
    explicit TfQualityParams(QWidget* Parent = nullptr);
    ~TfQualityParams() override;

    // On mrOk the integrative quality holds the new title and comment; the caller saves it.
    static int Execute(TQmQuality* Quality);
};
