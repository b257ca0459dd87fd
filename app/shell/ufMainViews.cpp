#include "app/shell/ufMainViews.h"

#include "app/results/ufResults.h"
#include "foundation/widgets/ufQmForm.h"

// The views of the profiles and catalogue tabs are not part of the program
// yet: their factories create nothing and those tabs stay empty.

TfMainViewFactory& ProfilesViewFactory()
{
    static TfMainViewFactory factory = [](QWidget*) -> TfQmForm* { return nullptr; };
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
