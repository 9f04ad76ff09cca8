"""The real GNOME Shell for the tests: one session through the harness, the
shell's own state through its Eval, screenshots and pointer input through it,
the program installed for the session's user as cmake --install lays it out,
and the table of checks a test prints.

The checks that every kind of GNOME session shares are here too: what a user
sees of the page, of the wallpaper, of the settings window and of the
screensaver does not depend on how the shell draws.
"""
import ast
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screensaverprocesses import shows_of  # noqa: E402

ROLE = "de.morvaleen.zintello.desktop"
SETTINGS_TITLE = "ZINTELLO Settings"
LAUNCHER = "zintello.desktop"
PAGES = f"global.get_window_actors().filter(a => a.meta_window.get_role() === {json.dumps(ROLE)})"
NAME_OF = "(w => w.get_role() || w.get_wm_class())"
# The program's messages that depend on the machine's network, not on the desktop.
OFFLINE_NOTICE = "Update check failed"


def wait_for(probe, timeout=30.0, interval=0.2):
    deadline = time.monotonic() + timeout
    value = None
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(interval)
    return value


class Checks:
    """The test's table: one line per check, with what was seen and when."""

    def __init__(self):
        self.results = []
        self.began = time.monotonic()

    def __call__(self, name, condition, detail=""):
        self.results.append((name, bool(condition)))
        print(f"{'PASS' if condition else 'FAIL'}  {time.monotonic() - self.began:6.1f} s  {name}  {detail}",
              flush=True)
        return bool(condition)

    def exit(self):
        passed = sum(ok for _, ok in self.results)
        print(f"{passed} of {len(self.results)} checks passed", flush=True)
        sys.exit(0 if self.results and passed == len(self.results) else 1)


class GnomeShell:
    """A throw-away GNOME Shell session with its own user, display and home."""

    def __init__(self, script, build_dir):
        self.script = script
        self.root = tempfile.mkdtemp(prefix="zintello-gnome-")
        os.chmod(self.root, 0o755)
        self.env = dict(os.environ, GP_DIR=self.root, GP_UID=str(61300 + os.getpid() % 600),
                        GP_DISPLAY=str(120 + os.getpid() % 100))
        self.home = os.path.join(self.root, "sess", "home")
        self.program_dir = os.path.join(self.home, ".local", "lib", "zintello")
        self.log_path = os.path.join(self.root, "program.log")
        self.build_dir = build_dir
        # The session's idle time counts from here.
        self.last_input = time.monotonic()

    def install_program(self):
        """The program for the session's user, as a user installs it: launcher and icon included."""
        subprocess.run(["cmake", "--install", self.build_dir, "--prefix", os.path.join(self.home, ".local")],
                       check=True, stdout=subprocess.DEVNULL)

    def session(self, *args, keep_home=False, check=True):
        env = dict(self.env, GP_KEEP_HOME="1") if keep_home else self.env
        done = subprocess.run([self.script, *args], env=env, capture_output=True, text=True, timeout=120)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(args[:2])}: {done.stdout}{done.stderr}")
        return done.stdout

    def start(self, *kind):
        """The session, keeping the home prepared before it. Seconds it took."""
        began = time.monotonic()
        self.session("start", *kind, keep_home=True)
        return time.monotonic() - began

    def stop(self):
        self.session("stop", check=False)

    def remove(self):
        if os.path.exists(self.log_path):
            print(open(self.log_path).read())
        shutil.rmtree(self.root, ignore_errors=True)

    def js(self, body):
        """The value that a JS function body returns in GNOME Shell, passed through JSON."""
        out = self.session("eval", f"(() => {{ {body} }})()").strip()
        match = re.match(r"""^\((true|false), ('.*'|".*")\)$""", out, re.S)
        if not match or match.group(1) != "true":
            raise RuntimeError(f"eval failed: {out}")
        # gdbus prints the shell's JSON as a quoted GVariant string.
        text = ast.literal_eval(match.group(2))
        return json.loads(text) if text else None

    def run(self, *command):
        return subprocess.run([self.script, "run", *command], env=self.env, capture_output=True, text=True,
                              timeout=60)

    def spawn(self, *command, stderr=subprocess.DEVNULL):
        return subprocess.Popen([self.script, "run", *command], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=stderr)

    def start_program(self, *arguments):
        with open(self.log_path, "a") as log:
            return self.spawn(os.path.join(self.program_dir, "zintello"), *arguments, stderr=log)

    def program_stderr(self):
        with open(self.log_path) as log:
            return log.read()

    def gsetting(self, schema, key):
        return self.run("gsettings", "get", schema, key).stdout.strip()

    def click(self, x, y, button=1):
        self.session("click", str(x), str(y), str(button))
        self.last_input = time.monotonic()

    def key(self, keysym):
        self.session("key", keysym)
        self.last_input = time.monotonic()

    def screenshot(self, name):
        path = os.path.join(self.root, name)
        self.session("shot", path)
        return path

    def page_rects(self):
        return sorted(self.js(f"return {PAGES}.map(a => {{ const r = a.meta_window.get_frame_rect(); "
                              f"return [r.x, r.y, r.width, r.height]; }});"))

    def window_rect(self, condition):
        """The client area of the first window for which the JS condition on w holds."""
        return self.js(f"const w = global.get_window_actors().map(a => a.meta_window).find(w => {condition});"
                       "if (!w) return null; const r = w.frame_rect_to_client_rect(w.get_frame_rect());"
                       "return [r.x, r.y, r.width, r.height];")

    def stacking(self):
        return self.js("const ws = global.get_window_actors().map(a => a.meta_window);"
                       f"return global.display.sort_windows_by_stacking(ws).map({NAME_OF});")


