#!/usr/bin/env python3
"""The desktop program under the real GNOME Shell on Wayland with two monitors.

GNOME offers Wayland clients no layer below the windows: the program shows its
page through Xwayland in desktop-type windows, and installs its own GNOME Shell
extension, which the shell loads at the next log-in and which lets clicks on the
desktop reach the shell. The first session sees the install and the notice
about the log-in; the second (a new log-in with the same home) everything a
user sees: the page on each monitor with the design behind it, an application
window above it, the top bar, GNOME's desktop menu on a right click, and no
trace of the page in Alt+Tab, the overview or the dash.

usage: test_gnome_wayland.py PROGRAM_DIR SESSION_SCRIPT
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

PROGRAM_DIR, SESSION = sys.argv[1], sys.argv[2]
UUID = "zintello-desktop@morvaleen.de"
ROLE = "de.morvaleen.zintello.desktop"
MONITORS = [(0, 0, 1280, 800), (1280, 0, 1280, 800)]
PAGES = f"global.get_window_actors().filter(a => a.meta_window.get_role() === {json.dumps(ROLE)})"

root = tempfile.mkdtemp(prefix="zintello-gnome-")
os.chmod(root, 0o755)
env = dict(os.environ, GP_DIR=root, GP_UID=str(61300 + os.getpid() % 600),
           GP_DISPLAY=str(120 + os.getpid() % 100))
results = []
failed = False


def session(*args, keep_home=False, check=True):
    run_env = dict(env, GP_KEEP_HOME="1") if keep_home else env
    done = subprocess.run([SESSION, *args], env=run_env, capture_output=True, text=True, timeout=120)
    if check and done.returncode != 0:
        raise RuntimeError(f"{' '.join(args[:2])}: {done.stdout}{done.stderr}")
    return done.stdout


def shell(js):
    """The value of a JS expression in GNOME Shell, passed through JSON."""
    out = session("eval", f"(() => {{ {js} }})()").strip()
    match = re.match(r"""^\((true|false), ('.*'|".*")\)$""", out, re.S)
    if not match or match.group(1) != "true":
        raise RuntimeError(f"eval failed: {out}")
    # gdbus prints the shell's JSON as a quoted GVariant string.
    text = ast.literal_eval(match.group(2))
    return json.loads(text) if text else None


def check(name, condition, detail=""):
    global failed
    results.append((name, bool(condition), detail))
    if not condition:
        failed = True
    print(f"{'PASS' if condition else 'FAIL'}  {name}  {detail}", flush=True)


def wait_for(what, probe, timeout=30.0):
    deadline = time.monotonic() + timeout
    value = None
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    return value


def start_program():
    return subprocess.Popen([SESSION, "run", os.path.join(program, "zintello")], env=env,
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(root, "program.log"), "a"))


def page_rects():
    return sorted(shell(f"return {PAGES}.map(a => {{ const r = a.meta_window.get_frame_rect(); "
                        f"return [r.x, r.y, r.width, r.height]; }});"))


def screenshot(name):
    path = os.path.join(root, name)
    session("shot", path)
    return path


def magick(path, area, fmt):
    x, y, w, h = area
    return subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", *fmt],
                          capture_output=True, text=True, check=True).stdout.strip()


def white_pixels(path, area):
    # The clock's digits: near-white pixels.
    return float(magick(path, area, ["-colorspace", "gray", "-threshold", "92%", "-format", "%[fx:mean*w*h]", "info:"]))


def mean_colour(path, area):
    values = magick(path, area, ["-scale", "1x1!", "-format", "%[fx:r] %[fx:g] %[fx:b]", "info:"])
    return [float(v) for v in values.split()]


def close(a, b, tolerance=0.03):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def right_click_opens_menu(monitor, x, y):
    session("click", str(x), str(y), "3")
    opened = wait_for("menu", lambda: shell(
        f"return Main.layoutManager._bgManagers[{monitor}].backgroundActor._backgroundMenu.isOpen;"), 5)
    session("key", "0xff1b")   # Escape closes it again
    return opened


program = os.path.join(root, "program")
shutil.copytree(PROGRAM_DIR, program)
subprocess.run(["chmod", "-R", "a+rX", root], check=True)
try:
    # First log-in: the program shows its page and installs the extension.
    t0 = time.monotonic()
    session("start", "wayland", "1280x800", "1280x800")
    check("first session up", True, f"{time.monotonic() - t0:.1f} s")
    first = start_program()
    t0 = time.monotonic()
    rects = wait_for("pages", lambda: len(page_rects()) == 2 and page_rects(), 30)
    check("page windows on both monitors (Xwayland, desktop type)", rects == [list(m) for m in MONITORS],
          f"{rects} after {time.monotonic() - t0:.1f} s")
    installed = os.path.isfile(os.path.join(root, "sess/home/.local/share/gnome-shell/extensions", UUID,
                                            "extension.js"))
    enabled = UUID in session("run", "gsettings", "get", "org.gnome.shell", "enabled-extensions")
    check("extension installed and enabled for the user", installed and enabled, f"files {installed}, listed {enabled}")
    told = wait_for("notice", lambda: shell(
        "return Main.messageTray.getSources().flatMap(s => s.notifications.map(n => n.bannerBodyText))"
        ".filter(t => t.includes('log-in'));"), 10)
    check("the user is told a new log-in starts the extension", told, f"{told}")
    first.terminate()
    session("stop")

    # A new log-in: the shell loads the extension.
    t0 = time.monotonic()
    session("start", "wayland", "1280x800", "1280x800", keep_home=True)
    check("second session up (same home)", True, f"{time.monotonic() - t0:.1f} s")
    state = shell(f"const e = Main.extensionManager.lookup({json.dumps(UUID)}); return e ? e.state : -1;")
    check("extension runs (ENABLED)", state == 1, f"state {state}")
    second = start_program()
    t0 = time.monotonic()
    rects = wait_for("pages", lambda: len(page_rects()) == 2 and page_rects(), 30)
    check("page windows on both monitors", rects == [list(m) for m in MONITORS], f"after {time.monotonic() - t0:.1f} s")
    subprocess.Popen([SESSION, "run", "xterm", "-bg", "#ff0000", "-geometry", "60x15+700+260"], env=env,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xterm = wait_for("xterm", lambda: shell(
        "const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_wm_class() === 'XTerm');"
        "if (!w) return null; const r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height];"), 20)
    # Let the page paint its minute and the xterm its first frame.
    time.sleep(2)

    # The same screen with the pages' actors hidden: what the page itself adds.
    shot = screenshot("with-page.png")
    shell(f"{PAGES}.forEach(a => a.hide()); return true;")
    time.sleep(0.5)
    bare = screenshot("without-page.png")
    shell(f"{PAGES}.forEach(a => a.show()); return true;")
    for i, (x, y, w, h) in enumerate(MONITORS):
        clock_area = (x + 640, y + 200, 640, 400)
        added = white_pixels(shot, clock_area) - white_pixels(bare, clock_area)
        check(f"clock drawn on monitor {i + 1}", added > 300, f"{added:.0f} near-white pixels more with the page")
        patch = (x + 60, y + 60, 300, 120)
        with_page, without_page = mean_colour(shot, patch), mean_colour(bare, patch)
        check(f"design behind the page on monitor {i + 1}", close(with_page, without_page),
              f"patch {with_page} / {without_page}")

    stacking = shell(
        "const ws = global.get_window_actors().map(a => a.meta_window);"
        "return global.display.sort_windows_by_stacking(ws).map(w => w.get_role() || w.get_wm_class());")
    above = xterm and stacking.index("XTerm") > max(i for i, n in enumerate(stacking) if n == ROLE)
    centre = mean_colour(shot, (xterm[0] + xterm[2] // 2 - 5, xterm[1] + xterm[3] // 2 - 5, 10, 10)) if xterm else []
    check("application window above the page", above and close(centre, [1, 0, 0], 0.05),
          f"stacking {stacking}, xterm centre {centre}")

    bar = shell("return [Main.layoutManager.panelBox.visible, "
                "Main.layoutManager.monitors.map(m => m.inFullscreen)];")
    bar_colour = mean_colour(shot, (300, 4, 400, 16))
    check("top bar visible", bar[0] and not any(bar[1]) and max(bar_colour) < 0.2, f"{bar}, colour {bar_colour}")

    for i, (x, y) in enumerate([(200, 650), (1480, 650)]):
        check(f"right click on the desktop opens GNOME's menu (monitor {i + 1})", right_click_opens_menu(i, x, y))

    tab = shell("return global.display.get_tab_list(imports.gi.Meta.TabList.NORMAL, null).map(w => w.get_role() || w.get_wm_class());")
    check("not in Alt+Tab", ROLE not in tab and "XTerm" in tab, f"{tab}")
    shell("Main.overview.show(); return true;")
    overview = wait_for("overview", lambda: shell(
        "return Main.overview.visible && Main.overview._overview._controls._workspacesDisplay._workspacesViews"
        ".flatMap(v => (v._workspaces || []).flatMap(w => w._windows.map(c => c.metaWindow.get_role() || "
        "c.metaWindow.get_wm_class())));"), 10)
    shell("Main.overview.hide(); return true;")
    check("not in the overview", overview and ROLE not in overview and "XTerm" in overview, f"{overview}")
    dash = shell("return imports.gi.Shell.AppSystem.get_default().get_running()"
                 ".flatMap(a => a.get_windows().map(w => w.get_role() || w.get_wm_class()));")
    check("not in the dash", ROLE not in dash and "XTerm" in dash, f"{dash}")
    notices = shell("return Main.messageTray.getSources().flatMap(s => s.notifications.map(n => n.bannerBodyText))"
                    ".filter(t => t.includes('extension'));")
    check("no notice while the extension runs", not notices, f"{notices}")
    second.terminate()
except Exception as error:  # noqa: BLE001 - any failure is the test's failure
    check("test ran to its end", False, str(error))
finally:
    session("stop", check=False)
    print(open(os.path.join(root, "program.log")).read() if os.path.exists(os.path.join(root, "program.log")) else "")
    shutil.rmtree(root, ignore_errors=True)

print(f"{sum(ok for _, ok, _ in results)} of {len(results)} checks passed")
sys.exit(1 if failed else 0)
