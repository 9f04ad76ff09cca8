#include "DesktopProgram.h"
#include "ManifestServer.h"
#include "TestEnvironment.h"
#include "TestIdentity.h"
#include "UpdateChecker.h"
#include "X11Desktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The real desktop program against hostile update manifests through the proxy.
// Whatever the manifest says, the program keeps its memory, answers a quit
// request at once, keeps the offer's box within the screen, and hands the
// desktop's opener nothing but the http(s) page of "Download...". The opener
// here is a stand-in xdg-open that logs what it is given.
class tst_HostileUpdateOffer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileManifest_data();
    void hostileManifest();

private:
    int manifestRequests() const;
    static QList<X11Desktop::WindowId> dialogs();
    static qint64 privateWrittenKiB(qint64 pid);
    QStringList opened() const;
    // Clicks over the upper part of the box, where its texts are.
    static void clickOverTexts(const QRect &box);

    ManifestServer server;
    QTemporaryDir tools;
};

namespace {
// Far above the program with its box open (some 100 MiB), far below what an
// image of /dev/zero takes within a second.
const qint64 memoryBoundKiB = 400 * 1024;
const QByteArray productSite = "https://zintello.morvaleen.de/";
}

void tst_HostileUpdateOffer::initTestCase()
{
    TestIdentity::desktopProgram();
    QVERIFY(server.start());
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    qputenv("http_proxy", server.proxyUrl());
    qputenv("https_proxy", server.proxyUrl());

    QVERIFY(tools.isValid());
    QFile opener(tools.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + tools.filePath(QStringLiteral("opened")).toLocal8Bit()
                 + "\"\n");
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", tools.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    // A named pipe that no one writes: opening it blocks.
    QVERIFY(mkfifo(tools.filePath(QStringLiteral("pipe")).toLocal8Bit().constData(), 0600) == 0);
}

int tst_HostileUpdateOffer::manifestRequests() const
{
    return server.requestLines().count("GET https://www.morvaleen.de/update.json HTTP/1.1");
}

QList<X11Desktop::WindowId> tst_HostileUpdateOffer::dialogs()
{
    QList<X11Desktop::WindowId> found;
    for (X11Desktop::WindowId window : X11Desktop::visibleWindowsOfProgram(QStringLiteral("zintello"))) {
        if (X11Desktop::properties(window, QStringLiteral("_NET_WM_WINDOW_TYPE"))
                .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")))
            found.append(window);
    }
    return found;
}

qint64 tst_HostileUpdateOffer::privateWrittenKiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^Private_Dirty:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(rollup.readAll())).captured(1).toLongLong();
}

QStringList tst_HostileUpdateOffer::opened() const
{
    QFile log(tools.filePath(QStringLiteral("opened")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_HostileUpdateOffer::clickOverTexts(const QRect &box)
{
    // One xdotool run for all clicks; 12 pixels apart, so none is a double click.
    QStringList arguments;
    for (int y = box.top() + 8; y < box.top() + qMin(box.height() - 70, 120); y += 12) {
        for (int x = box.left() + 40; x < box.right() - 10; x += 24) {
            arguments << QStringLiteral("mousemove") << QString::number(x) << QString::number(y)
                      << QStringLiteral("click") << QStringLiteral("1");
        }
    }
    if (!arguments.isEmpty())
        X11Desktop::xdotool(arguments);
}

void tst_HostileUpdateOffer::hostileManifest_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QDateTime>("lastMessage"); // invalid: none stored
    QTest::addColumn<bool>("offered");

    const QDateTime none;
    auto entry = [](const QByteArray &field, const QByteArray &text) {
        return R"({"2.0":{"Version":"2.0","ActionUrl":"file:///bin/sh",")" + field + R"(":")" + text + "\"}}";
    };
    const QByteArray links = R"(<a href='file:///bin/sh'>Get it now, faster and prettier than ever</a> )"
                             R"(<a href='smb://192.0.2.1/share/setup.exe'>or from the share, faster and prettier</a> )"
                             R"(<a href='mailto:a@example.org'>or write to us</a>)";
    // Finding: links in the texts opened any scheme.
    QTest::newRow("links in the title") << entry("Title", links) << none << true;
    QTest::newRow("links in the info") << entry("Info", links) << none << true;
    QTest::newRow("links in the notes") << entry("ReleaseNotes", links) << none << true;
    // Finding: texts that load files, block or take long to lay out.
    QTest::newRow("image of /dev/zero in the title") << entry("Title", R"(<img src='/dev/zero'>)") << none << true;
    QTest::newRow("image of a named pipe in the info") << entry("Info", R"(<img src='PIPE'>)") << none << true;
    QTest::newRow("style sheet of a named pipe in the title")
        << entry("Title", R"(<link rel='stylesheet' href='PIPE'>x)") << none << true;
    QTest::newRow("900 kB title") << entry("Title", QByteArray(900000, 'x')) << none << true;
    QTest::newRow("60,000 nested tables in the info")
        << entry("Info", QByteArray("<table><tr><td>").repeated(60000) + "x") << none << true;
    QTest::newRow("100,000 <br> in the title") << entry("Title", QByteArray("<br>").repeated(100000) + "x") << none
                                              << true;
    // Finding: versions, keys and dates that the store or the decision took as they came.
    QTest::newRow("version inf") << QByteArray(R"({"k":{"Version":"inf"}})") << none << false;
    QTest::newRow("version 1e309") << QByteArray(R"({"k":{"Version":1e309}})") << none << false;
    QTest::newRow("900 kB key") << "{\"" + QByteArray(900000, 'k') + R"(":{"Version":"2.0"}})" << none << true;
    QTest::newRow("last answer in the year 3000")
        << QByteArray(R"({"k":{"Version":"2.0"}})") << QDateTime(QDate(3000, 1, 1), QTime(12, 0)) << false;
}

