/*
 * Collects messages and shows them later from the event loop: with a tray, as balloons one at a
 * time, each given ten seconds by a single-shot timer whose timeout shows the next; without one,
 * all at once as desktop notifications.
 */
#include "UserMessages.h"

#include "DesktopIntegration.h"

namespace {
const QString title = QStringLiteral("ZINTELLO");
const int balloonMs = 10000;
}

UserMessages::UserMessages(QSystemTrayIcon *trayIcon, QObject *parent)
    : QObject(parent)
    , trayIcon(trayIcon)
{
    balloonTime.setSingleShot(true);
    balloonTime.setInterval(balloonMs);
    connect(&balloonTime, &QTimer::timeout, this, &UserMessages::showWaiting);
}

bool UserMessages::throughTray()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void UserMessages::show(const QString &text, QSystemTrayIcon::MessageIcon icon)
{
    waiting.append({text, icon});
    // Messages come from the start on, before the tray icon is made visible.
    QMetaObject::invokeMethod(this, &UserMessages::showWaiting, Qt::QueuedConnection);
}

void UserMessages::showWaiting()
{
    // While a balloon's time runs, returning loses nothing: the timer's timeout calls this again.
    if (waiting.isEmpty() || balloonTime.isActive())
        return;
    if (throughTray()) {
        // Several calls may each register a callback; showNextBalloon rechecks the timer, so only
        // one balloon starts.
        DesktopIntegration::whenTrayIconShown(this, [this] { showNextBalloon(); });
        return;
    }
    // The notification service shows or keeps them itself.
    for (const Message &message : qAsConst(waiting))
        DesktopIntegration::showNotification(title, message.text);
    waiting.clear();
}

void UserMessages::showNextBalloon()
{
    if (waiting.isEmpty() || balloonTime.isActive())
        return;
    const Message message = waiting.takeFirst();
    trayIcon->showMessage(title, message.text, message.icon, balloonMs);
    balloonTime.start();
}
