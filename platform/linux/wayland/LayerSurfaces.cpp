#include "LayerSurfaces.h"

#include "DesktopLayerShellIntegration.h"
#include "LayerSurfaceSettings.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace {
LayerSurfaceSettings coverOutput(QWidget *window, QScreen *output)
{
    window->winId();
    window->windowHandle()->setScreen(output);
    // Anchored to all four edges alone, the surface keeps Qt's default size.
    window->setGeometry(output->geometry());
    LayerSurfaceSettings settings;
    settings.anchors = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
            | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
    // Panels do not push the surface aside, nor does it push them.
    settings.exclusiveZone = -1;
    return settings;
}

// Qt 5's Wayland windows ignore Qt::WindowTransparentForInput: the surface
// gets its empty input region here, before its first commit.
void letInputFallThrough(QWindow *window)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *compositor = static_cast<wl_compositor *>(native->nativeResourceForIntegration("compositor"));
    auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window));
    if (!compositor || !surface)
        return;
    wl_region *nothing = wl_compositor_create_region(compositor);
    wl_surface_set_input_region(surface, nothing);
    wl_region_destroy(nothing);
}
} // namespace

void LayerSurfaces::placeInBackground(QWidget *window, QScreen *output)
{
    LayerSurfaceSettings settings = coverOutput(window, output);
    // Clicks reach whatever the compositor shows beneath, e.g. a desktop's icons.
    letInputFallThrough(window->windowHandle());
    // Not the background layer: that one belongs to the wallpaper tools (swaybg
    // in sway's own configuration), and sway stacks a surface added later below
    // those already there, so the page would lie under the wallpaper.
    settings.layer = ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM;
    settings.keyboardInteractivity = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
    DesktopLayerShellIntegration::placeInLayer(window->windowHandle(), settings);
}

void LayerSurfaces::placeInOverlay(QWidget *window, QScreen *output)
{
    LayerSurfaceSettings settings = coverOutput(window, output);
    settings.layer = ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY;
    settings.keyboardInteractivity = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE;
    DesktopLayerShellIntegration::placeInLayer(window->windowHandle(), settings);
}
