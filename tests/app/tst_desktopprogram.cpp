/*
 * Tests the desktop program from outside, as separate processes in a live X session. Each test
 * starts an instance through DesktopProgram and waits for its tray icon or settings window with
 * X11Desktop queries. It then drives the instance with further runs that carry arguments such as
 * "/q", or with X clicks and keys, and checks exit codes, stored settings, files and window
 * stacking. Most tests end with a "/q" run and a wait for the first instance, so no instance is
 * still holding the running marker when the next test starts.
 */
#include "DesktopProgram.h"
#include "DesktopProgramSettings.h"
#include "SaveNetworkCookieJar.h"
#include "TestEnvironment.h"
#include "X11Desktop.h"
#include "ZintelloVersion.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QImage>
#include <QtTest>

#include <sys/stat.h>

// The desktop program as a user meets it: real processes in a real X session with
// a window manager and a tray.
class tst_DesktopProgram : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function.
    void init();
    void firstStartShowsTrayIconOnlyAndSchedulesTheBalloon();
    void secondStartShowsTheSettingsWindow();
    void secondStartBringsACoveredWindowToTheFront();
    void quitRequestEndsTheRunningInstance();
    void quitRequestWithNothingRunningStartsNothing();
    void helpAndVersionLeaveTheRunningInstanceAlone();
    void oneStartCookieWhateverTheProgramDirectoryIsCalled();
    void simultaneousStartsLeaveExactlyOneRunning();
    void trayIconClicks();
    void trayMenuQuitEndsTheProgram();
    void settingsWindowSizeAndClose();
    void namedPipeInPlaceOfAnOwnFile_data();
    void namedPipeInPlaceOfAnOwnFile();
    void messagesWithoutATrayAreNotifications_data();
    void messagesWithoutATrayAreNotifications();

private:
    // The program's visible windows that are sized like a notification balloon.
    static QList<X11Desktop::WindowId> balloons();
    static QString configFile(const QString &name);
    static QString ownPictureFile(const QString &name);
};

namespace {
// In milliseconds (30 s); used for process ends and for the slow waits of the settings window.
const int startTimeout = 30000;
}

void tst_DesktopProgram::init()
{
    // This runs before every test, so each test starts without the settings a previous test
    // stored, and the first-start test really meets a first start.
    DesktopProgram::clearSettings();
}

QList<X11Desktop::WindowId> tst_DesktopProgram::balloons()
{
    // The tray here shows no notifications of its own, so Qt draws the balloon as
    // a small window of the program's own.
    QList<X11Desktop::WindowId> found;
    const auto windows = X11Desktop::visibleWindowsOfProgram(QStringLiteral("zintello"));
    for (X11Desktop::WindowId window : windows) {
        const QSize size = X11Desktop::geometry(window).size();
        // A tray icon about 22 pixels wide fails the width test. The settings window at scale 1 is
        // at least 582 high (see settingsWindowSizeAndClose), so it fails the height test. What is
        // left is the balloon.
        if (size.width() > 22 && size.height() < 300)
            found.append(window);
    }
    return found;
}

void tst_DesktopProgram::firstStartShowsTrayIconOnlyAndSchedulesTheBalloon()
{
    DesktopProgram program;
    // The timer starts before the process does, so the check below measures the balloon's delay
    // from the launch itself: it must not show within the first 2000 ms.
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Merged channels let readAll below see stderr as well as stdout, so any warning fails the
    // empty-output check.
    QProcess &firstStart = program.start({}, QProcess::MergedChannels);
    QVERIFY(DesktopProgram::waitForTrayIcon());
    QVERIFY(DesktopProgram::runningMarkerHeld());
    QVERIFY(!DesktopProgram::settingsWindowVisible());
    QVERIFY(TestEnvironment::waitFor([&] { return !balloons().isEmpty(); }));
    QVERIFY(sinceStart.elapsed() >= 2000);
    // The stored value is compared as the string "false", not as a bool.
    QCOMPARE(DesktopProgram::setting(DesktopProgramSettings::firstStartKey).toString(), QString("false"));
    // runToEnd runs a second instance to its end and returns its exit code; the "/q" request also
    // makes the first instance end.
    QCOMPARE(program.runToEnd({"/q"}), 0);
    // Offline, as here, too: a start that went well has nothing to say.
    QVERIFY(firstStart.waitForFinished(startTimeout));
    QCOMPARE(firstStart.readAll(), QByteArray());

    // Settings now say the first start happened, so this start must show no balloon even after
    // four seconds.
    program.start();
    QVERIFY(DesktopProgram::waitForTrayIcon());
    QTest::qWait(4000);
    QVERIFY(balloons().isEmpty());
    QCOMPARE(program.runToEnd({"/q"}), 0);
}

