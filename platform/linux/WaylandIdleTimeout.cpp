/*
 * Picks an idle protocol subclass for the default seat and keeps the state the subclasses share.
 * Subclasses implement arm and disarm, and report the compositor's events through becameIdle and
 * becameActive. announceAfter stores the callback and arms one time at a time. becameIdle starts
 * sinceIdle and runs the callback, and becameActive stops sinceIdle. idleMilliseconds adds the
 * armed time to what sinceIdle has counted.
 */
#include "WaylandIdleTimeout.h"

#include "ExtIdleNotifyTimeout.h"
#include "KwinIdleTimeout.h"
#include "WaylandIdleProtocol.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtWaylandClient/private/qwaylanddisplay_p.h>
#include <QtWaylandClient/private/qwaylandinputdevice_p.h>
#include <QtWaylandClient/private/qwaylandintegration_p.h>

#include <limits>

namespace {
QtWaylandClient::QWaylandDisplay *waylandDisplay()
{
    // The cast holds only on Qt's Wayland platform. create checks the platform name before any
    // subclass exists to call bindGlobal.
    return static_cast<QtWaylandClient::QWaylandIntegration *>(QGuiApplicationPrivate::platformIntegration())
            ->display();
}
}

std::unique_ptr<WaylandIdleTimeout> WaylandIdleTimeout::create()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QtWaylandClient::QWaylandInputDevice *input = waylandDisplay()->defaultInputDevice();
    if (!input)
        return nullptr;
    QStringList offered;
    const auto globals = waylandDisplay()->globals();
    for (const auto &global : globals)
        offered.append(global.interface);
    switch (WaylandIdleProtocol::chosenAmong(offered)) {
    case WaylandIdleProtocol::ExtIdleNotify:
        return std::make_unique<ExtIdleNotifyTimeout>(input->wl_seat());
    case WaylandIdleProtocol::KwinIdle:
        return std::make_unique<KwinIdleTimeout>(input->wl_seat());
    case WaylandIdleProtocol::None:
        break;
    }
    return nullptr;
}

WaylandIdleTimeout::WaylandIdleTimeout(wl_seat *seat)
    : seat(seat)
{
}

void *WaylandIdleTimeout::bindGlobal(const wl_interface &interface)
{
    const QString name = QString::fromLatin1(interface.name);
    const auto globals = waylandDisplay()->globals();
    for (const auto &global : globals) {
        if (global.interface == name)
            return wl_registry_bind(global.registry, global.id, &interface, 1);
    }
    return nullptr;
}

qint64 WaylandIdleTimeout::idleMilliseconds()
{
    if (!armed)
        return -1;
    // Example: armed at 60000 ms and announced idle 5000 ms ago gives 65000.
    return sinceIdle.isValid() ? armedMs + sinceIdle.elapsed() : 0;
}

void WaylandIdleTimeout::announceAfter(qint64 idleMs, std::function<void()> call)
{
    announced = std::move(call);
    // The protocols take a 32-bit time, so 5000000000 ms becomes 4294967295.
    const qint64 timeMs = qMin<qint64>(idleMs, std::numeric_limits<uint32_t>::max());
    if (armed && timeMs == armedMs)
        return;
    release();
    // Zero or a negative time leaves nothing armed, so idleMilliseconds returns -1.
    if (timeMs <= 0)
        return;
    armedMs = timeMs;
    arm(seat, uint32_t(armedMs));
    armed = true;
}

void WaylandIdleTimeout::release()
{
    if (armed)
        disarm();
    armed = false;
    sinceIdle.invalidate();
}

void WaylandIdleTimeout::becameIdle()
{
    sinceIdle.start();
    if (announced)
        announced();
}

void WaylandIdleTimeout::becameActive()
{
    sinceIdle.invalidate();
}
