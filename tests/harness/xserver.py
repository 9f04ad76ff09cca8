"""An X server of the tests' own, on a display number that it picks itself."""
import os
import subprocess
import sys


def start(arguments, env=None, new_session=False):
    """Starts the server that arguments name (its program first) with -displayfd,
    so that it takes a free display; gives the process and its display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(arguments[:1] + ["-displayfd", str(write_end)] + arguments[1:],
                              pass_fds=[write_end], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, env=env, start_new_session=new_session)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        server.wait()
        raise SystemExit(f"{os.path.basename(sys.argv[0])}: {arguments[0]} did not start")
    return server, ":" + number
