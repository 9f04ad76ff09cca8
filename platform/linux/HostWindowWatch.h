#ifndef HOSTWINDOWWATCH_H
#define HOSTWINDOWWATCH_H

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWidget;

// Closes a window shown inside another program's X window (a screen locker's)
// when that window is destroyed: Qt is not told when a foreign parent goes, and
// the window would stay open with nothing left to show it.
class HostWindowWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Watches the host for the guest, as long as the application lives; false,
    // and nothing watched, when the host does not exist.
    static bool start(QWidget *guest, unsigned long host);

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    HostWindowWatch(QWidget *guest, unsigned long host);

    QPointer<QWidget> guest;
    unsigned long host;
    bool hostGone = false;
};

#endif
