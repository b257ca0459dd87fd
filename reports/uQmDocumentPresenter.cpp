#include "reports/uQmDocumentPresenter.h"

#include <utility>

namespace {

TQmDocumentPresenter& Presenter()
{
    static TQmDocumentPresenter presenter;
    return presenter;
}

} // namespace

TQmDocumentPresenter SetQmDocumentPresenter(TQmDocumentPresenter Value)
{
    return std::exchange(Presenter(), std::move(Value));
}

bool QmDocumentPresenterInstalled()
{
    return static_cast<bool>(Presenter());
}

bool PresentQmDocument(TQmMemoryStream& Stream)
{
    if (!Presenter())
        return false;
    // A copy: a presenter that installs another while it shows keeps running.
    const TQmDocumentPresenter presenter = Presenter();
    Stream.SetPosition(0);
    presenter(Stream);
    return true;
}
