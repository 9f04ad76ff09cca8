#include "PageConfinement.h"

#include "PageNetworkAccessManager.h"

#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

namespace {
// Workers too: their scripts have WebSockets of their own.
const QString socketsRemoved = QStringLiteral("delete window.WebSocket; delete window.Worker; delete window.SharedWorker;");
}

void PageConfinement::apply(QWebPage *page)
{
    new PageConfinement(page);
}

PageConfinement::PageConfinement(QWebPage *page)
    : QObject(page)
{
    page->setNetworkAccessManager(new PageNetworkAccessManager(page));
    QWebSettings *settings = page->settings();
    settings->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    // Host names looked up ahead of a link go out without a request.
    settings->setAttribute(QWebSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebSettings::PluginsEnabled, false);
    settings->setAttribute(QWebSettings::JavaEnabled, false);
    // The media player fetches its sources itself.
    settings->setAttribute(QWebSettings::MediaEnabled, false);
    watch(page->mainFrame());
    connect(page, &QWebPage::frameCreated, this, &PageConfinement::watch);
}

void PageConfinement::watch(QWebFrame *frame)
{
    // Each new window object, before any script of the frame's page runs, and
    // at once when another frame's script first reaches it.
    connect(frame, &QWebFrame::javaScriptWindowObjectCleared, this,
            [frame] { frame->evaluateJavaScript(socketsRemoved); });
}
