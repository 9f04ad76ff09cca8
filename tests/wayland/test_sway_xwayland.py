"""The desktop program in a Wayland session that also runs XWayland, run by
tests/harness/wayland-session --xwayland: a start through either platform finds
a running program started through the other, and the shell knows the program's
windows by its launcher."""
import os
import subprocess
import unittest

from waylandsession import Session, wait_until


class SwayXwaylandTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.xcb = {"QT_QPA_PLATFORM": "xcb", "DISPLAY": self.xwayland_display()}

    def tearDown(self):
        self.session.stop_all()

    def xwayland_display(self):
        """sway tells the X display of its XWayland to the programs it starts."""
        path = os.path.join(self.session.home, "display")
        subprocess.run(["swaymsg", "exec", f"echo $DISPLAY > {path}"], check=True, capture_output=True)
        self.assertTrue(wait_until(lambda: os.path.exists(path) and open(path).read().strip(), timeout=20))
        return open(path).read().strip()

    def settings_windows(self):
        return [node for node in self.session.toplevels() if node.get("name") == "ZINTELLO Settings"]

    def test_one_instance_whichever_platform_a_start_uses(self):
        for first, second in ((None, self.xcb), (self.xcb, None)):
            with self.subTest(first="xcb" if first else "wayland"):
                running = self.session.start("zintello", extra_env=first)
                self.assertTrue(wait_until(self.session.desktop_program_ready))
                again = self.session.run("zintello", extra_env=second, timeout=30)
                self.assertEqual(again.returncode, 0, again.stdout + again.stderr)
                self.assertTrue(wait_until(self.settings_windows), "no settings window")
                self.assertEqual(self.session.run("zintello", "--quit", timeout=30).returncode, 0)
                running.wait(30)
                self.assertFalse(wait_until(self.settings_windows, timeout=5))

    def test_shell_finds_the_launcher_by_the_app_id(self):
        self.session.start("zintello")
        self.assertTrue(wait_until(self.session.desktop_program_ready))
        self.session.run("zintello", timeout=30)
        self.assertTrue(wait_until(self.settings_windows), "no settings window")
        self.assertEqual([window.get("app_id") for window in self.settings_windows()], ["zintello"])


if __name__ == "__main__":
    unittest.main()
