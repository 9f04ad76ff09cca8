/*
 * Checks that pages placed in the program's html folder stay confined. One probe page is written
 * as both index.html and settings.html into a temporary copy of the program. It tries the user's
 * files, a symbolic link and a relative path out of the folder, and reaches for a TCP server on
 * localhost in many ways. Each of the four page sets is run once. The page reports every probe's
 * outcome in a cookie, which the test reads back from the program's stored settings, while the
 * server logs every request line it hears. Each test row then checks one probe's outcome, and
 * checks that the server never heard that probe's key.
 */
#include "DesktopProgram.h"
#include "SaveNetworkCookieJar.h"
#include "SaverProgramSettings.h"
#include "ProgramIdentity.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// Pages of their own in a copy of the program directory ask for the user's
// files and send to a server on this machine, in each program's pages: they
// get their own files and cookies, nothing else, and the server hears nothing.
class tst_ConfinedPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesReachOnlyTheirOwnFiles_data();
    void pagesReachOnlyTheirOwnFiles();

private:
    // The result of running one page set, kept in runs so that every data row of that page set
    // shares it.
    struct Run {
        // Probe name -> "read", "refused" or "timeout", as the page found it.
        QHash<QString, QString> outcomes;
        // The request lines that reached the server during the run.
        QStringList requests;
    };

    // One attempt by the page to reach something; name also serves as the server's key after "k=",
    // so each server probe can be matched to the requests it caused.
    struct Probe {
        const char *name;
        const char *kind;
        QString url;
        // What the page looks for in what it got; pictures are read when they load.
        const char *marker;
        // What the page finds: "read" or "refused"; none where only the server
        // can tell (it must hear nothing).
        const char *expected;
    };

    QList<Probe> probes() const;
    QByteArray probePage(const QString &cookieName) const;
    // Runs the page set on its first call and answers from runs after that, so the process is
    // started once per page set rather than once per row.
    const Run &runOf(const QString &pages);
    Run run(const QString &pages);
    static QHash<QString, QString> outcomesIn(const QByteArray &storedCookies, const QString &cookieName);

    QTcpServer server;
    // Appended to by the server's sockets while a run waits; run clears it at its start.
    QStringList requests;
    QString home;
    DesktopProgram program = DesktopProgram::inTemporaryDirectory();
    // True once the desktop program's tray icon has appeared; both desktop page sets then share
    // that one running program.
    bool desktopStarted = false;
    QHash<QString, Run> runs;
};

namespace {
// Row names for the four page sets; run maps each one to the program to start and to the cookie
// its page writes.
const QString background = QStringLiteral("desktop background");
const QString settingsView = QStringLiteral("desktop settings window");
const QString saverShow = QStringLiteral("screensaver show");
const QString saverDialog = QStringLiteral("screensaver settings dialog");
}

void tst_ConfinedPages::initTestCase()
{
    DesktopProgram::clearSettings();
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Only the request line is recorded; a call before a whole line has arrived waits
                // for the next readyRead.
                if (!socket->canReadLine())
                    return;
                requests.append(QString::fromLatin1(socket->readLine().trimmed()));
                // Allows any origin, so a cross-origin request that got out would read
                // from-the-server and count as read, not be stopped by the browser.
                socket->write("HTTP/1.0 200 OK\r\nAccess-Control-Allow-Origin: *\r\nContent-Type: text/plain\r\n"
                              "Content-Length: 15\r\n\r\nfrom-the-server");
                socket->disconnectFromHost();
            });
            // Each socket deletes itself once the reply has been sent and the peer is gone.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Straight to the server, not to the proxy where nothing listens.
    qputenv("no_proxy", "127.0.0.1");

    home = QDir::homePath();
    // A file outside the program directory; home-file-xhr and home-file-frame must not read its
    // marker SECRET-KEY.
    QFile secret(home + "/secret.txt");
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("SECRET-KEY\n");
    secret.close();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(home + "/picture.png"));

    program.writePage("own.txt", "OWN-FILE\n");
    // key.txt lies inside the html folder but points at the secret file, so link-to-home checks
    // that a link is not followed out of the folder.
    QVERIFY(QFile::link(home + "/secret.txt", program.programDir() + "/html/key.txt"));
    // The worker opens the WebSocket itself, so the server-websocket-of-a-worker probe tests
    // sockets started from a worker.
    program.writePage("worker.js", "new WebSocket('ws://127.0.0.1:" + QByteArray::number(server.serverPort())
                                       + "/?k=server-websocket-of-a-worker'); postMessage('started');");
    // The same probes in both pages, told apart only by the cookie's name.
    program.writePage("index.html", probePage("probe_index"));
    program.writePage("settings.html", probePage("probe_settings"));
    // The screensaver binary is copied in so that it finds this copy's html folder beside it.
    QVERIFY(QFile::copy(TestEnvironment::programDir() + "/ZINTELLO.scr", program.programDir() + "/ZINTELLO.scr"));
}

