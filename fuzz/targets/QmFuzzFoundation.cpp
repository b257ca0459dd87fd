/*
 * Second stage of set-up, run once per process after the GUI application: it pins regional
 * settings and points the application folder at a temporary directory. It also makes the link
 * opener that records links instead of opening them.
 */
#include "fuzz/targets/QmFuzzTargets.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmRegional.h"
#include "platform/desktop/QmDesktop.h"

#include <QTemporaryDir>

void QmFuzzInitFoundation()
{
    QmFuzzInit();
    static bool done = false;
    if (done)
        return;
    done = true;
    PinRegionalSettings();
    // This is static so the folder and its files outlive every input; a local would be removed on
    // return.
    static QTemporaryDir folder;
    SetAppFolder(folder.path());
}

QStringList& QmFuzzOpenedLinks()
{
    class TRecordingOpener : public TQmLinkOpener
    {
    public:
        bool Open(const QString& Target) override
        {
            Opened << Target;
            return true;
        }
        QStringList Opened;
    };
    static TRecordingOpener* const opener = [] {
        auto* made = new TRecordingOpener; // installed as long as the process runs
        SetQmLinkOpener(made);
        return made;
    }();
    return opener->Opened;
}