void tst_DesktopProgram::secondStartShowsTheSettingsWindow()
{
    DesktopProgram program;
    program.start();
    QVERIFY(DesktopProgram::waitForTrayIcon());
    QVERIFY(!DesktopProgram::settingsWindowVisible());
    // A start with no arguments while an instance runs ends with 0 and makes the running instance
    // show its settings window.
    QCOMPARE(program.runToEnd({}), 0);
    QVERIFY(DesktopProgram::waitForSettingsWindow());
    QCOMPARE(program.runToEnd({"/q"}), 0);
}

void tst_DesktopProgram::secondStartBringsACoveredWindowToTheFront()
{
    DesktopProgram program;
    program.start();
    QVERIFY(DesktopProgram::waitForTrayIcon());
    QCOMPARE(program.runToEnd({}), 0);
    const X11Desktop::WindowId window = DesktopProgram::waitForSettingsWindow();
    QVERIFY(window);

    // Another program's window over it, with the focus.
    QProcess other;
    // A 700x700 clock at the origin covers the settings window and takes the focus.
    other.start(QStringLiteral("xclock"), {QStringLiteral("-geometry"), QStringLiteral("700x700+0+0")});
    QVERIFY(TestEnvironment::waitFor([] { return !X11Desktop::visibleWindows(QStringLiteral("^xclock$")).isEmpty(); }));
    const X11Desktop::WindowId clock = X11Desktop::visibleWindows(QStringLiteral("^xclock$")).first();
    X11Desktop::activate(clock);
    // Higher index in the stacking order means higher on screen. If the lower window is missing
    // from the list, its index is -1, so it counts as below.
    const auto isAbove = [](X11Desktop::WindowId upper, X11Desktop::WindowId lower) {
        const QList<X11Desktop::WindowId> stacking = X11Desktop::stackingOrder();
        return stacking.contains(upper) && stacking.indexOf(upper) > stacking.indexOf(lower);
    };
    QVERIFY(TestEnvironment::waitFor([&] { return isAbove(clock, window); }));

    QCOMPARE(program.runToEnd({}), 0);
    QVERIFY(TestEnvironment::waitFor([&] { return isAbove(window, clock); }));
    // The settings window is a client window or inside the frame that the
    // window manager lists.
    QVERIFY(TestEnvironment::waitFor([&] {
        // The active window may be the settings window itself or a frame window around it, so
        // either match counts.
        return X11Desktop::isSameOrInside(window, X11Desktop::activeWindow())
               || X11Desktop::activeWindow() == window;
    }));
    // Ends the clock so it cannot cover windows in later tests.
    other.kill();
    other.waitForFinished();
    QCOMPARE(program.runToEnd({"/q"}), 0);
}

void tst_DesktopProgram::quitRequestEndsTheRunningInstance()
{
    DesktopProgram program;
    QProcess &first = program.start();
    QVERIFY(DesktopProgram::waitForTrayIcon());
    QVERIFY(DesktopProgram::runningMarkerHeld());
    QCOMPARE(program.runToEnd({"/q"}), 0);
    QVERIFY(first.waitForFinished(startTimeout));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(!DesktopProgram::runningMarkerHeld());
}

void tst_DesktopProgram::quitRequestWithNothingRunningStartsNothing()
{
    DesktopProgram program;
    QElapsedTimer timer;
    timer.start();
    // The upper-case "-Q" form of the quit request must end at once with 0, and must create no
    // settings file, marker or tray icon.
    QCOMPARE(program.runToEnd({"-Q"}), 0);
    QVERIFY2(timer.elapsed() < 10000, "a quit request with nothing running ends at once");
    QVERIFY(!QFile::exists(DesktopProgram::settingsFile()));
    QVERIFY(!DesktopProgram::runningMarkerHeld());
    // trayIcon returns 0 when no such icon exists.
    QCOMPARE(X11Desktop::trayIcon(QStringLiteral("Zintello")), X11Desktop::WindowId(0));
}

