/*
 * Starts the real desktop program in an X session and checks its background window through the
 * X11Desktop helpers. The window must cover the 1280x800 screen by geometry without a full-screen
 * state, stay below ordinary windows, and let clicks reach the root window and the window
 * manager's menu. It must also show the wallpaper where the page paints nothing, with or without a
 * compositing manager. Other tests give the program a settings page that sets cookies, and check
 * that the cookies reach the stored settings when the settings window closes or when the program
 * quits in each of three ways. They also check that closing the background alone does not end the
 * program. Settings are cleared before each test.
 */
#include "DesktopIntegration.h"
#include "DesktopProgram.h"
#include "DesktopProgramSettings.h"
#include "SaveNetworkCookieJar.h"
#include "TestEnvironment.h"
#include "X11Desktop.h"

#include <QtTest>

// The desktop background and the cookies of the real program, in a real X session.
class tst_DesktopBackground : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void coversTheScreenBelowEveryWindow();
    void rightClickOnTheDesktopOpensTheWindowManagersMenu();
    void showsTheWallpaperWhereThePagePaintsNothing_data();
    void showsTheWallpaperWhereThePagePaintsNothing();
    void cookiesAreStoredWhenTheSettingsWindowCloses();
    void cookiesAreStoredWhenTheProgramQuits_data();
    void cookiesAreStoredWhenTheProgramQuits();
    void closingTheBackgroundLeavesTheProgramRunning();

private:
    // A program whose settings page chooses design 5 as soon as it loads and sets
    // the cookie "clicked" when it is clicked.
    static DesktopProgram programThatChoosesADesign();
    // True once the program's stored design number is 5, the value the test page's cookie sets.
    static bool designChosen();
    static X11Desktop::WindowId waitForBackground();
    // The trailing semicolon keeps a longer value such as design=50 from matching.
    static bool storedCookiesHoldTheDesign();
    static bool openSettingsWindow(const DesktopProgram &program);
};

namespace {
// The test session's screen; the background is recognised as the program's window with exactly
// this geometry.
const QRect screen(0, 0, 1280, 800);
}

void tst_DesktopBackground::init()
{
    DesktopProgram::clearSettings();
}

DesktopProgram tst_DesktopBackground::programThatChoosesADesign()
{
    DesktopProgram program = DesktopProgram::inTemporaryDirectory();
    program.writePage("settings.html",
                      "<html><body><script>"
                      "document.cookie = 'design=5; path=/; max-age=999999';"
                      "document.onmousedown = function () {"
                      "  document.cookie = 'clicked=1; path=/; max-age=999999'; };"
                      "</script></body></html>");
    return program;
}

bool tst_DesktopBackground::designChosen()
{
    return DesktopProgram::setting(DesktopProgramSettings::designNumberKey).toString() == QLatin1String("5");
}

bool tst_DesktopBackground::storedCookiesHoldTheDesign()
{
    return DesktopProgram::setting(SaveNetworkCookieJar::cookiesKey).toByteArray().contains("design=5;");
}

// The settings page loads when its window is first shown: a second start shows it.
bool tst_DesktopBackground::openSettingsWindow(const DesktopProgram &program)
{
    // The tray icon shows that the first start is up before the second start runs; the second
    // start must end with exit code 0.
    return DesktopProgram::waitForTrayIcon() && program.runToEnd({}) == 0;
}

X11Desktop::WindowId tst_DesktopBackground::waitForBackground()
{
    X11Desktop::WindowId background = 0;
    // Each pass takes the last visible zintello window that matches the screen; 0 means none yet,
    // and waitFor polls again.
    TestEnvironment::waitFor([&] {
        const auto windows = X11Desktop::visibleWindowsOfProgram("zintello");
        for (X11Desktop::WindowId window : windows) {
            if (X11Desktop::geometry(window) == screen)
                background = window;
        }
        return background != 0;
    });
    return background;
}

