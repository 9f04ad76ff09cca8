/*
 * Table-driven checks of three pure decisions for GNOME on Wayland. The first is which Qt platform
 * the desktop windows ask for, the second is which form of shell extension a shell version needs,
 * and the third is which notice the user sees. Each _data slot fills rows that the matching slot
 * reads with QFETCH and compares against one static call. No desktop or shell runs, and
 * QTEST_APPLESS_MAIN builds no application object.
 */
#include "linux/DesktopWindowProtocol.h"
#include "linux/GnomeShellExtension.h"

#include <QtTest>

// Registering the enums with the meta-type system lets QTest::addColumn and QFETCH carry them as
// row values.
Q_DECLARE_METATYPE(DesktopFamily::Name)
Q_DECLARE_METATYPE(GnomeShellExtension::Notice)

// GNOME on Wayland: the protocol of the desktop windows, the form of the shell
// extension that serves them, and what the user is told while it does not run.
class tst_GnomeShellExtension : public QObject
{
    Q_OBJECT

private slots:
    void qtPlatformFor_data();
    void qtPlatformFor();
    void formFor_data();
    void formFor();
    void noticeFor_data();
    void noticeFor();
};

void tst_GnomeShellExtension::qtPlatformFor_data()
{
    QTest::addColumn<DesktopFamily::Name>("family");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("xDisplay");
    QTest::addColumn<QByteArray>("platform");

    // Only GNOME with both a Wayland display and an X display expects "xcb", and the next row
    // shows this holds with the session type left empty. Every other row expects an empty
    // QByteArray.
    QTest::newRow("GNOME on Wayland") << DesktopFamily::Gnome << "wayland" << "wayland-0" << ":0" << QByteArray("xcb");
    QTest::newRow("GNOME on Wayland, type unset") << DesktopFamily::Gnome << "" << "wayland-0" << ":0"
                                                  << QByteArray("xcb");
    // With no X display the expected platform is empty, even on GNOME on Wayland.
    QTest::newRow("GNOME on Wayland without Xwayland") << DesktopFamily::Gnome << "wayland" << "wayland-0" << ""
                                                       << QByteArray();
    QTest::newRow("GNOME on X11") << DesktopFamily::Gnome << "x11" << "" << ":0" << QByteArray();
    // Other Wayland desktops expect an empty result even though an X display is set.
    QTest::newRow("Plasma on Wayland (layer shell)") << DesktopFamily::Plasma << "wayland" << "wayland-0" << ":1"
                                                     << QByteArray();
    QTest::newRow("sway") << DesktopFamily::Sway << "wayland" << "wayland-1" << ":0" << QByteArray();
}

void tst_GnomeShellExtension::qtPlatformFor()
{
    QFETCH(DesktopFamily::Name, family);
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, xDisplay);
    QFETCH(QByteArray, platform);
    QCOMPARE(DesktopWindowProtocol::qtPlatformFor(family, sessionType, waylandDisplay, xDisplay), platform);
}

void tst_GnomeShellExtension::formFor_data()
{
    QTest::addColumn<QString>("shellVersion");
    QTest::addColumn<QString>("form");

    // The rows put the split between 44 and 45. Only the number before the first dot counts:
    // "44.10" stays "legacy", while "45.0" and even "49.beta" give "modules".
    QTest::newRow("Debian 12") << "43.9" << "legacy";
    QTest::newRow("44") << "44.10" << "legacy";
    QTest::newRow("45, modules") << "45.0" << "modules";
    QTest::newRow("Debian 13") << "48.4" << "modules";
    QTest::newRow("a test release") << "49.beta" << "modules";
    // 42.9 lies below the oldest version served and gets an empty form, just as an empty version
    // string does.
    QTest::newRow("too old") << "42.9" << "";
    QTest::newRow("no shell") << "" << "";
}

void tst_GnomeShellExtension::formFor()
{
    QFETCH(QString, shellVersion);
    QFETCH(QString, form);
    QCOMPARE(GnomeShellExtension::formFor(shellVersion), form);
}

void tst_GnomeShellExtension::noticeFor_data()
{
    QTest::addColumn<bool>("switchedOff");
    QTest::addColumn<int>("shellState");
    QTest::addColumn<GnomeShellExtension::Notice>("notice");

    // The user's switch decides first: with switchedOff true the notice is SwitchedOff for both a
    // listed state and -1. Otherwise, -1 asks for a new log-in. The states of the "error" and "out
    // of date" rows give Failed, and every other state gives no notice.
    QTest::newRow("runs") << false << 1 << GnomeShellExtension::NoNotice;
    QTest::newRow("unknown to the shell: new log-in") << false << -1 << GnomeShellExtension::LogInNeeded;
    QTest::newRow("switched off by the user") << true << 2 << GnomeShellExtension::SwitchedOff;
    QTest::newRow("switched off, then removed") << true << -1 << GnomeShellExtension::SwitchedOff;
    QTest::newRow("error") << false << 3 << GnomeShellExtension::Failed;
    QTest::newRow("out of date") << false << 4 << GnomeShellExtension::Failed;
    // This is the same state 2 as the switched-off row, yet it gives no notice, so the notice
    // rests on switchedOff and not on the state.
    QTest::newRow("being enabled after being listed") << false << 2 << GnomeShellExtension::NoNotice;
    QTest::newRow("loaded, not yet enabled") << false << 6 << GnomeShellExtension::NoNotice;
}

void tst_GnomeShellExtension::noticeFor()
{
    QFETCH(bool, switchedOff);
    QFETCH(int, shellState);
    QFETCH(GnomeShellExtension::Notice, notice);
    QCOMPARE(GnomeShellExtension::noticeFor(switchedOff, shellState), notice);
}

QTEST_APPLESS_MAIN(tst_GnomeShellExtension)
#include "tst_gnomeshellextension.moc"
