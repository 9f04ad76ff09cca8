#ifndef LAYERSURFACESETTINGS_H
#define LAYERSURFACESETTINGS_H

#include <QMetaType>

#include <cstdint>

// What a window asks of the compositor's layer shell, in the protocol's values;
// sent once, when the window is first shown.
struct LayerSurfaceSettings
{
    uint32_t layer = 0;
    uint32_t anchors = 0;
    int32_t exclusiveZone = 0;
    uint32_t keyboardInteractivity = 0;
};

Q_DECLARE_METATYPE(LayerSurfaceSettings)

#endif
