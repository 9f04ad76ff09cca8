#ifndef KWINIDLETIMEOUT_H
#define KWINIDLETIMEOUT_H

#include "WaylandIdleTimeout.h"

struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
struct org_kde_kwin_idle_timeout_listener;

// KDE's idle protocol, which KWin 5 and the wlroots compositors before sway
// 1.9 offer.
class KwinIdleTimeout : public WaylandIdleTimeout
{
public:
    // Only where the compositor offers the protocol.
    explicit KwinIdleTimeout(wl_seat *seat);
    ~KwinIdleTimeout() override;

private:
    void arm(wl_seat *seat, uint32_t timeMs) override;
    void disarm() override;
    static const org_kde_kwin_idle_timeout_listener listener;
    static void idle(void *data, org_kde_kwin_idle_timeout *timeout);
    static void resumed(void *data, org_kde_kwin_idle_timeout *timeout);

    org_kde_kwin_idle *manager;
    org_kde_kwin_idle_timeout *timeout = nullptr;
};

#endif
