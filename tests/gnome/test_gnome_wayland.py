#!/usr/bin/env python3
"""The desktop program under the real GNOME Shell on Wayland with two monitors.

GNOME offers Wayland clients no layer below the windows: the program shows its
page through Xwayland in desktop-type windows, and installs its own GNOME Shell
extension, which the shell loads at the next log-in and which lets clicks on the
desktop reach the shell. The first session sees the install and the notice
about the log-in; the second (a new log-in with the same home) everything a
user sees: the page on each monitor with the design behind it, an application
window above it, the top bar, GNOME's desktop menu on a right click, and no
trace of the page in Alt+Tab, the overview or the dash; then the rows every
GNOME session shares: the own picture back from the settings window, the
settings window in front when ZINTELLO is started again, ZINTELLO's launcher
and icon, the screensaver after the idle minute, nothing printed on the way.
The program is installed for the user as cmake --install lays it out.

usage: test_gnome_wayland.py BUILD_DIR SESSION_SCRIPT
"""
import json
import os

from gnomeshell import check_design_wallpaper, check_what_a_user_sees, pictures, run, wait_for

UUID = "zintello-desktop@morvaleen.de"
MONITORS = [(0, 0, 1280, 800), (1280, 0, 1280, 800)]
NOTICES = "return Main.messageTray.getSources().flatMap(s => s.notifications.map(n => n.bannerBodyText))"


def pages_on_both_monitors(shell):
    return wait_for(lambda: len(shell.page_rects()) == 2 and shell.page_rects(), 30)


def test(shell, check):
    # First log-in: the program shows its page and installs the extension.
    check("first session up", True, f"{shell.start('wayland', '1280x800', '1280x800'):.1f} s")
    own = pictures(shell)
    first = shell.start_program()
    rects = pages_on_both_monitors(shell)
    check("page windows on both monitors (Xwayland, desktop type)", rects == [list(m) for m in MONITORS], f"{rects}")
    installed = os.path.isfile(os.path.join(shell.home, ".local/share/gnome-shell/extensions", UUID, "extension.js"))
    enabled = UUID in shell.gsetting("org.gnome.shell", "enabled-extensions")
    check("extension installed and enabled for the user", installed and enabled, f"files {installed}, listed {enabled}")
    told = wait_for(lambda: shell.js(f"{NOTICES}.filter(t => t.includes('log-in'));"), 10)
    check("the user is told a new log-in starts the extension", told, f"{told}")
    check_design_wallpaper(shell, check, own, "first start")
    first.terminate()
    shell.stop()

    # A new log-in: the shell loads the extension.
    check("second session up (same home)", True, f"{shell.start('wayland', '1280x800', '1280x800'):.1f} s")
    state = shell.js(f"const e = Main.extensionManager.lookup({json.dumps(UUID)}); return e ? e.state : -1;")
    check("extension runs (ENABLED)", state == 1, f"state {state}")
    shell.start_program()
    rects = pages_on_both_monitors(shell)
    check("page windows on both monitors", rects == [list(m) for m in MONITORS], f"{rects}")
    notices = shell.js(f"{NOTICES}.filter(t => t.includes('extension'));")
    check("no notice while the extension runs", not notices, f"{notices}")
    check_what_a_user_sees(shell, check, MONITORS, own, "wayland")


run(test)
