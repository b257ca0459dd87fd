#include "ufMainViews.h"

#include "ufQmForm.h"

// The views of the tabs are not part of the program yet: their factories
// create nothing and the tabs stay empty.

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
    static TfMainViewFactory factory = [](QWidget*) -> TfQmForm* { return nullptr; };
    return factory;
}
