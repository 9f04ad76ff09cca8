/*
 * End-to-end checks of the built .scr saver under an X server. It is started into a window given
 * by id or through XSCREENSAVER_WINDOW, into the root window, and by the real XScreenSaver and
 * xsecurelock. Success is judged from screenshots of the root window, by counting distinct colours
 * over the area the page should fill. Each check waits with TestEnvironment::waitFor, because the
 * page takes a while to appear. Runs started by a locker are found in /proc by their arguments, so
 * the test can see them come and go.
 */
#include "SaverProgramRun.h"
#include "TestEnvironment.h"
#include "X11Desktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

// ZINTELLO.scr inside the window of a screen locker: a plain X window given by
// id or through XSCREENSAVER_WINDOW, and the real XScreenSaver and xsecurelock.
class tst_SaverInLocker : public QObject
{
    Q_OBJECT

private slots:
    void pageFillsTheGivenWindow_data();
    void pageFillsTheGivenWindow();
    void windowThatIsNotThereEndsTheRun_data();
    void windowThatIsNotThereEndsTheRun();
    void hostDestroyedDuringTheShowEndsIt_data();
    void hostDestroyedDuringTheShowEndsIt();
    void rootWithoutALockerFillsTheScreen();
    void xscreensaverRunsItAsAHack();
    void xsecurelockRunsItAsItsSaver();

private:
    static QImage screenshot();
    // Whether the screen shows the start page there rather than one colour all
    // over: the page has a sky, hills and a clock.
    static bool showsManyColours(const QImage &shot, const QRect &area);
    static QList<qint64> saverProcesses(const QString &argument);
    // Starts the run inside the window: by the arguments, where {hex} and
    // {decimal} stand for its id, or through XSCREENSAVER_WINDOW.
    static void startInside(SaverProgramRun &run, qulonglong window, const QString &arguments, bool throughVariable);
    // A plain window in one colour, the size of a settings dialog's preview.
    static std::unique_ptr<QWidget> shownHost();
};

// The root window is captured with ImageMagick's import, so the shot shows what is really on
// screen. QImage reads the file before the temporary directory is removed at return, and a failed
// capture gives a null image.
QImage tst_SaverInLocker::screenshot()
{
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    TestEnvironment::run(QStringLiteral("import"), {"-window", "root", shot});
    return QImage(shot);
}

bool tst_SaverInLocker::showsManyColours(const QImage &shot, const QRect &area)
{
    QSet<QRgb> colours;
    // Samples every 7th pixel both ways, 2 pixels clear of each edge, and needs more than 20
    // distinct colours. For the 400x260 host that is 57 by 37 samples, so a flat fill, which gives
    // one colour, never passes.
    for (int y = area.top() + 2; y < area.bottom() - 2; y += 7) {
        for (int x = area.left() + 2; x < area.right() - 2; x += 7)
            colours.insert(shot.pixel(x, y));
    }
    return colours.size() > 20;
}

QList<qint64> tst_SaverInLocker::saverProcesses(const QString &argument)
{
    QList<qint64> found;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile commandLine("/proc/" + entry + "/cmdline");
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        // /proc/<pid>/cmdline separates arguments with NUL bytes. The first argument must end in
        // /ZINTELLO.scr and the second must equal the given argument exactly, so "-root" and
        // "--root" are told apart. Entries whose cmdline cannot be opened are skipped.
        const QList<QByteArray> arguments = commandLine.readAll().split('\0');
        if (arguments.size() >= 2 && arguments.at(0).endsWith("/ZINTELLO.scr") && arguments.at(1) == argument.toLatin1())
            found.append(entry.toLongLong());
    }
    return found;
}

void tst_SaverInLocker::startInside(SaverProgramRun &run, qulonglong window, const QString &arguments,
                                    bool throughVariable)
{
    // The variable is set before start, which takes the environment at that moment. Without it the
    // child inherits the test's own environment.
    if (throughVariable) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XSCREENSAVER_WINDOW"), QString::number(window));
        run.process().setProcessEnvironment(environment);
    }
    // The placeholders are filled before splitting on spaces, so "0x{hex}" becomes 0x2a00003 and
    // "{decimal}" becomes 44040195 for that id. An empty argument string splits into no arguments
    // at all.
    run.start(QString(arguments).replace("{hex}", QString::number(window, 16))
                      .replace("{decimal}", QString::number(window)).split(' ', Qt::SkipEmptyParts));
}

std::unique_ptr<QWidget> tst_SaverInLocker::shownHost()
{
    auto host = std::make_unique<QWidget>();
    host->setWindowTitle(QStringLiteral("locker"));
    // Magenta is the colour the corner check in pageFillsTheGivenWindow looks for.
    host->setStyleSheet(QStringLiteral("background: magenta"));
    host->setAutoFillBackground(true);
    host->resize(400, 260);
    host->show();
    // Returns null when the window is not exposed in time, and every caller checks for that with
    // QVERIFY.
    return QTest::qWaitForWindowExposed(host.get()) ? std::move(host) : nullptr;
}

