/*
 * Hands Qt's Wayland platform a new DesktopLayerShellIntegration, whatever key and parameters it
 * passes.
 */
#include "DesktopLayerShellIntegrationPlugin.h"

#include "DesktopLayerShellIntegration.h"

QtWaylandClient::QWaylandShellIntegration *DesktopLayerShellIntegrationPlugin::create(const QString &, const QStringList &)
{
    return new DesktopLayerShellIntegration;
}
