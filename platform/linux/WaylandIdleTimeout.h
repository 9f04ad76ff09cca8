#ifndef WAYLANDIDLETIMEOUT_H
#define WAYLANDIDLETIMEOUT_H

#include "IdleTimeSource.h"

#include <QElapsedTimer>

#include <cstdint>
#include <memory>

struct wl_interface;
struct wl_seat;

// The idle protocols that Wayland compositors offer their clients, which see
// no input but their own. The compositor does not tell the idle time on
// request: it announces that the seat has been idle for an armed time, and the
// first input after that. Each protocol arms and disarms in its own requests.
class WaylandIdleTimeout : public IdleTimeSource
{
public:
    // Null when the program does not run on Wayland or the compositor offers
    // none of the protocols.
    static std::unique_ptr<WaylandIdleTimeout> create();

    // Known only once the armed time has passed; before that 0, the idle time
    // that is certain. -1 while nothing is armed.
    qint64 idleMilliseconds() override;
    // The compositor counts a newly armed time from the moment it is armed, so
    // the same time is not armed again.
    void announceAfter(qint64 idleMs, std::function<void()> announced) override;

protected:
    explicit WaylandIdleTimeout(wl_seat *seat);
    // The compositor's global of that interface; null when it offers none.
    static void *bindGlobal(const wl_interface &interface);

    virtual void arm(wl_seat *seat, uint32_t timeMs) = 0;
    // Only while armed.
    virtual void disarm() = 0;
    // Called by the subclasses' destructors, while disarm() is still theirs.
    void release();
    void becameIdle();
    void becameActive();

private:
    wl_seat *seat;
    bool armed = false;
    qint64 armedMs = 0;
    // Runs while the seat is idle beyond the armed time.
    QElapsedTimer sinceIdle;
    std::function<void()> announced;
};

#endif