void tst_SaverInLocker::pageFillsTheGivenWindow_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("throughVariable");

    QTest::newRow("-window-id hexadecimal") << "-window-id 0x{hex}" << false;
    QTest::newRow("--window-id decimal") << "--window-id {decimal}" << false;
    QTest::newRow("XSCREENSAVER_WINDOW, no arguments") << "" << true;
    QTest::newRow("-root in XSCREENSAVER_WINDOW") << "-root" << true;
}

void tst_SaverInLocker::pageFillsTheGivenWindow()
{
    QFETCH(QString, arguments);
    QFETCH(bool, throughVariable);

    const std::unique_ptr<QWidget> host = shownHost();
    QVERIFY(host);
    // The host's area is taken in root coordinates, because the screenshot is of the root window.
    const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());

    SaverProgramRun run;
    startInside(run, host->winId(), arguments, throughVariable);

    QImage shot;
    // The last screenshot is kept, so the corner checks below look at the same frame that passed.
    QVERIFY(TestEnvironment::waitFor([&] {
        shot = screenshot();
        return showsManyColours(shot, area);
    }));
    // Filled to the edges: no corner shows the host's own colour.
    for (const QPoint &corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()})
        QVERIFY(shot.pixelColor(corner) != QColor(Qt::magenta));
    // Inside the host, no window of its own.
    const QList<X11Desktop::WindowId> windows = run.visibleWindows();
    for (X11Desktop::WindowId window : windows)
        QVERIFY(X11Desktop::isSameOrInside(window, host->winId()));

    // The locker ends its saver with SIGTERM: an orderly end.
    run.process().terminate();
    // A child killed by a signal would report CrashExit. So a normal exit with code 0 after
    // terminate() shows the program handles SIGTERM itself.
    QVERIFY(run.waitForExit());
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
}

void tst_SaverInLocker::windowThatIsNotThereEndsTheRun_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("throughVariable");

    QTest::newRow("-window-id") << "-window-id 0x{hex}" << false;
    QTest::newRow("XSCREENSAVER_WINDOW, no arguments") << "" << true;
    QTest::newRow("-root in XSCREENSAVER_WINDOW") << "-root" << true;
}

void tst_SaverInLocker::windowThatIsNotThereEndsTheRun()
{
    QFETCH(QString, arguments);
    QFETCH(bool, throughVariable);

    // A window that was there: its id looks like any other.
    auto gone = std::make_unique<QWidget>();
    // winId() creates the native window, and reset destroys it. The wait lasts until the server
    // reports no geometry for the id, so the run gets an id that no longer exists.
    const qulonglong id = gone->winId();
    gone.reset();
    QVERIFY(TestEnvironment::waitFor([&] { return X11Desktop::geometry(id).isEmpty(); }));

    SaverProgramRun run;
    startInside(run, id, arguments, throughVariable);
    // Within 5 seconds the run must quit on its own, with a normal exit and a non-zero code. Its
    // standard error, once trimmed, must be one non-empty line.
    QVERIFY(run.waitForExit(5000));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QVERIFY(run.process().exitCode() != 0);
    const QByteArray errors = run.process().readAllStandardError().trimmed();
    QVERIFY2(!errors.isEmpty() && !errors.contains('\n'), errors.constData());
}

void tst_SaverInLocker::hostDestroyedDuringTheShowEndsIt_data()
{
    // Reuses the missing-window rows, so both tests cover the same three ways of giving the
    // window.
    windowThatIsNotThereEndsTheRun_data();
}

void tst_SaverInLocker::hostDestroyedDuringTheShowEndsIt()
{
    QFETCH(QString, arguments);
    QFETCH(bool, throughVariable);

    std::unique_ptr<QWidget> host = shownHost();
    QVERIFY(host);
    const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
    SaverProgramRun run;
    startInside(run, host->winId(), arguments, throughVariable);
    // Waits until the page is really showing, so the host's destruction below hits a running show
    // and not a start-up.
    QVERIFY(TestEnvironment::waitFor([&] { return showsManyColours(screenshot(), area); }));

    // What a locker does that ends its show without a signal.
    QElapsedTimer ending;
    ending.start();
    // Destroying the host is the only thing that tells the run to stop, and it has 2 seconds to
    // end. The elapsed time is logged to show how long it takes to notice.
    host.reset();
    QVERIFY(TestEnvironment::waitFor([&] { return !run.isRunning(); }, 2000));
    qDebug() << "ended" << ending.elapsed() << "ms after its window";
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    // Its windows went with the host: nothing to complain about on the way out.
    const QByteArray errors = run.process().readAllStandardError();
    QVERIFY2(!errors.contains("XCB error"), errors.constData());
}

