/*
 * Binds the main window's three tab factories to the real view classes. Each factory is a
 * function-local static returned by reference, so a test can assign its own before the window asks
 * for a view.
 */
#include "app/shell/ufMainViews.h"

#include "app/catalogue/ufQuality.h"
#include "app/profiles/ufProfiles.h"
#include "app/results/ufResults.h"
#include "foundation/widgets/ufQmForm.h"

TfMainViewFactory& ProfilesViewFactory()
{
    static TfMainViewFactory factory = [](QWidget* Parent) -> TfQmForm* {
        return new TfProfiles(Parent);
    };
    return factory;
}

TfMainViewFactory& QualityViewFactory()
{
    static TfMainViewFactory factory = [](QWidget* Parent) -> TfQmForm* {
        return new TfQuality(Parent);
    };
    return factory;
}

TfMainViewFactory& ResultsViewFactory()
{
    static TfMainViewFactory factory = [](QWidget* Parent) -> TfQmForm* {
        return new TfResults(Parent);
    };
    return factory;
}