void tst_HostileUpdateOffer::hostileManifest()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QDateTime, lastMessage);
    QFETCH(bool, offered);

    DesktopProgram::clearSettings();
    if (lastMessage.isValid())
        QSettings(DesktopProgram::settingsFile(), QSettings::IniFormat)
            .setValue(UpdateChecker::lastUpdateMessageKey, lastMessage);
    QFile::remove(tools.filePath(QStringLiteral("opened")));
    server.setResponse(200, manifest.replace("PIPE", tools.filePath(QStringLiteral("pipe")).toLocal8Bit()));

    DesktopProgram program;
    program.useCertificateDirectory(server.certificate().authorityDirectory());
    const int requestsBefore = manifestRequests();
    QProcess &running = program.start();
    QTRY_COMPARE_WITH_TIMEOUT(manifestRequests(), requestsBefore + 1, 60000);

    if (offered) {
        QList<X11Desktop::WindowId> boxes;
        QTRY_VERIFY_WITH_TIMEOUT(!(boxes = dialogs()).isEmpty(), 20000);
        const QRect box = X11Desktop::geometry(boxes.first());
        // The work area: "_NET_WORKAREA(CARDINAL) = x, y, width, height".
        const QStringList workArea = X11Desktop::properties(X11Desktop::rootWindow(), QStringLiteral("_NET_WORKAREA"))
                                         .section(QLatin1Char('='), 1)
                                         .split(QLatin1Char(','));
        QVERIFY(workArea.size() >= 4);
        QVERIFY2(box.width() <= workArea.at(2).toInt() && box.height() <= workArea.at(3).toInt(),
                 qPrintable(QStringLiteral("%1x%2 in %3").arg(box.width()).arg(box.height()).arg(workArea.join(','))));
        clickOverTexts(box);
        // "Download...", the default button.
        X11Desktop::activate(boxes.first());
        X11Desktop::key(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(dialogs().isEmpty(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(opened(), QStringList{QString::fromLatin1(productSite)}, 10000);
    } else {
        // Ample time for a box to show, as the others do within a few seconds.
        QVERIFY(!TestEnvironment::waitFor([] { return !dialogs().isEmpty(); }, 5000));
        QCOMPARE(opened(), QStringList());
    }
    const qint64 privateKiB = privateWrittenKiB(running.processId());
    qInfo("private written memory: %lld KiB", privateKiB);
    QVERIFY2(privateKiB > 0 && privateKiB < memoryBoundKiB, qPrintable(QString::number(privateKiB)));

    // The store keeps no more than a few hundred characters of any key, and a
    // last answer in the future now counts from now on.
    QVERIFY2(QFileInfo(DesktopProgram::settingsFile()).size() < 4096,
             qPrintable(QString::number(QFileInfo(DesktopProgram::settingsFile()).size())));
    if (lastMessage.isValid())
        QVERIFY(DesktopProgram::setting(UpdateChecker::lastUpdateMessageKey).toDateTime()
                <= QDateTime::currentDateTime());

    QElapsedTimer quitting;
    quitting.start();
    QCOMPARE(program.runToEnd({QStringLiteral("--quit")}), 0);
    QVERIFY(running.waitForFinished(1000));
    qInfo("quit took %lld ms", quitting.elapsed());
    // The quit request waits for the running program's answer up to 5 s.
    QVERIFY(quitting.elapsed() < 4000);
}

QTEST_GUILESS_MAIN(tst_HostileUpdateOffer)
#include "tst_hostileupdateoffer.moc"