void tst_DesktopProgram::helpAndVersionLeaveTheRunningInstanceAlone()
{
    DesktopProgram program;
    QProcess &first = program.start();
    QVERIFY(DesktopProgram::waitForTrayIcon());

    const QList<QPair<QString, QByteArray>> questions{
        {"--help", "Usage: zintello"}, {"-h", "Usage: zintello"}, {"--version", "ZINTELLO " ZINTELLO_VERSION "\n"}};
    for (const auto &question : questions) {
        QProcess asking;
        // Answered without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without DISPLAY these questions must still be answered, with exit code 0, and must not
        // reach the running instance.
        environment.remove(QStringLiteral("DISPLAY"));
        asking.setProcessEnvironment(environment);
        asking.start(program.programFile(), {question.first});
        QVERIFY(asking.waitForFinished(startTimeout));
        QCOMPARE(asking.exitStatus(), QProcess::NormalExit);
        QCOMPARE(asking.exitCode(), 0);
        const QByteArray answer = asking.readAllStandardOutput();
        QVERIFY2(answer.startsWith(question.second), answer.constData());
    }
    // Gives the running instance a second to react wrongly, for example by showing its settings
    // window, before that is checked.
    QTest::qWait(1000);
    QVERIFY(!DesktopProgram::settingsWindowVisible());
    QCOMPARE(first.state(), QProcess::Running);

    QCOMPARE(program.runToEnd({"--quit"}), 0);
    QVERIFY(first.waitForFinished(startTimeout));
    QCOMPARE(first.exitCode(), 0);
}

void tst_DesktopProgram::oneStartCookieWhateverTheProgramDirectoryIsCalled()
{
    // The directory name mixes non-ASCII letters, a space and a semicolon.
    DesktopProgram program = DesktopProgram::inTemporaryDirectory(QString::fromUtf8("Grüße a;b XXXXXX"));
    for (int start = 1; start <= 3; ++start) {
        QProcess &running = program.start();
        QVERIFY(DesktopProgram::waitForTrayIcon());
        QCOMPARE(program.runToEnd({"/q"}), 0);
        QVERIFY(running.waitForFinished(startTimeout));
    }
    const QByteArray stored = DesktopProgram::setting(SaveNetworkCookieJar::cookiesKey).toByteArray();
    // After three starts and quits, the stored cookies must hold exactly one background_reset
    // cookie, not one per start.
    QCOMPARE(stored.count("background_reset="), 1);
}

void tst_DesktopProgram::simultaneousStartsLeaveExactlyOneRunning()
{
    DesktopProgram program;
    // Two starts at once; only one may win the running marker.
    QProcess &a = program.start();
    QProcess &b = program.start();
    QVERIFY(DesktopProgram::waitForTrayIcon());
    // The one that lost hands "Running" to the winner and ends with 0.
    QVERIFY(TestEnvironment::waitFor([&] { return a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning; }));
    // Whichever process has ended is the loser; the other must stay running.
    QProcess &ended = a.state() == QProcess::NotRunning ? a : b;
    QProcess &running = a.state() == QProcess::NotRunning ? b : a;
    QCOMPARE(ended.exitCode(), 0);
    QTest::qWait(1000);
    QCOMPARE(running.state(), QProcess::Running);
    // The loser's handover acts like a second start, so the winner shows its settings window.
    QVERIFY(DesktopProgram::waitForSettingsWindow());
    QCOMPARE(program.runToEnd({"/q"}), 0);
    QVERIFY(running.waitForFinished(startTimeout));
}

void tst_DesktopProgram::trayIconClicks()
{
    DesktopProgram program;
    program.start();
    const X11Desktop::WindowId iconWindow = DesktopProgram::waitForTrayIcon();
    QVERIFY(iconWindow);
    const QPoint icon = X11Desktop::geometry(iconWindow).center();

    // X button numbers: 1 is left, 2 is middle, 3 is right. A middle click must open nothing.
    X11Desktop::click(icon, 2);   // middle: nothing
    QTest::qWait(1500);
    QVERIFY(!DesktopProgram::settingsWindowVisible());

    X11Desktop::click(icon, 1);   // left
    const X11Desktop::WindowId window = DesktopProgram::waitForSettingsWindow();
    QVERIFY(window);
    X11Desktop::closeGracefully(window);
    QVERIFY(TestEnvironment::waitFor([&] { return !DesktopProgram::settingsWindowVisible(); }));

    // Button 1 clicked twice: a double click also opens the settings window.
    X11Desktop::click(icon, 1, 2);   // double
    QVERIFY(DesktopProgram::waitForSettingsWindow());
    X11Desktop::closeGracefully(window);
    QVERIFY(TestEnvironment::waitFor([&] { return !DesktopProgram::settingsWindowVisible(); }));

    // Right: the menu, whose first entry is "&Settings".
    X11Desktop::click(icon, 3);
    QTest::qWait(1000);
    // "s" picks the "&Settings" entry by its mnemonic.
    X11Desktop::key(QStringLiteral("s"));
    QVERIFY(DesktopProgram::waitForSettingsWindow());
    QCOMPARE(program.runToEnd({"/q"}), 0);
}

