"""The idle start of the screensaver under KWin 5.27, which offers both the
standard idle protocol (ext-idle-notify) and KDE's: the real desktop program
binds the standard one and starts the real ZINTELLO.scr /s, in the overlay
layer, after the stored idle time (one minute, the shortest the store holds)."""
import os
import re
import time
import unittest

from waylandsession import Session, wait_until

IDLE_TIME = 60
# The compositor counts from the moment the program armed the time, a little
# after its start.
EARLIEST_START = IDLE_TIME - 8
LATEST_START = 3 * IDLE_TIME


class KwinIdleStartTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.session.store_screensaver_minutes(1)

    def tearDown(self):
        self.session.stop_all()

    def test_show_starts_after_the_idle_time_through_the_standard_protocol(self):
        log = os.path.join(self.session.scratch, "protocol.log")
        program = self.session.start("zintello", protocol_log=log)
        self.assertTrue(wait_until(self.session.desktop_program_ready), "the desktop program never got ready")
        since_ready = time.monotonic()
        self.assertTrue(wait_until(lambda: self.session.shows_of(program), timeout=LATEST_START),
                        "no show after the idle time")
        print(f"show after {time.monotonic() - since_ready:.1f} s", flush=True)
        self.assertGreater(time.monotonic() - since_ready, EARLIEST_START - 10, "the show came too early")
        with open(log, errors="replace") as protocol:
            requests = protocol.read()
        self.assertRegex(requests, r"ext_idle_notifier_v1@\d+\.get_idle_notification\(new id "
                                   r"ext_idle_notification_v1@\d+, 60000, wl_seat@\d+\)")
        self.assertRegex(requests, r"ext_idle_notification_v1@\d+\.idled\(\)")
        self.assertIsNone(re.search(r"-> org_kde_kwin_idle@", requests), "KDE's protocol was used too")

        self.assertEqual(self.session.run("zintello", "/q").returncode, 0)
        self.assertEqual(program.wait(60), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
