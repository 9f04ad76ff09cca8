#ifndef DESKTOPNOTIFICATION_H
#define DESKTOPNOTIFICATION_H

class QString;

// A message in the desktop's notification list (org.freedesktop.Notifications),
// which every desktop shows, also those without a tray.
class DesktopNotification
{
public:
    // Sent without waiting for the desktop's answer; lost where no desktop listens.
    static void show(const QString &summary, const QString &body);

private:
    DesktopNotification() = delete;
};

#endif
