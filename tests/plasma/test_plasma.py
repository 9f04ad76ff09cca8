"""The real programs in a real KDE Plasma 5.27 session (KWin and plasmashell),
run by tests/harness/plasma-session: one table of checks for each kind of
session, in the order a user meets them, each timed."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wayland"))
from waylandsession import DESIGN, Session, wait_until  # noqa: E402

KIND = os.environ["XDG_SESSION_TYPE"]
# The start page leaves its left half to what lies behind it.
BACKDROP_PROBE = (80, 80)
# Where the right click opens plasmashell's desktop menu: away from the clock.
MENU_CLICK = (300, 400)
PANEL_HEIGHT = 44


def light_grey(colour):
    """Breeze's panel and menus, unlike the designs and the page."""
    return min(colour) >= 180 and max(colour) - min(colour) <= 24


def run(*command, timeout=30):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout).stdout


def evaluate_in_shell(script):
    return run("qdbus", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script)


class Window(dict):
    @property
    def rect(self):
        return tuple(int(value) for value in self["geometry"].replace("x", ",").split(","))


class PlasmaSession:
    """What the test sees of the session: KWin's windows, plasmashell's
    wallpaper, screenshots and input on the host display."""

    def __init__(self):
        self.scratch = tempfile.mkdtemp(prefix="zintello-plasma-test-")
        self.host = dict(os.environ, DISPLAY=os.environ["PLASMA_HOST_DISPLAY"])
        self.script_number = 0

    def windows(self):
        """KWin's managed windows, read by a KWin script that prints them."""
        self.script_number += 1
        marker = f"ZWIN{os.getpid()}-{self.script_number}"
        script = os.path.join(self.scratch, f"windows{self.script_number}.js")
        with open(script, "w") as file:
            file.write("""
var cs = workspace.clientList();
for (var i = 0; i < cs.length; ++i) {
    var c = cs[i], g = c.frameGeometry;
    print("%(m)s resourceClass=" + c.resourceClass + "|caption=" + c.caption + "|desktopFileName="
          + c.desktopFileName + "|desktopWindow=" + c.desktopWindow + "|dock=" + c.dock
          + "|stacking=" + c.stackingOrder + "|skipTaskbar=" + c.skipTaskbar
          + "|skipSwitcher=" + c.skipSwitcher + "|active=" + c.active + "|pid=" + c.pid
          + "|geometry=" + g.x + "," + g.y + "," + g.width + "x" + g.height);
}
print("%(m)s end");
""" % {"m": marker})
        log = os.environ["PLASMA_KWIN_LOG"]
        run("qdbus", "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.loadScript", script, marker)
        run("qdbus", "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.start")

        def printed():
            with open(log, errors="replace") as file:
                lines = [line.split(marker + " ", 1)[1].strip() for line in file if marker + " " in line]
            return lines if "end" in lines else None
        lines = wait_until(printed, timeout=10) or []
        run("qdbus", "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.unloadScript", marker)
        return [Window(item.split("=", 1) for item in line.split("|")) for line in lines if line != "end"]

    def windows_of(self, process):
        return [window for window in self.windows() if window["pid"] == str(process.pid)]

    def image_value(self):
        return evaluate_in_shell("var d = desktops()[0]; d.currentConfigGroup = ['Wallpaper', 'org.kde.image',"
                                 " 'General']; print(d.readConfig('Image'));").strip()

    def screenshot(self):
        # Uncompressed: a PNG of the whole screen takes seconds on a loaded machine.
        path = os.path.join(self.scratch, "shot.ppm")
        subprocess.run(["import", "-window", "root", path], env=self.host, check=True)
        return path

    def xdotool(self, *arguments):
        subprocess.run(["xdotool"] + list(arguments), env=self.host, check=True)

    def screensaver_running(self):
        return any(window["resourceClass"].lower().startswith("zintello.scr")
                   or "ZINTELLO.scr" in run("ps", "-o", "args=", "-p", window["pid"])
                   for window in self.windows())

    def hand_on_mouse(self):
        """What a user does before looking at the desktop or clicking on it: the
        screensaver, which starts after a minute without input, ends."""
        self.xdotool("mousemove", "640", "200")
        if not wait_until(lambda: not self.screensaver_running(), timeout=20):
            raise AssertionError("the screensaver does not end on input")


