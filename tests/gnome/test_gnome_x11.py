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
import sys

from gnomeshell import (Checks, GnomeShell, check_design_wallpaper, check_icon, check_idle_show, check_not_listed,
                        check_own_picture_back, check_pages_and_design, check_quiet_start, check_right_click,
                        check_second_start_focuses_settings, check_top_bar, pictures, store_screensaver_minutes,
                        wait_for)

MONITORS = [(0, 0, 1280, 800)]

shell = GnomeShell(sys.argv[2], sys.argv[1])
check = Checks()
try:
    shell.install_program()
    store_screensaver_minutes(shell, 1)
    check("session up", True, f"{shell.start('x11', '1280x800'):.1f} s")
    own = pictures(shell)
    program = shell.start_program()
    rects = wait_for(lambda: shell.page_rects(), 30)
    check("page window on the monitor (desktop type, its geometry)", rects == [list(m) for m in MONITORS], f"{rects}")
    check_design_wallpaper(shell, check, own, "first start")
    shot = check_pages_and_design(shell, check, MONITORS, "x11")
    check_top_bar(shell, check, shot)
    check_right_click(shell, check, [(200, 650)])
    check_not_listed(shell, check)
    check_second_start_focuses_settings(shell, check)
    check_icon(shell, check)
    check_own_picture_back(shell, check, own, "x11")
    check_idle_show(shell, check, MONITORS)
    check_quiet_start(shell, check)
    program.terminate()
except Exception as error:  # noqa: BLE001 - any failure is the test's failure
    check("test ran to its end", False, repr(error))
finally:
    shell.stop()
    shell.remove()
check.exit()
