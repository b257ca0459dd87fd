#include "app/shell/ufMainViews.h"

#include "app/catalogue/ufQuality.h"
#include "app/results/ufResults.h"
#include "foundation/widgets/ufQmForm.h"

// The view of the profiles tab is not part of the program yet: its factory
// creates nothing and that tab stays empty.

TfMainViewFactory& ProfilesViewFactory()
{
    static TfMainViewFactory factory = [](QWidget*) -> TfQmForm* { return nullptr; };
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
