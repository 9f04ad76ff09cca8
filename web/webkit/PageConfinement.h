#ifndef PAGECONFINEMENT_H
#define PAGECONFINEMENT_H

#include <QObject>

class QWebFrame;
class QWebPage;

// Keeps a page of the programs to its own files (PageUrlRule): its requests go
// through a PageNetworkAccessManager, the engine's own checks say the same, and
// its scripts find no WebSocket, which the engine would connect by itself, past
// the manager. Lives as the page's child.
class PageConfinement : public QObject
{
    Q_OBJECT

public:
    // Before the page loads anything.
    static void apply(QWebPage *page);

private:
    explicit PageConfinement(QWebPage *page);
    void watch(QWebFrame *frame);
};

#endif