void tst_DesktopProgram::trayMenuQuitEndsTheProgram()
{
    DesktopProgram program;
    QProcess &running = program.start();
    const X11Desktop::WindowId iconWindow = DesktopProgram::waitForTrayIcon();
    QVERIFY(iconWindow);
    const QPoint icon = X11Desktop::geometry(iconWindow).center();
    X11Desktop::click(icon, 3);
    QTest::qWait(1000);
    // The "q" key must choose the menu's quit entry, and the program must end with 0.
    X11Desktop::key(QStringLiteral("q"));
    QVERIFY(running.waitForFinished(startTimeout));
    QCOMPARE(running.exitCode(), 0);
}

void tst_DesktopProgram::settingsWindowSizeAndClose()
{
    DesktopProgram program;
    QProcess &running = program.start();
    QVERIFY(DesktopProgram::waitForTrayIcon());
    program.runToEnd({});
    const X11Desktop::WindowId window = DesktopProgram::waitForSettingsWindow();
    QVERIFY(window);
    // The form's sizes are device-independent: a session of twice the usual
    // resolution (Xft.dpi 192) shows the window twice as large.
    const QRegularExpression dpiResource(QStringLiteral("Xft.dpi:\\s*(\\d+)"));
    const QRegularExpressionMatch dpi = dpiResource.match(TestEnvironment::run("xrdb", {"-query"}));
    // Scale is Xft.dpi / 96, rounded. For example, 192 gives 2 and 144 gives qRound(1.5) = 2. With
    // no Xft.dpi resource the scale is 1.
    const int scale = dpi.hasMatch() ? qRound(dpi.captured(1).toInt() / 96.0) : 1;
    QTRY_COMPARE_WITH_TIMEOUT(X11Desktop::geometry(window).width(), 540 * scale, startTimeout);

    // Asking for 2000x2000 must be held to 540x600 times the scale, and asking for 100x100 to
    // 540x582. So the width stays fixed and the height stays between 582 and 600.
    X11Desktop::xdotool({"windowsize", QString::number(window), "2000", "2000"});
    QTRY_COMPARE(X11Desktop::geometry(window).size(), QSize(540, 600) * scale);
    X11Desktop::xdotool({"windowsize", QString::number(window), "100", "100"});
    QTRY_COMPARE(X11Desktop::geometry(window).size(), QSize(540, 582) * scale);

    X11Desktop::closeGracefully(window);
    QVERIFY(TestEnvironment::waitFor([&] { return !DesktopProgram::settingsWindowVisible(); }));
    // Closing the window must leave the program running with its tray icon.
    QTest::qWait(1000);
    QCOMPARE(running.state(), QProcess::Running);
    QVERIFY(X11Desktop::trayIcon(QStringLiteral("Zintello")) != 0);
    QCOMPARE(program.runToEnd({"/q"}), 0);
}

QString tst_DesktopProgram::configFile(const QString &name)
{
    // For example, "autostart/zintello.desktop" resolves under the user's generic config
    // directory.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + name;
}

QString tst_DesktopProgram::ownPictureFile(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Morvaleen/Zintello/") + name;
}

void tst_DesktopProgram::namedPipeInPlaceOfAnOwnFile_data()
{
    // Each row names one file the program reads or writes; the test puts a named pipe in its
    // place.
    QTest::addColumn<QString>("path");
    QTest::newRow("autostart entry") << configFile("autostart/zintello.desktop");
    QTest::newRow("settings store") << DesktopProgram::settingsFile();
    QTest::newRow("settings store's lock") << DesktopProgram::settingsFile() + ".lock";
    QTest::newRow("wallpaper record") << configFile("Morvaleen/desktop-wallpaper");
    QTest::newRow("own picture's copy") << ownPictureFile("own-desktop-picture.png");
    QTest::newRow("own picture's details") << ownPictureFile("own-desktop-picture.ini");
}

