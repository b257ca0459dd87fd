#pragma once

// The one way a generated document reaches the teacher's screen. Whoever
// builds a document (a report dialog, a view's print action) saves it into a
// stream and hands the stream to PresentQmDocument, which returns when the
// document window has closed. The document window installs itself as the
// presenter when the program starts; tests install one that keeps the stream.
//
// While no presenter is installed nothing can be shown: actions that end in a
// document are disabled then (QmDocumentPresenterInstalled), so a click never
// ends in nothing.

#include "foundation/uQmGlobalsObject.h"

#include <functional>

class TRVGenerator;

// Shows the document of Stream (read from its start) modally.
using TQmDocumentPresenter = std::function<void(TQmMemoryStream& Stream)>;

// Installs Presenter (an empty one removes it) and returns the one installed
// before (empty when there was none).
TQmDocumentPresenter SetQmDocumentPresenter(TQmDocumentPresenter Presenter);
// Whether a presenter is installed.
bool QmDocumentPresenterInstalled();
// Shows Stream through the presenter and returns true when it has been shown;
// false, with nothing shown, when no presenter is installed.
bool PresentQmDocument(TQmMemoryStream& Stream);

// Runs Build, which fills the document of Generator and returns whether there
// is one, while the wait window shows "Генерация документа. Пожалуйста,
// подождите...", and shows the document through the presenter. Without a
// document the error box "Документ не сформирован." is shown instead and the
// result is false.
bool PresentGeneratedDocument(TRVGenerator& Generator, const std::function<bool()>& Build);