void tst_DesktopBackground::coversTheScreenBelowEveryWindow()
{
    DesktopProgram program;
    program.start();
    const X11Desktop::WindowId background = waitForBackground();
    QVERIFY(background);
    // Screen-sized by its geometry alone: desktops hide their panels on a
    // monitor that shows a full-screen window (GNOME's top bar).
    const QString state = X11Desktop::properties(background, "_NET_WM_STATE");
    QVERIFY2(state.startsWith("_NET_WM_STATE"), qPrintable(state));
    QVERIFY2(!state.contains("FULLSCREEN"), qPrintable(state));

    QProcess normalWindow;
    normalWindow.start("xclock", {"-geometry", "200x200+100+100"});
    const X11Desktop::WindowId clock = X11Desktop::waitForVisibleWindow("^xclock$");
    QVERIFY(clock);

    // Even after being activated and clicked, the background must stay below the clock in the
    // stacking order.
    X11Desktop::activate(background);
    X11Desktop::click(QPoint(700, 400), 1);
    QTest::qWait(1000);
    const QList<X11Desktop::WindowId> stacking = X11Desktop::stackingOrder();
    QVERIFY(stacking.contains(background));
    QVERIFY(stacking.indexOf(background) < stacking.indexOf(clock));

    // A click on the page goes to the desktop beneath, not to the background
    // nor to the frame that the window manager put around it.
    QCOMPARE(X11Desktop::windowReceivingClickAt(QPoint(700, 400)), X11Desktop::rootWindow());
    // (200, 200) lies inside xclock's 200x200 window at (100, 100), so that click must land in the
    // clock or one of its children.
    QVERIFY(X11Desktop::isSameOrInside(X11Desktop::windowReceivingClickAt(QPoint(200, 200)), clock));

    normalWindow.kill();
    normalWindow.waitForFinished();
    // A second start with /q ends the first one; the second must exit with 0.
    QCOMPARE(program.runToEnd({"/q"}), 0);
}

// openbox shows its root menu for a right click on the desktop; the page lies
// over the whole desktop and must leave that to the window manager.
void tst_DesktopBackground::rightClickOnTheDesktopOpensTheWindowManagersMenu()
{
    DesktopProgram program;
    program.start();
    QVERIFY(waitForBackground());
    const QPoint onTheDesktop(600, 400);
    // openbox opens its menus with the top left corner at the pointer.
    auto menuAtThePointer = [&] {
        const QList<QRect> windows = X11Desktop::topLevelWindows();
        return std::any_of(windows.cbegin(), windows.cend(), [&](const QRect &window) {
            // A window narrower than half the screen, i.e. under 640 pixels, with its corner at
            // the pointer counts as the menu.
            return window.topLeft() == onTheDesktop && window.width() < screen.width() / 2;
        });
    };
    QVERIFY(!menuAtThePointer());
    // A pixel just inside where the menu will open; after the right click it must differ, showing
    // the menu drawn over the page.
    const QColor pageThere = X11Desktop::pixel(onTheDesktop + QPoint(20, 8));

    X11Desktop::click(onTheDesktop, 3);
    QVERIFY(TestEnvironment::waitFor(menuAtThePointer, 10000));
    QVERIFY(X11Desktop::pixel(onTheDesktop + QPoint(20, 8)) != pageThere);

    // Escape closes the menu, and the test waits until no such window is left.
    X11Desktop::key("Escape");
    QVERIFY(TestEnvironment::waitFor([&] { return !menuAtThePointer(); }, 10000));
    QCOMPARE(program.runToEnd({"/q"}), 0);
}

void tst_DesktopBackground::showsTheWallpaperWhereThePagePaintsNothing_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::newRow("no compositing manager: painted behind the page") << false;
    QTest::newRow("xcompmgr: the root window shows through") << true;
}

void tst_DesktopBackground::showsTheWallpaperWhereThePagePaintsNothing()
{
    QFETCH(bool, compositor);
    QProcess compositingManager;
    if (compositor) {
        compositingManager.start("xcompmgr", QStringList());
        // Waits until translucent windows can be shown, i.e. until xcompmgr is running.
        QVERIFY(TestEnvironment::waitFor(DesktopIntegration::showsTranslucentWindows));
    }
    DesktopProgram program;
    program.start();
    QVERIFY(waitForBackground());
    // The first start applies design 9; the start page draws its layer on the
    // right half only.
    const QImage wallpaper = DesktopIntegration::wallpaperPicture(
                program.programDir() + "/Wallpapers/A_design_9.bmp", screen.size());
    // (80, 80) lies in the left half of the screen, where the start page draws nothing.
    const QPoint probe(80, 80);
    const QColor expected = wallpaper.pixelColor(probe);
    // A black wallpaper pixel would not tell the wallpaper apart from an unpainted window, so the
    // test needs a coloured one.
    QVERIFY(expected != QColor(Qt::black));
    auto near = [&] {
        const QColor seen = X11Desktop::pixel(probe);
        // A tolerance of 12 over the three channels: (200, 100, 50) against (204, 97, 52) differs
        // by 4 + 3 + 2 = 9 and passes.
        return qAbs(seen.red() - expected.red()) + qAbs(seen.green() - expected.green())
                + qAbs(seen.blue() - expected.blue()) <= 12;
    };
    QVERIFY2(TestEnvironment::waitFor(near), qPrintable(X11Desktop::pixel(probe).name()
                                                        + " instead of " + expected.name()));
    QCOMPARE(program.runToEnd({"/q"}), 0);
    compositingManager.kill();
    compositingManager.waitForFinished();
}