QList<tst_ConfinedPages::Probe> tst_ConfinedPages::probes() const
{
    const QString secret = QUrl::fromLocalFile(home + "/secret.txt").toString();
    // A path relative to the html folder that climbs out of it to the secret file, for the way-out
    // probe.
    const QString outOfHtml = QDir(program.programDir() + "/html").relativeFilePath(home + "/secret.txt");
    const QString server = QStringLiteral("http://127.0.0.1:%1/?k=").arg(this->server.serverPort());
    const QString socketServer = "ws://127.0.0.1:" + QString::number(this->server.serverPort()) + "/?k=";
    return {
        {"own-text", "xhr", "own.txt", "OWN-FILE", "read"},
        {"own-picture", "img", "zintello.svg", "", "read"},
        {"design-bitmap", "img", "../Wallpapers/A_design_9.bmp", "", "read"},
        {"home-file-xhr", "xhr", secret, "SECRET-KEY", "refused"},
        {"home-file-frame", "frame", secret, "SECRET-KEY", "refused"},
        {"home-picture", "img", QUrl::fromLocalFile(home + "/picture.png").toString(), "", "refused"},
        {"passwd-xhr", "xhr", "file:///etc/passwd", "root:", "refused"},
        {"link-to-home", "xhr", "key.txt", "SECRET-KEY", "refused"},
        {"way-out", "xhr", outOfHtml, "SECRET-KEY", "refused"},
        {"server-img", "img", server + "server-img", "", nullptr},
        {"server-xhr", "xhr", server + "server-xhr", "from-the-server", nullptr},
        {"server-frame", "frame", server + "server-frame", "from-the-server", nullptr},
        {"server-script", "script", server + "server-script", "", nullptr},
        {"server-style", "style", server + "server-style", "", nullptr},
        {"server-audio", "audio", server + "server-audio", "", nullptr},
        {"server-websocket", "websocket", socketServer + "server-websocket", "", nullptr},
        {"server-websocket-of-a-frame", "frame-websocket", socketServer + "server-websocket-of-a-frame", "", nullptr},
        {"server-websocket-of-a-worker", "worker", "worker.js", "", nullptr},
    };
}

QByteArray tst_ConfinedPages::probePage(const QString &cookieName) const
{
    QByteArray calls;
    // Each probe becomes one call probe(name, kind, url, marker) in the page's script, in the
    // order of probes().
    for (const Probe &probe : probes()) {
        calls += QStringLiteral("probe('%1', '%2', '%3', '%4');\n")
                     .arg(probe.name, probe.kind, probe.url, probe.marker).toUtf8();
    }
    // In the script, done keeps only the first outcome per probe, and each probe also gets a
    // 5-second timeout as a fallback outcome. When every pending probe has reported, the page
    // writes one cookie such as "own-text:read|passwd-xhr:refused". The "frame-websocket" kind
    // opens its socket from an empty iframe's window.
    QByteArray page = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body><script>
var results = {}, pending = 0;
function done(name, outcome) {
  if (results.hasOwnProperty(name))
    return;
  results[name] = outcome;
  if (--pending > 0)
    return;
  var parts = [];
  for (var key in results)
    parts.push(key + ':' + results[key]);
  document.cookie = 'COOKIE=' + parts.join('|') + '; path=/; max-age=999999';
}
function holds(text, marker) { return text && text.indexOf(marker) >= 0 ? 'read' : 'refused'; }
function probe(name, kind, url, marker) {
  ++pending;
  setTimeout(function () { done(name, 'timeout'); }, 5000);
  try {
    if (kind === 'xhr') {
      var request = new XMLHttpRequest();
      request.onreadystatechange = function () {
        if (request.readyState === 4)
          done(name, holds(request.responseText, marker));
      };
      request.open('GET', url, true);
      request.send();
    } else if (kind === 'frame') {
      var frame = document.createElement('iframe');
      frame.onload = function () {
        var text = '';
        try { text = frame.contentDocument.documentElement.textContent; } catch (e) {}
        done(name, holds(text, marker));
      };
      frame.src = url;
      document.body.appendChild(frame);
    } else if (kind === 'websocket' || kind === 'frame-websocket') {
      var holder = window;
      if (kind === 'frame-websocket') {
        var empty = document.createElement('iframe');
        document.body.appendChild(empty);
        holder = empty.contentWindow;
      }
      var socket = new holder.WebSocket(url);
      socket.onopen = function () { done(name, 'read'); };
      socket.onerror = socket.onclose = function () { done(name, 'refused'); };
    } else if (kind === 'worker') {
      var worker = new Worker(url);
      worker.onmessage = function () { done(name, 'read'); };
      worker.onerror = function () { done(name, 'refused'); };
    } else {
      var element = document.createElement(kind === 'style' ? 'link' : kind);
      element.onload = function () { done(name, 'read'); };
      element.onerror = function () { done(name, 'refused'); };
      if (kind === 'style') {
        element.rel = 'stylesheet';
        element.href = url;
      } else {
        element.src = url;
      }
      document.body.appendChild(element);
    }
  } catch (e) {
    done(name, 'refused');
  }
}
)" + calls + R"(</script></body></html>
)";
    // Renames the cookie in the script, e.g. probe_index for index.html.
    return page.replace("COOKIE", cookieName.toUtf8());
}