# Pictures of the screen, read through ImageMagick.

def magick(path, area, fmt):
    x, y, w, h = area
    return subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", *fmt],
                          capture_output=True, check=True).stdout


def white_pixels(path, area):
    # The clock's digits: near-white pixels.
    return float(magick(path, area, ["-colorspace", "gray", "-threshold", "92%",
                                     "-format", "%[fx:mean*w*h]", "info:"]))


def mean_colour(path, area):
    values = magick(path, area, ["-scale", "1x1!", "-format", "%[fx:r] %[fx:g] %[fx:b]", "info:"]).decode()
    return [float(v) for v in values.split()]


def close(a, b, tolerance=0.03):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def text_lines(path, area):
    """The rows of the area that hold dark text, as (top, bottom) pairs from the top."""
    data = magick(path, area, ["-colorspace", "gray", "-depth", "8", "pgm:-"])
    header = data.split(maxsplit=4)
    width, height, pixels = int(header[1]), int(header[2]), header[4]
    dark = [any(p < 90 for p in pixels[row * width:(row + 1) * width]) for row in range(height)]
    lines, top = [], None
    for row, has_text in enumerate(dark + [False]):
        if has_text and top is None:
            top = row
        elif not has_text and top is not None:
            lines.append((top, row))
            top = None
    return lines


# The checks that each kind of GNOME session shares.

