#!/usr/bin/env python3
"""Types into an interactive bash on a pseudo-terminal and prints what Tab completes.

Usage: complete_in_terminal.py COMPLETION_FILE DIRECTORY TEXT
Sources COMPLETION_FILE, changes to DIRECTORY, types TEXT and Tab twice, and prints
the screen text that follows (the completed line, or the list of choices).
"""
import os
import pty
import select
import sys
import time

completion, directory, text = sys.argv[1:4]
pid, fd = pty.fork()
if pid == 0:
    os.environ.update(TERM="dumb", INPUTRC="/dev/null", HISTFILE="/dev/null")
    os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])


def read_for(seconds):
    """Everything the terminal shows until it has been quiet for a moment."""
    out = b""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.3)
        if not ready:
            if out:
                break
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    return out.decode(errors="replace")


marker = "READY-FOR-TAB"
os.write(fd, f"source '{completion}'; cd '{directory}'; PS1='$ '; echo {marker[:5]}''{marker[5:]}\n".encode())
shown = ""
limit = time.monotonic() + 20
while marker not in shown and time.monotonic() < limit:
    shown += read_for(1)
if marker not in shown:
    sys.exit("bash did not start")
read_for(0.5)
os.write(fd, text.encode() + b"\t\t")
print(read_for(5).replace("\r", ""))
os.write(fd, b"\x03exit\n")
os.close(fd)
os.waitpid(pid, 0)
