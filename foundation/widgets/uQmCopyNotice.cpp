#include "foundation/widgets/uQmCopyNotice.h"

#include "foundation/uObjectsClipboard.h"
#include "foundation/widgets/uQmGlobalsDialog.h"

void ShowCopyNotice(const QString& Msg)
{
    if (HideCopyNotice)
        return;
    if (QmDialog.Show(Msg, mtInformation, mbOK, 0, CopyNoticeCheckCaption, false,
                      CopyNoticeCountdownSec, true) == mrOk)
        HideCopyNotice = QmDialog.CheckBoxState;
}