def check_pages_and_design(shell, check, monitors, name):
    """The clock on each monitor, with the design's colours behind it (the same
    screen with the pages' actors hidden), and an application window above."""
    shell.spawn("xterm", "-bg", "#ff0000", "-geometry", "60x15+700+260")
    xterm = wait_for(lambda: shell.window_rect("w.get_wm_class() === 'XTerm'"), 20)
    # Let the page paint its minute and the xterm its first frame.
    time.sleep(2)
    shot = shell.screenshot(f"{name}-with-page.png")
    shell.js(f"{PAGES}.forEach(a => a.hide()); return true;")
    time.sleep(0.5)
    bare = shell.screenshot(f"{name}-without-page.png")
    shell.js(f"{PAGES}.forEach(a => a.show()); return true;")
    for i, (x, y, w, h) in enumerate(monitors):
        clock_area = (x + w // 2, y + h // 4, w // 2, h // 2)
        added = white_pixels(shot, clock_area) - white_pixels(bare, clock_area)
        check(f"clock drawn on monitor {i + 1}", added > 300, f"{added:.0f} near-white pixels more with the page")
        patch = (x + 60, y + 60, 300, 120)
        with_page, without_page = mean_colour(shot, patch), mean_colour(bare, patch)
        check(f"design behind the page on monitor {i + 1}", close(with_page, without_page),
              f"patch {with_page} / {without_page}")
    stacking = shell.stacking()
    above = xterm and stacking.index("XTerm") > max(i for i, n in enumerate(stacking) if n == ROLE)
    centre = mean_colour(shot, (xterm[0] + xterm[2] // 2 - 5, xterm[1] + xterm[3] // 2 - 5, 10, 10)) if xterm else []
    check("application window above the page", above and close(centre, [1, 0, 0], 0.05),
          f"stacking {stacking}, xterm centre {centre}")
    return shot


def check_top_bar(shell, check, shot):
    bar = shell.js("return [Main.layoutManager.panelBox.visible, Main.panel.visible, "
                   "Main.layoutManager.monitors.map(m => m.inFullscreen)];")
    bar_colour = mean_colour(shot, (300, 4, 400, 16))
    check("top bar visible", bar[0] and bar[1] and not any(bar[2]) and max(bar_colour) < 0.2,
          f"box, panel, full screen per monitor {bar}, colour {bar_colour}")


def right_click_opens_menu(shell, monitor, x, y):
    shell.click(x, y, 3)
    opened = wait_for(lambda: shell.js(
        f"return Main.layoutManager._bgManagers[{monitor}].backgroundActor._backgroundMenu.isOpen;"), 5)
    shell.key("0xff1b")   # Escape closes it again
    return opened


def check_right_click(shell, check, points):
    for i, (x, y) in enumerate(points):
        check(f"right click on the desktop opens GNOME's menu (monitor {i + 1})",
              right_click_opens_menu(shell, i, x, y))


def check_not_listed(shell, check):
    tab = shell.js(f"return global.display.get_tab_list(imports.gi.Meta.TabList.NORMAL, null).map({NAME_OF});")
    check("not in Alt+Tab", ROLE not in tab and "XTerm" in tab, f"{tab}")
    shell.js("Main.overview.show(); return true;")
    overview = wait_for(lambda: shell.js(
        "return Main.overview.visible && Main.overview._overview._controls._workspacesDisplay._workspacesViews"
        f".flatMap(v => (v._workspaces || []).flatMap(w => w._windows.map(c => {NAME_OF}(c.metaWindow))));"), 10)
    shell.js("Main.overview.hide(); return true;")
    wait_for(lambda: shell.js("return !Main.overview.visible && !Main.overview.animationInProgress;"), 10)
    check("not in the overview", overview and ROLE not in overview and "XTerm" in overview, f"{overview}")
    dash = shell.js("return imports.gi.Shell.AppSystem.get_default().get_running()"
                    f".flatMap(a => a.get_windows().map({NAME_OF}));")
    check("not in the dash", ROLE not in dash and "XTerm" in dash, f"{dash}")


BACKGROUND = "org.gnome.desktop.background"
PICTURE_KEYS = ("picture-uri", "picture-uri-dark")


def pictures(shell):
    return [shell.gsetting(BACKGROUND, key) for key in PICTURE_KEYS]


def design_bitmap(uri):
    return re.fullmatch(r"'file://(/.*/Wallpapers/[AB]_design_[0-9]+\.bmp)'", uri)


def check_design_wallpaper(shell, check, own, when):
    """The design's bitmap as the shell's wallpaper, light and dark; the own picture kept."""
    shown = wait_for(lambda: (lambda p: all(map(design_bitmap, p)) and p)(pictures(shell)), 20) or pictures(shell)
    files = [design_bitmap(uri) and os.path.isfile(design_bitmap(uri).group(1)) for uri in shown]
    check(f"the design's bitmap is GNOME's wallpaper, light and dark ({when})",
          all(files) and not set(shown) & set(own), f"{shown}")


def settings_window(shell):
    return shell.window_rect(f"w.get_title() === {json.dumps(SETTINGS_TITLE)}")


def check_second_start_focuses_settings(shell, check):
    """Without a tray, starting ZINTELLO again is the way to its settings."""
    shell.js("const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_wm_class() === 'XTerm');"
             "w.activate(global.get_current_time()); return true;")
    before = shell.js("return global.display.focus_window && global.display.focus_window.get_wm_class();")
    began = time.monotonic()
    again = shell.start_program()
    focused = wait_for(lambda: shell.js(
        "const w = global.display.focus_window; return w && w.get_title();") == SETTINGS_TITLE, 20)
    elapsed = time.monotonic() - began
    stacking = shell.js("const ws = global.get_window_actors().map(a => a.meta_window);"
                        "return global.display.sort_windows_by_stacking(ws).map(w => w.get_title() || w.get_wm_class());")
    on_top = SETTINGS_TITLE in stacking and stacking.index(SETTINGS_TITLE) > stacking.index("xterm")
    check("a second start brings the settings window to the front, focused",
          before == "XTerm" and focused and on_top and again.wait(20) == 0,
          f"focus before {before}, after {elapsed:.1f} s focused {bool(focused)}, stacking {stacking}")


def check_icon(shell, check):
    app = shell.js(f"const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === "
                   f"{json.dumps(SETTINGS_TITLE)}); if (!w) return null;"
                   "const a = imports.gi.Shell.WindowTracker.get_default().get_window_app(w);"
                   "return [a.get_id(), a.get_name(), a.get_icon() ? a.get_icon().to_string() : null];")
    check("the shell shows ZINTELLO's launcher and icon for its window",
          app and app[0] == LAUNCHER and app[1] == "ZINTELLO" and app[2] == "zintello", f"{app}")


def click_own_picture_box(shell, name):
    """Clicks "Use your own background image" as a user finds it: the settings
    window's second tab, then the second line of text on it."""
    x, y, w, h = settings_window(shell)
    # The tabs are at least 20 ex wide: this point lies on the second one at
    # every usual font size.
    shell.click(x + 190, y + 15)
    time.sleep(1)
    lines = text_lines(shell.screenshot(f"{name}-settings.png"), (x + 45, y, 200, 140))
    # The tab titles, the log-in choice, then the own picture.
    top, bottom = lines[2]
    shell.click(x + 60, y + (top + bottom) // 2)
    return lines


def check_own_picture_back(shell, check, own, name):
    lines = click_own_picture_box(shell, name)
    back = wait_for(lambda: pictures(shell) == own and own, 10)
    check("\"Use your own background image\" brings the own picture back, light and dark",
          back, f"{pictures(shell)} (own {own}; text lines {lines})")
    # And the design again on a second click.
    x, y, w, h = settings_window(shell)
    top, bottom = lines[2]
    shell.click(x + 60, y + (top + bottom) // 2)
    check_design_wallpaper(shell, check, own, "box cleared again")


def program_pid(shell):
    """The running desktop program: the one holding the page windows."""
    return shell.js(f"return {PAGES}.map(a => a.meta_window.get_pid())[0];")


def check_idle_show(shell, check, monitors):
    """The screensaver after the stored minute without input; a key ends it.
    The caller stored one minute before the program's start."""
    pid = program_pid(shell)
    said_before = len(program_says(shell))
    shows = wait_for(lambda: shows_of(pid), 150, 1)
    idle = time.monotonic() - shell.last_input
    expected = sorted(list(m) for m in monitors)

    def show_windows():
        return sorted(shell.js(
            f"return global.get_window_actors().map(a => a.meta_window).filter(w => w.get_pid() === {shows[0]})"
            ".map(w => { const r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height]; });"))
    # Mapped first, then placed and sized by the shell.
    covering = shows and wait_for(lambda: show_windows() == expected, 20)
    check("the screensaver starts after the idle minute and covers every monitor",
          shows and 50 < idle < 120 and covering,
          f"show {shows} {idle:.0f} s after the last input, windows {shows and show_windows()}")
    if shows:
        shell.key("0x61")
        check("a key ends the screensaver", wait_for(lambda: not shows_of(pid), 20))
    # The show's own diagnostics reach the program's error output: the number
    # of screens, then each screen it covers in black. Nothing else.
    said = program_says(shell)[said_before:]
    covers = [f"QRect({x},{y} {w}x{h})" for x, y, w, h in monitors[1:]]
    check("the show writes only its screen count and covered screens", said == [str(len(monitors))] + covers,
          f"{said}")


def store_screensaver_minutes(shell, minutes):
    directory = os.path.join(shell.home, ".config", "Morvaleen")
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "Zintello.conf"), "w") as store:
        store.write(f"[General]\nscreensaverMinutes={minutes}\n")


def program_says(shell):
    return [line for line in shell.program_stderr().splitlines() if OFFLINE_NOTICE not in line]


def check_quiet_start(shell, check):
    said = program_says(shell)
    check("a clean start prints nothing on the error output", not said, f"{said}")


def check_what_a_user_sees(shell, check, monitors, own, name):
    """The rows after the program's start that every kind of GNOME session
    shares, the idle minute last: every other row gives input."""
    shot = check_pages_and_design(shell, check, monitors, name)
    check_top_bar(shell, check, shot)
    check_right_click(shell, check, [(x + 200, y + h - 150) for x, y, w, h in monitors])
    check_not_listed(shell, check)
    check_second_start_focuses_settings(shell, check)
    check_icon(shell, check)
    check_own_picture_back(shell, check, own, name)
    check_quiet_start(shell, check)
    check_idle_show(shell, check, monitors)


def run(test):
    """test(shell, check) in a new session's home, with the program installed
    there and its screensaver set to one idle minute; exits with the verdict.
    usage of the test scripts: BUILD_DIR SESSION_SCRIPT"""
    shell = GnomeShell(sys.argv[2], sys.argv[1])
    check = Checks()
    try:
        shell.install_program()
        store_screensaver_minutes(shell, 1)
        test(shell, check)
    except Exception as error:  # noqa: BLE001 - any failure is the test's failure
        check("test ran to its end", False, repr(error))
    finally:
        shell.stop()
        shell.remove()
    check.exit()
