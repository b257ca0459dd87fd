/*
 * Runs a clipboard copy under guards that set the keyboard layout, disable the window and show the
 * wait window, then shows the copy notice. The notice's check box sets HideCopyNotice, which
 * suppresses every later notice.
 */
#include "foundation/widgets/uQmCopyNotice.h"

#include "foundation/uObjectsClipboard.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmGlobalsWindows.h"
#include "platform/desktop/QmDesktop.h"

#include <QClipboard>
#include <QGuiApplication>

void ShowCopyNotice(const QString& Msg)
{
    if (HideCopyNotice)
        return;
    if (QmDialog.Show(Msg, mtInformation, mbOK, 0, CopyNoticeCheckCaption, false,
                      CopyNoticeCountdownSec, true) == mrOk)
        HideCopyNotice = QmDialog.CheckBoxState;
}

void CopyToClipboard(QWidget* Window, const std::function<QString()>& Text, const QString& Msg)
{
    const TQmKeyboardLayoutGuard layout(QStringLiteral("00000419"));
    const TQmDisabledWhile disabled(Window);
    {
        const TQmFormInfoGuard wait(
            QStringLiteral("Информация"),
            QStringLiteral("Копирование в буфер обмена. Пожалуйста, подождите..."), true);
        const QString text = Text();
        // Only a null text is skipped; an empty but non-null text still replaces the clipboard
        // content.
        if (text.isNull())
            return;
        QGuiApplication::clipboard()->setText(text);
    }
    ShowCopyNotice(Msg);
}
