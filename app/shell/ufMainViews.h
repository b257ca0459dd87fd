#pragma once

// The views the main window shows in its tabs. The main window creates each
// of them through its factory here, so that a view is plugged in at one
// place; tests install factories of their own.

#include <functional>

class QWidget;
class TfQmForm;

// Creates a view embedded in Parent, or returns nullptr when the program has
// no such view (the tab then stays empty).
using TfMainViewFactory = std::function<TfQmForm*(QWidget* Parent)>;

// The profiles view (TfProfiles) of the first tab.
TfMainViewFactory& ProfilesViewFactory();
// The catalogue view of the integrative qualities (TfQuality) of the second tab.
TfMainViewFactory& QualityViewFactory();
// The results view (TfResults) of the third tab.
TfMainViewFactory& ResultsViewFactory();
