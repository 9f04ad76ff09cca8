/*
 * Implements WaylandIdleTimeout's arm and disarm with KDE's idle protocol. arm asks the manager
 * bound at construction for a timeout on the seat and registers the shared static listener with
 * this object as its data. The listener's two callbacks forward to becameIdle and becameActive.
 */
#include "KwinIdleTimeout.h"

#include "idle-client-protocol.h"

const org_kde_kwin_idle_timeout_listener KwinIdleTimeout::listener = {
    &KwinIdleTimeout::idle,
    &KwinIdleTimeout::resumed,
};

KwinIdleTimeout::KwinIdleTimeout(wl_seat *seat)
    : WaylandIdleTimeout(seat)
    , manager(static_cast<org_kde_kwin_idle *>(bindGlobal(org_kde_kwin_idle_interface)))
{
}

KwinIdleTimeout::~KwinIdleTimeout()
{
    release();
    // The manager is destroyed only after release().
    org_kde_kwin_idle_destroy(manager);
}

void KwinIdleTimeout::arm(wl_seat *seat, uint32_t timeMs)
{
    timeout = org_kde_kwin_idle_get_idle_timeout(manager, seat, timeMs);
    org_kde_kwin_idle_timeout_add_listener(timeout, &listener, this);
}

void KwinIdleTimeout::disarm()
{
    org_kde_kwin_idle_timeout_release(timeout);
    // Cleared so that no released object is used again.
    timeout = nullptr;
}

void KwinIdleTimeout::idle(void *data, org_kde_kwin_idle_timeout *)
{
    static_cast<KwinIdleTimeout *>(data)->becameIdle();
}

void KwinIdleTimeout::resumed(void *data, org_kde_kwin_idle_timeout *)
{
    static_cast<KwinIdleTimeout *>(data)->becameActive();
}
