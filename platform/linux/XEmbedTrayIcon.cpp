/*
 * Finds Qt's tray icon window by its widget name and delays a callback until that window is
 * exposed, using a one-shot event filter parented to the window.
 */
#include "XEmbedTrayIcon.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

QWindow *trayIconWindow()
{
    // The name Qt gives the icon's widget.
    const QList<QWidget *> widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys"))
            return widget->windowHandle();
    }
    return nullptr;
}

// Waits for the icon's window to be shown, then lets go of itself.
class ExposeWatch : public QObject
{
public:
    ExposeWatch(QWindow *window, QObject *context, const std::function<void()> &shown)
        : QObject(window), context(context), shown(shown)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            // QPointer turns null when the context is destroyed, and the callback is then dropped.
            if (context)
                QTimer::singleShot(0, context, shown);
            // Because it is parented to the window, the watch also goes away with the window if no
            // expose arrives.
            deleteLater();
        }
        // Returning false lets the window still handle its expose.
        return false;
    }

private:
    QPointer<QObject> context;
    std::function<void()> shown;
};

} // namespace

void XEmbedTrayIcon::whenShown(QObject *context, const std::function<void()> &shown)
{
    QWindow *window = trayIconWindow();
    if (!window || window->isExposed())
        QTimer::singleShot(0, context, shown);
    else
        new ExposeWatch(window, context, shown);
}