void tst_SaverInLocker::rootWithoutALockerFillsTheScreen()
{
    SaverProgramRun run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Any XSCREENSAVER_WINDOW left in the test's own environment is removed, since it could send
    // -root into another window. -root then has to fill the whole screen.
    environment.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    run.process().setProcessEnvironment(environment);
    run.start({QStringLiteral("-root")});
    // The screen size comes from a screenshot, so the checked area is the whole root window.
    const QRect screen(QPoint(0, 0), screenshot().size());
    QVERIFY(TestEnvironment::waitFor([&] { return showsManyColours(screenshot(), screen); }));
    run.process().terminate();
    QVERIFY(run.waitForExit());
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
}

void tst_SaverInLocker::xscreensaverRunsItAsAHack()
{
    // XScreenSaver does not run hacks as root: it runs as "nobody" here, with a
    // program directory and a home it may read.
    QTemporaryDir root;
    // The temporary directory is opened to others, so that user 65534 can reach the program and
    // home inside it.
    QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                          | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString program = root.path() + "/program";
    const QString home = root.path() + "/home";
    const QString runtime = root.path() + "/runtime";
    QDir().mkpath(program);
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QVERIFY(QFile::copy(TestEnvironment::programDir() + "/ZINTELLO.scr", program + "/ZINTELLO.scr"));
    // -L copies what links point to, so the pages end up as plain files in a tree that user 65534
    // may read.
    TestEnvironment::run("cp", {"-rL", TestEnvironment::programDir() + "/html", program + "/html"});
    QFile settings(home + "/.xscreensaver");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // Selects "one" mode with the first program and turns off locking, fading and the splash. The
    // programs entry holds a single line, the copied program with -root, written with the
    // backslash continuations and the \n separator of that file format.
    settings.write("mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\n"
                   "programs: \\\n  \"ZINTELLO\" " + program.toUtf8() + "/ZINTELLO.scr -root \\n\\\n\n");
    settings.close();
    TestEnvironment::run("chmod", {"-R", "a+rX", program});
    // Home and runtime belong to 65534 so that the daemon running as that user can write there.
    // Runtime is then limited to its owner, as XDG_RUNTIME_DIR requires.
    TestEnvironment::run("chown", {"-R", "65534:65534", home, runtime});
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // setpriv sets the real and effective user and group to 65534 and clears supplementary groups.
    // env then points HOME and the XDG directories at the prepared ones before running the command
    // appended to this list.
    const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups",
                               "env", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                               "XDG_CACHE_HOME=" + home + "/.cache", "XDG_RUNTIME_DIR=" + runtime};
    QProcess xscreensaver;
    xscreensaver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xscreensaver.start("setpriv", asNobody + QStringList{"xscreensaver", "-no-splash"});
    QVERIFY(xscreensaver.waitForStarted());
    // Each command runs as the same user as the daemon. It counts as done only if it finishes with
    // code 0 within 10 seconds.
    auto command = [&](const QString &what) {
        QProcess control;
        control.start("setpriv", asNobody + QStringList{"xscreensaver-command", what});
        return control.waitForFinished(10000) && control.exitCode() == 0;
    };
    // -activate is retried until it succeeds, because it fails while the daemon does not yet
    // accept commands.
    QVERIFY(TestEnvironment::waitFor([&] { return command("-activate"); }));

    QVERIFY(TestEnvironment::waitFor([] { return !saverProcesses("--root").isEmpty(); }));
    const QRect screen(QPoint(0, 0), screenshot().size());
    QVERIFY(TestEnvironment::waitFor([&] { return showsManyColours(screenshot(), screen); }));

    QVERIFY(command("-deactivate"));
    // Deactivating must end the saver process. The result of -exit goes unchecked, and the
    // daemon's own end is awaited instead, for up to 20 seconds.
    QVERIFY(TestEnvironment::waitFor([] { return saverProcesses("--root").isEmpty(); }));
    command("-exit");
    QVERIFY(xscreensaver.waitForFinished(20000));
}

void tst_SaverInLocker::xsecurelockRunsItAsItsSaver()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // xsecurelock is given the program's path directly. The run it starts is found in /proc with
    // -root as its second argument.
    environment.insert("XSECURELOCK_SAVER", TestEnvironment::programDir() + "/ZINTELLO.scr");
    QProcess locker;
    locker.setProcessEnvironment(environment);
    locker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    locker.start("xsecurelock", QStringList());
    QVERIFY(locker.waitForStarted());

    QVERIFY(TestEnvironment::waitFor([] { return !saverProcesses("-root").isEmpty(); }));
    const QRect screen(QPoint(0, 0), screenshot().size());
    QVERIFY(TestEnvironment::waitFor([&] { return showsManyColours(screenshot(), screen); }));

    // Terminating the locker must also take its saver down, so the check waits until no such
    // process remains.
    locker.terminate();
    QVERIFY(locker.waitForFinished(20000));
    QVERIFY(TestEnvironment::waitFor([] { return saverProcesses("-root").isEmpty(); }));
}

// QTEST_MAIN builds the application object that the QWidget hosts need.
QTEST_MAIN(tst_SaverInLocker)
#include "tst_saverinlocker.moc"
