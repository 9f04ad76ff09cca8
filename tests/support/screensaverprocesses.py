"""The screensaver's shows that a desktop program started, found among the
machine's processes."""
import os
import re


def shows_of(program_pid):
    """The running ZINTELLO.scr /s processes whose parent is the given process."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as command_line:
                arguments = command_line.read().split(b"\0")
            with open(f"/proc/{entry}/status") as status:
                state = status.read()
        except OSError:
            continue
        if (os.path.basename(arguments[0]) == b"ZINTELLO.scr" and arguments[1:2] == [b"/s"]
                and re.search(r"^PPid:\t(\d+)$", state, re.M).group(1) == str(program_pid)
                and "State:\tZ" not in state):
            found.append(int(entry))
    return found
