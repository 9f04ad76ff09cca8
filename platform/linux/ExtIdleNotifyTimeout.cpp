/*
 * Detects idleness through ext-idle-notify-v1: the constructor binds the notifier, arm requests a
 * notification for a seat and timeout, and the listener forwards the idled and resumed events to
 * becameIdle and becameActive.
 */
#include "ExtIdleNotifyTimeout.h"

#include "ext-idle-notify-v1-client-protocol.h"

// Entries follow the protocol's event order, idled then resumed, so swapping them would swap idle
// and activity.
const ext_idle_notification_v1_listener ExtIdleNotifyTimeout::listener = {
    &ExtIdleNotifyTimeout::idled,
    &ExtIdleNotifyTimeout::resumed,
};

ExtIdleNotifyTimeout::ExtIdleNotifyTimeout(wl_seat *seat)
    : WaylandIdleTimeout(seat)
    , notifier(static_cast<ext_idle_notifier_v1 *>(bindGlobal(ext_idle_notifier_v1_interface)))
{
}

ExtIdleNotifyTimeout::~ExtIdleNotifyTimeout()
{
    release();
    ext_idle_notifier_v1_destroy(notifier);
}

void ExtIdleNotifyTimeout::arm(wl_seat *seat, uint32_t timeMs)
{
    notification = ext_idle_notifier_v1_get_idle_notification(notifier, timeMs, seat);
    ext_idle_notification_v1_add_listener(notification, &listener, this);
}

void ExtIdleNotifyTimeout::disarm()
{
    ext_idle_notification_v1_destroy(notification);
    notification = nullptr;
}

void ExtIdleNotifyTimeout::idled(void *data, ext_idle_notification_v1 *)
{
    static_cast<ExtIdleNotifyTimeout *>(data)->becameIdle();
}

void ExtIdleNotifyTimeout::resumed(void *data, ext_idle_notification_v1 *)
{
    static_cast<ExtIdleNotifyTimeout *>(data)->becameActive();
}
