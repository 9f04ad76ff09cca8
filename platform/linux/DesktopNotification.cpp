/*
 * Sends one desktop notification as a D-Bus Notify call on the session bus, without waiting for
 * the answer.
 */
#include "DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

void DesktopNotification::show(const QString &summary, const QString &body)
{
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The desktop entry lets the desktop show the program's name and icon with it.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("zintello")}};
    // Notify's arguments in order: app name, 0 so no earlier notification is replaced, icon name,
    // summary, body, no actions, hints, and -1 letting the server choose the timeout.
    notify << QStringLiteral("ZINTELLO") << 0u << QStringLiteral("zintello") << summary << body << QStringList()
           << hints << -1;
    QDBusConnection::sessionBus().call(notify, QDBus::NoBlock);
}
