#ifndef USERMESSAGES_H
#define USERMESSAGES_H

#include <QList>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

// The program's messages to its user, each shown where it can be seen: as a
// balloon of the tray icon once the tray shows the icon, one after the other,
// or through the desktop's notification service where there is no tray.
class UserMessages : public QObject
{
    Q_OBJECT

public:
    UserMessages(QSystemTrayIcon *trayIcon, QObject *parent);

    // Whether the messages come from the tray icon, which then also leads to
    // the settings.
    static bool throughTray();
    void show(const QString &text, QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon);

private:
    struct Message
    {
        QString text;
        QSystemTrayIcon::MessageIcon icon;
    };
    void showWaiting();
    void showNextBalloon();

    QSystemTrayIcon *trayIcon;
    QList<Message> waiting;
    // A balloon replaces the one shown before: the next waits for its time.
    QTimer balloonTime;
};

#endif
