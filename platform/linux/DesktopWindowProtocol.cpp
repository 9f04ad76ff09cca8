/*
 * Chooses Qt's platform for the desktop windows from the session's family, type and displays.
 */
#include "DesktopWindowProtocol.h"

QByteArray DesktopWindowProtocol::qtPlatformFor(DesktopFamily::Name family, const QString &sessionType,
                                                const QString &waylandDisplay, const QString &xDisplay)
{
    const bool onWayland = sessionType == QLatin1String("wayland") || !waylandDisplay.isEmpty();
    // For example, GNOME on Wayland with DISPLAY unset returns empty, leaving the choice to Qt.
    if (family != DesktopFamily::Gnome || !onWayland || xDisplay.isEmpty())
        return QByteArray();
    return QByteArrayLiteral("xcb");
}
