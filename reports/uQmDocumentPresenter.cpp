/*
 * Holds one process-wide document presenter that can be swapped, and hands generated documents to
 * it: PresentGeneratedDocument builds the document under a wait window, saves it into a memory
 * stream and passes the rewound stream on.
 */
#include "reports/uQmDocumentPresenter.h"

#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "reports/uRVGenerators.h"

#include <utility>

namespace {

TQmDocumentPresenter& Presenter()
{
    // A function-local static, created on first use and shared by every caller.
    static TQmDocumentPresenter presenter;
    return presenter;
}

} // namespace

TQmDocumentPresenter SetQmDocumentPresenter(TQmDocumentPresenter Value)
{
    // Returns the previous presenter, so the caller can reinstall it later.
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
    // The stream is rewound so the presenter reads from the start.
    Stream.SetPosition(0);
    presenter(Stream);
    return true;
}

bool PresentGeneratedDocument(TRVGenerator& Generator, const std::function<bool()>& Build)
{
    TQmMemoryStream stream;
    bool built = false;
    {
        const TQmFormInfoGuard wait(QStringLiteral("Информация"),
                                    QStringLiteral("Генерация документа. Пожалуйста, подождите..."),
                                    true);
        built = Build();
        // Saving happens inside the guard's block, so the wait window also covers the save.
        if (built)
            Generator.SaveToStream(stream);
    }
    if (!built) {
        QmDialog.Show(QStringLiteral("Документ не сформирован."), mtError, mbOK);
        return false;
    }
    // The result is ignored, so the function returns true once the document is built, whether or
    // not a presenter is installed.
    PresentQmDocument(stream);
    return true;
}
