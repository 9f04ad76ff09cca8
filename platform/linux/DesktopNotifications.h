#ifndef DESKTOPNOTIFICATIONS_H
#define DESKTOPNOTIFICATIONS_H

class QString;

// The desktop's notification service (org.freedesktop.Notifications on the
// session bus): where a desktop has no tray (GNOME's default), the only place
// where a program in the background can tell its user something.
class DesktopNotifications
{
public:
    // Hands the message to the service, where the session has one.
    static void show(const QString &title, const QString &text, bool warning);

private:
    DesktopNotifications() = delete;
};

#endif
