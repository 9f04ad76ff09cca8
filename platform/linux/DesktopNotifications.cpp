#include "DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

void DesktopNotifications::show(const QString &title, const QString &text, bool warning)
{
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(service))
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Notifications"),
                                                         service, QStringLiteral("Notify"));
    // The desktop entry lets the shell show the program's name and icon.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("zintello")}};
    notify << QStringLiteral("ZINTELLO") << 0u
           << (warning ? QStringLiteral("dialog-warning") : QStringLiteral("zintello"))
           << title << text << QStringList() << hints << -1;
    // The reply, the message's number, is of no use: nothing waits for it.
    bus.send(notify);
}
