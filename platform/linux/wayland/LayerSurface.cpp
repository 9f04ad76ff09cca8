/*
 * Gives a Qt Wayland window the layer-shell role. The constructor creates the layer surface and
 * sends the window's settings, and the compositor's configure events set the size Qt uses. The
 * first configure resizes and exposes the window at once; later ones are left for Qt to apply
 * through applyConfigure.
 */
#include "LayerSurface.h"

#include "LayerSurfaceSettings.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QtWaylandClient/private/qwaylandscreen_p.h>
#include <QtWaylandClient/private/qwaylandwindow_p.h>

#include <QCoreApplication>
#include <QScreen>
#include <QWindow>

// The order follows the protocol's events: configure, then closed.
const zwlr_layer_surface_v1_listener LayerSurface::listener = {
    &LayerSurface::configure,
    &LayerSurface::closed,
};

namespace {
// Null when Qt knows no output yet (a placeholder screen): the compositor chooses.
wl_output *outputOf(QtWaylandClient::QWaylandWindow *window)
{
    auto *screen = dynamic_cast<QtWaylandClient::QWaylandScreen *>(window->window()->screen()->handle());
    return screen ? screen->output() : nullptr;
}
}

LayerSurface::LayerSurface(zwlr_layer_shell_v1 *shell, QtWaylandClient::QWaylandWindow *window,
                           const LayerSurfaceSettings &settings)
    : QWaylandShellSurface(window)
    , surface(zwlr_layer_shell_v1_get_layer_surface(shell, window->wlSurface(), outputOf(window), settings.layer,
                                                    QCoreApplication::applicationName().toUtf8().constData()))
{
    // Layer-surface state applies on the next commit, so setting it here means Qt's first commit
    // carries it.
    zwlr_layer_surface_v1_add_listener(surface, &listener, this);
    zwlr_layer_surface_v1_set_anchor(surface, settings.anchors);
    zwlr_layer_surface_v1_set_exclusive_zone(surface, settings.exclusiveZone);
    zwlr_layer_surface_v1_set_keyboard_interactivity(surface, settings.keyboardInteractivity);
}

LayerSurface::~LayerSurface()
{
    zwlr_layer_surface_v1_destroy(surface);
}

void LayerSurface::applyConfigure()
{
    window()->resizeFromApplyConfigure(pendingSize);
}

void LayerSurface::configure(void *data, zwlr_layer_surface_v1 *surface, uint32_t serial,
                             uint32_t width, uint32_t height)
{
    auto *layer = static_cast<LayerSurface *>(data);
    // Acknowledged at once, before Qt commits with the new size.
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    // 0 leaves the dimension to us: the window keeps its own.
    const QSize own = layer->window()->surfaceSize();
    // Example: a configure of 0 by 1080 on a 1920 by 1200 surface gives 1920 by 1080.
    layer->pendingSize = QSize(width ? int(width) : own.width(), height ? int(height) : own.height());
    if (layer->configured) {
        // Qt applies a later size between frames.
        layer->window()->applyConfigureWhenPossible();
        return;
    }
    // Set before the expose so that isExposed already answers true while Qt handles it.
    layer->configured = true;
    layer->window()->resizeFromApplyConfigure(layer->pendingSize);
    layer->window()->handleExpose(QRect(QPoint(), layer->pendingSize));
}

void LayerSurface::closed(void *data, zwlr_layer_surface_v1 *)
{
    // The compositor will not show it again, e.g. its output went away.
    static_cast<LayerSurface *>(data)->window()->window()->close();
}
