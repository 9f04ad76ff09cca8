#ifndef LAYERSURFACE_H
#define LAYERSURFACE_H

#include <QtWaylandClient/private/qwaylandshellsurface_p.h>

#include <QSize>

struct LayerSurfaceSettings;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;

// The role of a window's surface in the compositor's layer shell. The
// compositor chooses the size (the output's, for a surface anchored to all
// its edges) and tells it before the first buffer may be attached.
class LayerSurface : public QtWaylandClient::QWaylandShellSurface
{
public:
    LayerSurface(zwlr_layer_shell_v1 *shell, QtWaylandClient::QWaylandWindow *window,
                 const LayerSurfaceSettings &settings);
    ~LayerSurface() override;

    bool isExposed() const override { return configured; }
    void applyConfigure() override;

private:
    static const zwlr_layer_surface_v1_listener listener;
    static void configure(void *data, zwlr_layer_surface_v1 *surface, uint32_t serial,
                          uint32_t width, uint32_t height);
    static void closed(void *data, zwlr_layer_surface_v1 *surface);

    zwlr_layer_surface_v1 *surface;
    QSize pendingSize;
    bool configured = false;
};

#endif