class PlasmaTest(unittest.TestCase):
    def setUp(self):
        self.session = PlasmaSession()
        self.programs = Session.__new__(Session)
        self.program_dir = os.environ["ZINTELLO_PROGRAM_DIR"]
        self.processes = []
        self.times = []

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
        shutil.rmtree(self.session.scratch, ignore_errors=True)
        print(f"\nChecks on Plasma {KIND}:")
        for name, result, seconds in self.times:
            print(f"  {result:4}  {seconds:5.1f} s  {name}")

    def start(self, *command):
        env = dict(os.environ, http_proxy="http://127.0.0.1:9", https_proxy="http://127.0.0.1:9")
        process = subprocess.Popen(list(command), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    # Pixels, as the Wayland tests look at them.
    def shows_design_behind_page(self, shot):
        return Session.distance(Session.mean_colour(shot, *BACKDROP_PROBE),
                                Session.mean_colour(os.path.join(self.program_dir, DESIGN), *BACKDROP_PROBE,
                                                    resize_to="1280x800")) <= 36

    # The checks.
    def check_page_with_design_behind_it(self):
        if KIND == "x11":
            self.assertEqual(run("qdbus", "org.kde.KWin", "/Compositor", "org.kde.kwin.Compositing.active").strip(),
                             "true", "KWin does not composite")
        self.assertTrue(wait_until(lambda: self.programs.shows_clock(self.session.screenshot())),
                        "the clock never showed")
        self.assertTrue(wait_until(lambda: self.shows_design_behind_page(self.session.screenshot()), timeout=20),
                        "the design does not show behind the page: "
                        + str(Session.mean_colour(self.session.screenshot(), *BACKDROP_PROBE)))

    def check_background_not_in_task_manager_or_switcher(self):
        backgrounds = [window for window in self.session.windows_of(self.background)
                       if window.rect == (0, 0, 1280, 800)]
        self.assertTrue(backgrounds, "KWin knows no background window")
        for window in backgrounds:
            self.assertTrue(window["desktopWindow"] == "true"
                            or (window["skipTaskbar"] == "true" and window["skipSwitcher"] == "true"), window)

    def check_application_window_above(self):
        self.xterm = self.start("xterm", "-bg", "white", "-geometry", "40x10+20+20")
        self.assertTrue(wait_until(lambda: self.session.windows_of(self.xterm)), "xterm never showed")
        self.assertTrue(wait_until(lambda: Session.distance(
            Session.mean_colour(self.session.screenshot(), *BACKDROP_PROBE), (255, 255, 255)) <= 24),
            "the xterm is not above the page")

    def check_panel_visible(self):
        # (plasmashell's class is its desktop file's name on Wayland)
        panels = [window for window in self.session.windows()
                  if window["resourceClass"] in ("plasmashell", "org.kde.plasmashell") and window["dock"] == "true"]
        self.assertTrue(panels, "plasmashell has no panel")
        shot = self.session.screenshot()
        colour = Session.mean_colour(shot, 640, 800 - PANEL_HEIGHT // 2, size=4)
        self.assertTrue(light_grey(colour), f"the panel does not show: {colour}")

    def check_right_click_opens_shell_menu(self):
        x, y = MENU_CLICK
        before = Session.mean_colour(self.session.screenshot(), x + 60, y + 40)
        self.session.xdotool("mousemove", str(x), str(y), "click", "3")
        try:
            self.assertTrue(wait_until(lambda: light_grey(
                Session.mean_colour(self.session.screenshot(), x + 60, y + 40)), timeout=15),
                f"no menu under the pointer (it showed {before} before the click)")
        finally:
            self.session.xdotool("key", "Escape")

    def check_design_is_the_shells_wallpaper(self):
        design = "file://" + os.path.realpath(os.path.join(self.program_dir, DESIGN))
        self.assertTrue(wait_until(lambda: os.path.realpath(self.session.image_value()[7:]) == design[7:]),
                        self.session.image_value())

    def settings_window(self):
        return next((window for window in self.session.windows_of(self.background)
                     if window["caption"].startswith("ZINTELLO Settings")), None)

    def check_tray_opens_settings_in_front_focused(self):
        items = run("qdbus", "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                    "org.kde.StatusNotifierWatcher.RegisteredStatusNotifierItems").split()
        self.assertTrue(items, "no tray icon in Plasma's tray")
        # The user works in another window: a click into the xterm, which a
        # click on the desktop before left inactive.
        x, y, width, height = self.session.windows_of(self.xterm)[0].rect
        self.session.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
        self.assertTrue(wait_until(lambda: self.session.windows_of(self.xterm)[0]["active"] == "true", timeout=10),
                        "the xterm does not become active")
        # What Plasma's tray does on a left click on the icon.
        service, path = items[-1].split("/", 1)
        run("qdbus", service, "/" + path, "org.kde.StatusNotifierItem.Activate", "0", "0")
        self.assertTrue(wait_until(self.settings_window, timeout=30), "no settings window")
        self.assertTrue(wait_until(lambda: (self.settings_window() or {}).get("active") == "true", timeout=10),
                        f"the settings window is not active: {self.session.windows()}")
        xterm = self.session.windows_of(self.xterm)[0]
        self.assertGreater(int(self.settings_window()["stacking"]), int(xterm["stacking"]))

    def check_shell_shows_zintello_icon(self):
        window = self.settings_window()
        self.assertEqual(window["desktopFileName"], "zintello", window)

    def click_own_picture_box(self):
        x, y, _, _ = self.settings_window().rect
        # The "Advanced" tab, then its first box, "Use your own background image".
        self.session.xdotool("mousemove", str(x + TAB_ADVANCED[0]), str(y + TAB_ADVANCED[1]), "click", "1")
        time.sleep(0.5)
        self.session.xdotool("mousemove", str(x + OWN_PICTURE_BOX[0]), str(y + OWN_PICTURE_BOX[1]), "click", "1")

    def check_plasma_default_comes_back(self):
        self.click_own_picture_box()
        self.assertTrue(wait_until(lambda: self.session.image_value() == "", timeout=15),
                        "Plasma's default did not come back: " + self.session.image_value())

    def check_own_picture_comes_back(self):
        own = os.path.join(self.session.scratch, "own.png")
        subprocess.run(["convert", "-size", "64x40", "xc:rgb(30,120,90)", own], check=True)
        evaluate_in_shell("desktops().forEach(function (d) { d.currentConfigGroup = ['Wallpaper', 'org.kde.image',"
                          f" 'General']; d.writeConfig('Image', 'file://{own}'); }});")
        self.click_own_picture_box()   # off: the design again
        self.check_design_is_the_shells_wallpaper()
        self.click_own_picture_box()   # on: the user's own picture
        self.assertTrue(wait_until(lambda: self.session.image_value() == "file://" + own, timeout=15),
                        self.session.image_value())

    def check_screensaver_starts_after_idle_time(self):
        self.assertFalse(self.session.screensaver_running())
        self.assertTrue(wait_until(self.session.screensaver_running, timeout=100), "the screensaver never started")

    CHECKS = [
        ("the page (clock) with the design behind it", check_page_with_design_behind_it),
        ("the background is not in the task manager or Alt+Tab", check_background_not_in_task_manager_or_switcher),
        ("an application window above the page", check_application_window_above),
        ("the panel visible", check_panel_visible),
        ("a right click on the desktop opens plasmashell's menu", check_right_click_opens_shell_menu),
        ("the design is the shell's wallpaper", check_design_is_the_shells_wallpaper),
        ("the tray leads to the settings window, in front and focused", check_tray_opens_settings_in_front_focused),
        ("the shell shows ZINTELLO's icon (desktop file zintello)", check_shell_shows_zintello_icon),
        ("own picture on: Plasma's default comes back", check_plasma_default_comes_back),
        ("own picture off and on: the user's picture comes back", check_own_picture_comes_back),
        ("the screensaver starts after the idle time (1 minute)", check_screensaver_starts_after_idle_time),
    ]

    def test_checks(self):
        config = os.path.join(os.environ["XDG_CONFIG_HOME"], "Morvaleen")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "Zintello.conf"), "w") as file:
            file.write("[General]\nscreensaverMinutes=1\n")
        self.background = self.start(os.path.join(self.program_dir, "zintello"))
        for name, check in self.CHECKS:
            started = time.monotonic()
            with self.subTest(name):
                try:
                    if check != PlasmaTest.check_screensaver_starts_after_idle_time:
                        self.session.hand_on_mouse()
                    check(self)
                    self.times.append((name, "pass", time.monotonic() - started))
                except Exception:
                    self.times.append((name, "FAIL", time.monotonic() - started))
                    raise


# Where the settings window's tab and box lie within its frame (KWin's title
# bar included), in Breeze's style.
TAB_ADVANCED = (263, 60)
OWN_PICTURE_BOX = (50, 161)

if __name__ == "__main__":
    unittest.main(verbosity=2)
