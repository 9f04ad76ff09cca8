#ifndef DESKTOPLAYERSHELLINTEGRATION_H
#define DESKTOPLAYERSHELLINTEGRATION_H

#include <QtWaylandClient/private/qwaylandshellintegration_p.h>

#include <QScopedPointer>

class QWindow;
struct LayerSurfaceSettings;
struct zwlr_layer_shell_v1;

// The Wayland shell of the programs' windows. Qt 5 gives every window of a
// process the same shell, and a layer shell for all would turn the settings
// window, menus and dialogs into layer surfaces too: this one puts the windows
// given layer settings into the compositor's layers and hands every other
// window to xdg-shell.
class DesktopLayerShellIntegration : public QtWaylandClient::QWaylandShellIntegration
{
public:
    // The key under which Qt finds this shell; xdg-shell is the fallback for
    // other Qt programs that inherit the choice through the environment.
    static const char *shellChoice();

    // Whether the compositor offers the layer shell and this shell serves the
    // process (the user may have chosen another). Only for Qt's Wayland platform.
    static bool layersAvailable();
    // Must happen before the window is first shown.
    static void placeInLayer(QWindow *window, const LayerSurfaceSettings &settings);

    ~DesktopLayerShellIntegration() override;

    bool initialize(QtWaylandClient::QWaylandDisplay *display) override;
    QtWaylandClient::QWaylandShellSurface *createShellSurface(QtWaylandClient::QWaylandWindow *window) override;
    void handleKeyboardFocusChanged(QtWaylandClient::QWaylandWindow *newFocus,
                                    QtWaylandClient::QWaylandWindow *oldFocus) override;
    void *nativeResourceForWindow(const QByteArray &resource, QWindow *window) override;

private:
    QScopedPointer<QtWaylandClient::QWaylandShellIntegration> xdgShell;
    // Null where the compositor has no layers (weston, GNOME).
    zwlr_layer_shell_v1 *layerShell = nullptr;
};

#endif