void tst_DesktopProgram::namedPipeInPlaceOfAnOwnFile()
{
    QFETCH(QString, path);
    // A first start, whose wallpaper record names the own picture's copy: the
    // start reads or writes each of these files.
    const QString copy = ownPictureFile("own-desktop-picture.png");
    // Old copies are removed first, so the start finds only the record and the picture made here.
    const QString record = configFile("Morvaleen/desktop-wallpaper");
    for (const QString &file : {configFile("autostart/zintello.desktop"), record, copy,
                                ownPictureFile("own-desktop-picture.ini")})
        QFile::remove(file);
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()) && QDir().mkpath(QFileInfo(record).path()));
    // A 64x40 dark cyan PNG stands as the copied picture that the record points to.
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(copy));
    QFile recordFile(record);
    // The record holds the copy's encoded path followed by a newline.
    QVERIFY(recordFile.open(QIODevice::WriteOnly) && recordFile.write(QFile::encodeName(copy) + '\n') > 0);
    recordFile.close();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // mkfifo fails if the path already exists, so any file there is removed first.
    QFile::remove(path);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Removes the pipe even when a check below ends the test early.
    const auto removePipe = qScopeGuard([&] { QFile::remove(path); });

    DesktopProgram program;
    QProcess &running = program.start();
    QVERIFY(DesktopProgram::waitForTrayIcon());
    QCOMPARE(program.runToEnd({"--quit"}), 0);
    // Only one second: the instance must not be held up waiting on the pipe when it quits.
    QVERIFY(running.waitForFinished(1000));
    QCOMPARE(running.exitCode(), 0);
    // Left as it was, not replaced by a file.
    struct stat status;
    // lstat, not stat, so the path itself must still be the FIFO and not a link to one.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

void tst_DesktopProgram::messagesWithoutATrayAreNotifications_data()
{
    QTest::addColumn<bool>("storeWritable");
    QTest::addColumn<QString>("message");
    QTest::newRow("first start") << true << "Start ZINTELLO again from the applications menu to open the settings";
    // With the store unwritable, the failed-save message is expected instead of the first-start
    // one.
    QTest::newRow("failed save") << false << "Your settings could not be saved";
}

void tst_DesktopProgram::messagesWithoutATrayAreNotifications()
{
    QFETCH(bool, storeWritable);
    QFETCH(QString, message);
    // The test needs its own session bus, or notifications would go to the desktop in use.
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("needs a session bus of its own (dbus-run-session) and no tray");
    // A real notification service, and a monitor of what reaches it.
    QProcess service;
    // The test waits until the Notifications name is registered, so the program finds a service
    // when it starts.
    service.start(QStringLiteral("dunst"), QStringList());
    QVERIFY(TestEnvironment::waitFor([] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"));
    }));
    QProcess monitor;
    // The match rule shows only Notify calls; dbus-monitor prints their arguments, so the texts
    // appear in its output.
    monitor.start(QStringLiteral("dbus-monitor"),
                  {"--session", "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"});
    QVERIFY(monitor.waitForStarted());
    // A file where the store's directory belongs: nothing can be stored below it.
    const QString storeDirectory = QFileInfo(DesktopProgram::settingsFile()).path();
    QDir(storeDirectory).removeRecursively();
    // When the store is to be unwritable, an empty file takes the directory's path, so no
    // directory can be made below it.
    QFile::remove(storeDirectory);
    if (!storeWritable) {
        QFile blocker(storeDirectory);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Removes the blocking file when the test ends.
    const auto removeBlocker = qScopeGuard([&] { QFile::remove(storeDirectory); });

    DesktopProgram program;
    program.start();
    QByteArray told;
    QVERIFY(TestEnvironment::waitFor([&] {
        // Polls in 100 ms steps and keeps what has come so far, since one call's output may arrive
        // in several pieces.
        monitor.waitForReadyRead(100);
        told += monitor.readAllStandardOutput();
        return told.contains(message.toUtf8());
    }, startTimeout));
    // The Notify call must also carry "ZINTELLO" as one of its string arguments.
    QVERIFY(told.contains("string \"ZINTELLO\""));
    QCOMPARE(program.runToEnd({"/q"}), 0);
    // Both helper processes are stopped, so the next row starts its own service and monitor.
    monitor.kill();
    monitor.waitForFinished();
    service.terminate();
    service.waitForFinished();
}

// A QCoreApplication is enough here: the test shows no widgets and uses QProcess, QImage and D-Bus
// only.
QTEST_GUILESS_MAIN(tst_DesktopProgram)
#include "tst_desktopprogram.moc"
