#ifndef EXTIDLENOTIFYTIMEOUT_H
#define EXTIDLENOTIFYTIMEOUT_H

#include "WaylandIdleTimeout.h"

struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct ext_idle_notification_v1_listener;

// The standard idle protocol of wayland-protocols, which sway 1.8 and later,
// KWin 5.27 and later and other compositors offer. The compositor holds back
// the announcement while a client inhibits idleness on a visible surface (a
// film playing).
class ExtIdleNotifyTimeout : public WaylandIdleTimeout
{
public:
    // Only where the compositor offers the protocol.
    explicit ExtIdleNotifyTimeout(wl_seat *seat);
    ~ExtIdleNotifyTimeout() override;

private:
    void arm(wl_seat *seat, uint32_t timeMs) override;
    void disarm() override;
    static const ext_idle_notification_v1_listener listener;
    static void idled(void *data, ext_idle_notification_v1 *notification);
    static void resumed(void *data, ext_idle_notification_v1 *notification);

    ext_idle_notifier_v1 *notifier;
    ext_idle_notification_v1 *notification = nullptr;
};

#endif
