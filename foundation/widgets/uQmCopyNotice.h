#pragma once

// The notice after a copy to the clipboard, shared by the copies of every tab.

#include <QString>

// The check box of the copy notice and its countdown in seconds.
inline const QString CopyNoticeCheckCaption = QStringLiteral("Не показывать больше это окно");
inline constexpr int CopyNoticeCountdownSec = 20;

// Unless HideCopyNotice (foundation/uObjectsClipboard.h) is set: an
// information box with Msg and OK, the unticked check box
// CopyNoticeCheckCaption and a countdown of CopyNoticeCountdownSec seconds,
// opened at the mouse. Closed with OK, the check box's state becomes
// HideCopyNotice; closed by its countdown (or its close box), HideCopyNotice
// stays as it was.
void ShowCopyNotice(const QString& Msg);
