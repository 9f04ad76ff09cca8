#include "HostWindowWatch.h"

#include <QCoreApplication>
#include <QWidget>
#include <QX11Info>

#include <xcb/xcb.h>

bool HostWindowWatch::start(QWidget *guest, unsigned long host)
{
    xcb_connection_t *connection = QX11Info::connection();
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(host)), nullptr);
    if (!attributes)
        return false;
    // Each client has its own event mask on a window: the host's program keeps
    // its own, and this connection keeps what it already selected there.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    free(attributes);
    // Checked: a host destroyed since the question above is as absent.
    xcb_generic_error_t *error = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, xcb_window_t(host), XCB_CW_EVENT_MASK, &mask));
    if (error) {
        free(error);
        return false;
    }
    new HostWindowWatch(guest, host);
    return true;
}

HostWindowWatch::HostWindowWatch(QWidget *guest, unsigned long host)
    : QObject(QCoreApplication::instance())
    , guest(guest)
    , host(host)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool HostWindowWatch::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<xcb_generic_event_t *>(message);
    if (event->response_type == 0) {
        // The server destroyed the guest's windows with the host: what Qt still
        // asks of them while it closes the guest fails, and is no news.
        const uint8_t code = static_cast<const xcb_generic_error_t *>(message)->error_code;
        return hostGone && (code == XCB_WINDOW || code == XCB_DRAWABLE);
    }
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY
        || static_cast<const xcb_destroy_notify_event_t *>(message)->window != host || hostGone)
        return false;
    hostGone = true;
    if (guest)
        guest->close();
    return false;
}
