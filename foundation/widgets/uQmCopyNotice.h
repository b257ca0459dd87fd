#pragma once

// The notice after a copy to the clipboard, shared by the copies of every tab,
// and the course of such a copy.

#include <QString>
#include <functional>

class QWidget;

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

// A copy to the clipboard as the tabs make it. While Text makes the text, the
// keyboard layout is the Russian one, Window takes no input and the wait
// window says "Копирование в буфер обмена. Пожалуйста, подождите..." with the
// time passed. A text that is not null goes on the clipboard as plain text;
// the wait window closes, then ShowCopyNotice(Msg). A null text copies
// nothing and shows no notice. The layout, the window and the wait window are
// restored on every way out, an exception from Text included.
void CopyToClipboard(QWidget* Window, const std::function<QString()>& Text, const QString& Msg);
