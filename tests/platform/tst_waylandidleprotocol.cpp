/*
 * Checks WaylandIdleProtocol::chosenAmong, which picks an idle protocol from the list of global
 * interface names a compositor announces. The rows show that ext_idle_notifier_v1 wins whenever it
 * is present, in any order. org_kde_kwin_idle is taken only when the standard one is absent. Any
 * other list, including one with just an idle inhibitor, gives None. No Wayland connection is
 * made, since the lists are plain strings.
 */
#include "linux/WaylandIdleProtocol.h"

#include <QtTest>

// Registered so that the enum can be a row column.
Q_DECLARE_METATYPE(WaylandIdleProtocol::Choice)

// Which idle protocol the program binds, from the interfaces a compositor
// announces (the lists are those of real compositors, cut to what matters).
class tst_WaylandIdleProtocol : public QObject
{
    Q_OBJECT

private slots:
    void chosenAmong_data();
    void chosenAmong();
};

void tst_WaylandIdleProtocol::chosenAmong_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<WaylandIdleProtocol::Choice>("choice");

    const QString seat = QStringLiteral("wl_seat");
    const QString layers = QStringLiteral("zwlr_layer_shell_v1");
    const QString inhibitor = QStringLiteral("zwp_idle_inhibit_manager_v1");
    const QString kwin = QStringLiteral("org_kde_kwin_idle");
    const QString standard = QStringLiteral("ext_idle_notifier_v1");

    QTest::newRow("sway 1.7, KWin before 5.27: KDE's only")
            << QStringList{seat, layers, kwin, inhibitor} << WaylandIdleProtocol::KwinIdle;
    // This row and the next announce the two idle interfaces in opposite orders and expect the
    // same choice, so the order of announcement does not matter.
    QTest::newRow("KWin 5.27: both, KDE's announced first")
            << QStringList{seat, layers, kwin, inhibitor, standard} << WaylandIdleProtocol::ExtIdleNotify;
    QTest::newRow("sway 1.8: both, the standard one announced first")
            << QStringList{seat, standard, layers, kwin, inhibitor} << WaylandIdleProtocol::ExtIdleNotify;
    QTest::newRow("sway 1.10: the standard one only")
            << QStringList{seat, layers, inhibitor, standard} << WaylandIdleProtocol::ExtIdleNotify;
    QTest::newRow("an inhibitor manager is no idle source")
            << QStringList{seat, inhibitor} << WaylandIdleProtocol::None;
    QTest::newRow("weston 10: none") << QStringList{seat, QStringLiteral("weston_desktop_shell")}
                                     << WaylandIdleProtocol::None;
    QTest::newRow("nothing announced") << QStringList{} << WaylandIdleProtocol::None;
    // These names only start with known ones and must not match, so a prefix test would fail this
    // row.
    QTest::newRow("names compared whole")
            << QStringList{QStringLiteral("ext_idle_notifier_v10"), QStringLiteral("org_kde_kwin_idle_timeout")}
            << WaylandIdleProtocol::None;
}

void tst_WaylandIdleProtocol::chosenAmong()
{
    QFETCH(QStringList, offered);
    QFETCH(WaylandIdleProtocol::Choice, choice);
    QCOMPARE(WaylandIdleProtocol::chosenAmong(offered), choice);
}

QTEST_APPLESS_MAIN(tst_WaylandIdleProtocol)
#include "tst_waylandidleprotocol.moc"
