#include "WaylandIdleProtocol.h"

WaylandIdleProtocol::Choice WaylandIdleProtocol::chosenAmong(const QStringList &offeredInterfaces)
{
    // The standard one first: KWin 5.27 and sway 1.8 offer both, KWin 5 before
    // 5.27 and sway 1.7 only KDE's, sway 1.9 and later only the standard one.
    if (offeredInterfaces.contains(QLatin1String("ext_idle_notifier_v1")))
        return ExtIdleNotify;
    if (offeredInterfaces.contains(QLatin1String("org_kde_kwin_idle")))
        return KwinIdle;
    return None;
}
