#ifndef XEMBEDTRAYICON_H
#define XEMBEDTRAYICON_H

#include <functional>

class QObject;

// Where the tray is an X11 one (XEmbed), Qt's tray icon is a small window that
// Qt maps only once the tray has taken it in; a balloon shown before points at
// nothing, and Qt drops it.
class XEmbedTrayIcon
{
public:
    // Calls `shown` in the context's thread once the icon's window is shown: at
    // once where Qt made no such window (its tray is reached over D-Bus, or
    // there is none).
    static void whenShown(QObject *context, const std::function<void()> &shown);

private:
    XEmbedTrayIcon() = delete;
};

#endif
