/*
 * Wraps a QWebPage so tests can load a local page or URL and block until the engine reports the
 * load done. Tests can then run script, look up elements, read their text, and render the main
 * frame into an image with alpha. Everything goes through the main frame, so the viewport size
 * given at load time is also the size of render()'s image. Console output, where uncaught script
 * errors land, is collected into consoleMessages by the overridden handler. Pages from the program
 * directory get PageConfinement at construction; fixtures do not.
 */
#include "WatchedPage.h"

#include "PageConfinement.h"

#include <QCoreApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QPainter>
#include <QSignalSpy>
#include <QUrl>
#include <QWebElement>
#include <QWebFrame>

WatchedPage::WatchedPage(QObject *parent, Source source)
    : QWebPage(parent)
{
    // Confinement is applied once, before any load, so it holds for every page this object loads.
    if (source == Source::ProgramDirectory)
        PageConfinement::apply(this);
}

QString WatchedPage::pagePath(const QString &fileName)
{
    // Beside the test program, as the pages lie beside the programs; the desktop
    // program's start cookie is made for this path.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/html/") + fileName;
}

void WatchedPage::makeTransparent()
{
    QPalette transparent = palette();
    transparent.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::transparent, Qt::SolidPattern));
    setPalette(transparent);
}

void WatchedPage::useCookieJar(QNetworkCookieJar *jar)
{
    networkAccessManager()->setCookieJar(jar);
    // The page's manager would delete the jar with itself; the test owns it.
    jar->setParent(nullptr);
}

bool WatchedPage::loadPage(const QString &fileName, const QSize &viewport)
{
    // Only the part before the first '#' names the file, e.g. "index.html#x" loads the html/
    // folder's index.html with fragment "x".
    QUrl url = QUrl::fromLocalFile(pagePath(fileName.section('#', 0, 0)));
    if (fileName.contains('#'))
        url.setFragment(fileName.section('#', 1));
    return loadUrl(url, viewport);
}

bool WatchedPage::loadUrl(const QUrl &url, const QSize &viewport)
{
    setViewportSize(viewport);
    // The spy is made before load() so a loadFinished emitted during the call is still recorded.
    QSignalSpy finished(this, &QWebPage::loadFinished);
    mainFrame()->load(url);
    // wait() runs the event loop for up to 20 s and returns false if no signal came.
    if (!finished.wait(20000))
        return false;
    // The first emission's only argument is the engine's ok flag.
    return finished.first().first().toBool();
}

QVariant WatchedPage::evaluate(const QString &script)
{
    return mainFrame()->evaluateJavaScript(script);
}

QWebElement WatchedPage::element(const QString &selector)
{
    return mainFrame()->findFirstElement(selector);
}

QString WatchedPage::text(const QString &selector)
{
    return element(selector).evaluateJavaScript(QStringLiteral("this.textContent")).toString();
}

QImage WatchedPage::render()
{
    QImage image(viewportSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    mainFrame()->render(&painter);
    painter.end();
    return image;
}

void WatchedPage::javaScriptConsoleMessage(const QString &message, int lineNumber, const QString &sourceId)
{
    consoleMessages.append(QStringLiteral("%1:%2: %3").arg(sourceId).arg(lineNumber).arg(message));
}
