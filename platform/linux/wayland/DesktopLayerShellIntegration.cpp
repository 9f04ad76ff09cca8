/*
 * Serves as Qt's Wayland shell integration. initialize builds an xdg-shell integration and binds
 * the compositor's layer shell if it is offered. Each new window gets a layer surface when
 * placeInLayer stored settings on it beforehand, and an xdg-shell surface otherwise. The
 * file-scope flag records whether the layer shell was bound, for layersAvailable to report; it
 * stays false when this shell never initializes.
 */
#include "DesktopLayerShellIntegration.h"

#include "LayerSurface.h"
#include "LayerSurfaceSettings.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtWaylandClient/private/qwaylanddisplay_p.h>
#include <QtWaylandClient/private/qwaylandintegration_p.h>
#include <QtWaylandClient/private/qwaylandshellintegrationfactory_p.h>
#include <QtWaylandClient/private/qwaylandwindow_p.h>

#include <QWindow>

using QtWaylandClient::QWaylandShellIntegrationFactory;

namespace {
const char layerProperty[] = "_zintello_layer_surface";
bool compositorHasLayers = false;
}

const char *DesktopLayerShellIntegration::shellChoice()
{
    return "zintello-desktop-layers;xdg-shell";
}

bool DesktopLayerShellIntegration::layersAvailable()
{
    // Qt chooses the shell when it makes the first window; asking makes it choose now.
    static_cast<QtWaylandClient::QWaylandIntegration *>(QGuiApplicationPrivate::platformIntegration())
            ->shellIntegration();
    return compositorHasLayers;
}

void DesktopLayerShellIntegration::placeInLayer(QWindow *window, const LayerSurfaceSettings &settings)
{
    // The settings are stored as a window property and read by createShellSurface when Qt builds
    // the window's shell surface, which is why this must come before the first show.
    window->setProperty(layerProperty, QVariant::fromValue(settings));
}

DesktopLayerShellIntegration::~DesktopLayerShellIntegration()
{
    if (!layerShell)
        return;
    // The shell's own destructor request came with version 3.
    if (zwlr_layer_shell_v1_get_version(layerShell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
        zwlr_layer_shell_v1_destroy(layerShell);
    else
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(layerShell));
}

bool DesktopLayerShellIntegration::initialize(QtWaylandClient::QWaylandDisplay *display)
{
    QWaylandShellIntegration::initialize(display);
    // Qt has read the choice that led here; programs started from ours (a web
    // browser) choose their own shell.
    qunsetenv("QT_WAYLAND_SHELL_INTEGRATION");
    xdgShell.reset(QWaylandShellIntegrationFactory::create(QStringLiteral("xdg-shell"), display));
    // Every window without layer settings goes through xdgShell, so initialize fails without it.
    if (!xdgShell)
        return false;
    const QString layerShellName = QString::fromLatin1(zwlr_layer_shell_v1_interface.name);
    const auto globals = display->globals();
    for (const auto &global : globals) {
        if (global.interface != layerShellName)
            continue;
        // Binds no newer version than either the generated protocol code knows or the compositor
        // offers; for example, an offer of 4 with a client of 3 binds 3.
        const int version = qMin(int(global.version), zwlr_layer_shell_v1_interface.version);
        layerShell = static_cast<zwlr_layer_shell_v1 *>(
                wl_registry_bind(global.registry, global.id, &zwlr_layer_shell_v1_interface, uint32_t(version)));
        break;
    }
    compositorHasLayers = layerShell != nullptr;
    return true;
}

QtWaylandClient::QWaylandShellSurface *DesktopLayerShellIntegration::createShellSurface(
        QtWaylandClient::QWaylandWindow *window)
{
    const QVariant settings = window->window()->property(layerProperty);
    // A window with settings still gets an xdg-shell surface when the compositor has no layer
    // shell.
    if (layerShell && settings.isValid())
        return new LayerSurface(layerShell, window, settings.value<LayerSurfaceSettings>());
    return xdgShell->createShellSurface(window);
}

void DesktopLayerShellIntegration::handleKeyboardFocusChanged(QtWaylandClient::QWaylandWindow *newFocus,
                                                              QtWaylandClient::QWaylandWindow *oldFocus)
{
    xdgShell->handleKeyboardFocusChanged(newFocus, oldFocus);
}

void *DesktopLayerShellIntegration::nativeResourceForWindow(const QByteArray &resource, QWindow *window)
{
    return xdgShell->nativeResourceForWindow(resource, window);
}