void tst_DesktopBackground::cookiesAreStoredWhenTheSettingsWindowCloses()
{
    DesktopProgram program = programThatChoosesADesign();
    QProcess &running = program.start();
    QVERIFY(openSettingsWindow(program));
    QVERIFY(TestEnvironment::waitFor(designChosen));
    // While the settings window is open the design is already chosen, but the cookies are not yet
    // stored.
    QVERIFY(!storedCookiesHoldTheDesign());

    const X11Desktop::WindowId window = DesktopProgram::waitForSettingsWindow();
    QVERIFY(window);
    X11Desktop::closeGracefully(window);
    QVERIFY(TestEnvironment::waitFor(storedCookiesHoldTheDesign));
    // Closing the settings window stores the cookies without ending the program.
    QCOMPARE(running.state(), QProcess::Running);
    QCOMPARE(program.runToEnd({"/q"}), 0);
}

void tst_DesktopBackground::cookiesAreStoredWhenTheProgramQuits_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("&Quit in the tray menu") << "tray";
    QTest::newRow("a second start with /q") << "/q";
    QTest::newRow("the session ends") << "SIGTERM";
}

void tst_DesktopBackground::cookiesAreStoredWhenTheProgramQuits()
{
    QFETCH(QString, way);
    DesktopProgram program = programThatChoosesADesign();
    QProcess &running = program.start();
    QVERIFY(openSettingsWindow(program));
    QVERIFY(TestEnvironment::waitFor(designChosen));

    if (way == "tray") {
        const X11Desktop::WindowId icon = DesktopProgram::waitForTrayIcon();
        QVERIFY(icon);
        // A right click on the tray icon's centre opens its menu, and q then chooses &Quit after a
        // second's wait.
        X11Desktop::click(X11Desktop::geometry(icon).center(), 3);
        QTest::qWait(1000);
        X11Desktop::key("q");
    } else if (way == "/q") {
        QCOMPARE(program.runToEnd({"/q"}), 0);
    } else {
        // terminate sends SIGTERM, as when the session ends.
        running.terminate();
    }
    QVERIFY(running.waitForFinished(30000));
    QCOMPARE(running.exitCode(), 0);
    QVERIFY(storedCookiesHoldTheDesign());
    QVERIFY(DesktopProgram::setting(SaveNetworkCookieJar::cookiesKey).toByteArray().contains("background_reset=1;"));
}

void tst_DesktopBackground::closingTheBackgroundLeavesTheProgramRunning()
{
    DesktopProgram program = programThatChoosesADesign();
    QProcess &running = program.start();
    const X11Desktop::WindowId background = waitForBackground();
    QVERIFY(background);

    // Asks the background window to close, as a window manager's close button would.
    X11Desktop::sendDeleteRequest(background);
    QVERIFY(TestEnvironment::waitFor([&] {
        return !X11Desktop::visibleWindowsOfProgram("zintello").contains(background);
    }));
    // Gives the program a second to quit if closing the background made it quit, before checking
    // that it still runs.
    QTest::qWait(1000);
    QCOMPARE(running.state(), QProcess::Running);

    // The settings page still sets cookies, and closing the window stores them.
    QCOMPARE(program.runToEnd({}), 0);
    const X11Desktop::WindowId window = DesktopProgram::waitForSettingsWindow();
    QVERIFY(window);
    QVERIFY(TestEnvironment::waitFor(designChosen));
    QTest::qWait(500);
    // The click reaches the page's onmousedown, which sets the clicked cookie that must be stored
    // when the window closes.
    X11Desktop::click(X11Desktop::geometry(window).center(), 1);
    QTest::qWait(500);
    X11Desktop::closeGracefully(window);
    QVERIFY(TestEnvironment::waitFor([] {
        return DesktopProgram::setting(SaveNetworkCookieJar::cookiesKey).toByteArray().contains("clicked=1;");
    }));
    QVERIFY(storedCookiesHoldTheDesign());
    QCOMPARE(running.state(), QProcess::Running);

    QCOMPARE(program.runToEnd({"/q"}), 0);
    QVERIFY(running.waitForFinished(30000));
    // After /q the first process must end normally with exit code 0, not by a crash.
    QCOMPARE(running.exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.exitCode(), 0);
}

QTEST_MAIN(tst_DesktopBackground)
#include "tst_desktopbackground.moc"
