#!/usr/bin/env python3
"""The desktop program under the real GNOME Shell on X11 (Xvfb), installed for
the user as cmake --install lays it out, in one session: the page on the
monitor with the design behind it, an application window above it, the top
bar, GNOME's desktop menu on a right click, no trace of the page in Alt+Tab,
the overview or the dash, the design as GNOME's wallpaper and the own picture
back from the settings window, the settings window in front when ZINTELLO is
started again (GNOME has no tray), ZINTELLO's launcher and icon for its window,
the screensaver after the idle minute, and nothing printed on the way.

usage: test_gnome_x11.py BUILD_DIR SESSION_SCRIPT
"""
from gnomeshell import check_design_wallpaper, check_what_a_user_sees, pictures, run, wait_for

MONITORS = [(0, 0, 1280, 800)]


def test(shell, check):
    check("session up", True, f"{shell.start('x11', '1280x800'):.1f} s")
    own = pictures(shell)
    shell.start_program()
    rects = wait_for(lambda: shell.page_rects(), 30)
    check("page window on the monitor (desktop type, its geometry)", rects == [list(m) for m in MONITORS], f"{rects}")
    check_design_wallpaper(shell, check, own, "first start")
    check_what_a_user_sees(shell, check, MONITORS, own, "x11")


run(test)
