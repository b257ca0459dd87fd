#include "app/shell/ufMainViews.h"

#include "app/profiles/ufProfiles.h"
#include "app/results/ufResults.h"
#include "foundation/widgets/ufQmForm.h"

// The view of the catalogue tab is not part of the program yet: its factory
// creates nothing and that tab stays empty.

TfMainViewFactory& ProfilesViewFactory()
{
    static TfMainViewFactory factory = [](QWidget* Parent) -> TfQmForm* {
        return new TfProfiles(Parent);
    };
    return factory;
}

TfMainViewFactory& QualityViewFactory()
{
    static TfMainViewFactory factory = [](QWidget*) -> TfQmForm* { return nullptr; };
    return factory;
}

TfMainViewFactory& ResultsViewFactory()
{
    static TfMainViewFactory factory = [](QWidget* Parent) -> TfQmForm* {
        return new TfResults(Parent);
    };
    return factory;
}
