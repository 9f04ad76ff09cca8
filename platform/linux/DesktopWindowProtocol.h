#ifndef DESKTOPWINDOWPROTOCOL_H
#define DESKTOPWINDOWPROTOCOL_H

#include "DesktopFamily.h"

#include <QByteArray>
#include <QString>

// The windowing protocol of the program that shows the desktop windows. GNOME
// on Wayland gives Wayland clients no layer below the other windows, while it
// keeps X11 windows of the desktop type there: that program reaches it through
// Xwayland.
class DesktopWindowProtocol
{
public:
    // Qt's platform for the session ("xcb"), or empty for Qt's own choice. The
    // session is named by its desktop family, its XDG_SESSION_TYPE, and its
    // WAYLAND_DISPLAY and DISPLAY.
    static QByteArray qtPlatformFor(DesktopFamily::Name family, const QString &sessionType,
                                    const QString &waylandDisplay, const QString &xDisplay);

private:
    DesktopWindowProtocol() = delete;
};

#endif