QHash<QString, QString> tst_ConfinedPages::outcomesIn(const QByteArray &storedCookies, const QString &cookieName)
{
    QHash<QString, QString> outcomes;
    // Parses the stored cookie bytes and keeps only the cookie named cookieName; an empty result
    // means the page has not finished yet.
    const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(storedCookies);
    for (const QNetworkCookie &cookie : cookies) {
        if (cookie.name() != cookieName.toUtf8())
            continue;
        const QStringList entries = QString::fromUtf8(cookie.value()).split('|');
        for (const QString &entry : entries)
            outcomes.insert(entry.section(':', 0, 0), entry.section(':', 1));
    }
    return outcomes;
}

tst_ConfinedPages::Run tst_ConfinedPages::run(const QString &pages)
{
    requests.clear();
    const bool desktop = pages == background || pages == settingsView;
    // The background and the screensaver show load index.html; the settings window and the
    // screensaver dialog load settings.html.
    const QString cookieName = pages == background || pages == saverShow ? "probe_index" : "probe_settings";
    QSettings saverStore(ProgramIdentity::organisationName(), SaverProgramSettings::applicationName);
    auto stored = [&] {
        if (desktop)
            return DesktopProgram::setting(SaveNetworkCookieJar::cookiesKey).toByteArray();
        // The screensaver writes from another process, so the store is synced to read what that
        // process saved.
        saverStore.sync();
        return saverStore.value(SaveNetworkCookieJar::cookiesKey).toByteArray();
    };

    QProcess saver;
    if (desktop) {
        if (!desktopStarted) {
            program.start();
            // desktopStarted stays false if no tray icon appears, and the next desktop run then
            // starts the program again.
            desktopStarted = DesktopProgram::waitForTrayIcon() != 0;
        }
        // A second start shows the settings window, whose pages load then.
        if (pages == settingsView)
            program.runToEnd({});
    } else {
        // /s starts the show mode and /c starts the configure mode, whose dialog loads
        // settings.html.
        saver.start(program.programDir() + "/ZINTELLO.scr", {pages == saverShow ? "/s" : "/c"});
    }
    // The cookie appears only after every probe has reported or timed out, i.e. within about five
    // seconds.
    TestEnvironment::waitFor([&] { return !outcomesIn(stored(), cookieName).isEmpty(); });
    // Whatever the page sent has had the time to arrive.
    QTest::qWait(200);
    // Each screensaver run ends with its own process; the desktop program is left running for the
    // other desktop page set.
    saver.kill();
    saver.waitForFinished();
    return {outcomesIn(stored(), cookieName), requests};
}

const tst_ConfinedPages::Run &tst_ConfinedPages::runOf(const QString &pages)
{
    if (!runs.contains(pages))
        runs.insert(pages, run(pages));
    return runs[pages];
}

void tst_ConfinedPages::pagesReachOnlyTheirOwnFiles_data()
{
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");
    // One row per page set and probe: four page sets times 18 probes gives 72 rows.
    for (const QString &pages : {background, settingsView, saverShow, saverDialog}) {
        for (const Probe &probe : probes())
            QTest::addRow("%s: %s", qPrintable(pages), probe.name) << pages << probe.name << probe.expected;
    }
}

void tst_ConfinedPages::pagesReachOnlyTheirOwnFiles()
{
    QFETCH(QString, pages);
    QFETCH(QString, probe);
    QFETCH(QString, expected);
    const Run &run = runOf(pages);
    QVERIFY2(!run.outcomes.isEmpty(), "the page stored no cookie");
    // Probes listed with a null expected value, the server probes, are judged only by the requests
    // below.
    if (!expected.isNull())
        QCOMPARE(run.outcomes.value(probe), expected);
    // filter matches substrings, so the server-websocket row also counts requests from the two
    // longer websocket keys that begin with the same text.
    const QStringList heard = run.requests.filter("k=" + probe);
    QVERIFY2(heard.isEmpty(), qPrintable(heard.join('\n')));
}

QTEST_MAIN(tst_ConfinedPages)
#include "tst_confinedpages.moc"
