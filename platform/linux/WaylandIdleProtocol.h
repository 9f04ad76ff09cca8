#ifndef WAYLANDIDLEPROTOCOL_H
#define WAYLANDIDLEPROTOCOL_H

#include <QStringList>

// Which of the idle protocols that compositors offer Wayland clients to use,
// from the interfaces the compositor announces.
class WaylandIdleProtocol
{
public:
    enum Choice { None, ExtIdleNotify, KwinIdle };

    static Choice chosenAmong(const QStringList &offeredInterfaces);

private:
    WaylandIdleProtocol() = delete;
};

#endif
