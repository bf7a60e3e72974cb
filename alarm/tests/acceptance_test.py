#!/usr/bin/env python3
"""The alarm clock as a user meets it: the real alrm on an X desktop with a window
manager (desktop/tests/run_under_x.sh), hand-overs through j8feed and the socket,
keys, clicks and resizes through xdotool. After every step a client on the socket
must get its answer within a second, and the program must not burn the CPU.

Usage: acceptance_test.py ALRM J8FEED
"""
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

ALRM, J8FEED = sys.argv[1], sys.argv[2]
WINDOW_CLASS = "ZIMTWECKER"
MSG_TRANSFER_BEGIN = 0x040C
WM_NULL = 0x0000
ANSWER_LIMIT_S = 1.0
# Over a quiet second the program may use at most this share of one core.
CPU_SHARE_LIMIT = 0.5
# Bounds that only stop a hung wait: an alarm due now fires at the next six-second tick.
FIRING_LIMIT_S = 30
WINDOW_LIMIT_S = 20

work = tempfile.mkdtemp(prefix="j8-alrm-acceptance-")
runtime = os.path.join(work, "run")
os.mkdir(runtime, 0o700)
env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
env.pop("QT_QPA_PLATFORM", None)
env.pop("ALRM_BOX_TRANSCRIPT", None)
endpoint = os.path.join(runtime, WINDOW_CLASS)
alarm = None


def fail(message):
    print("FAIL:", message, flush=True)
    if alarm is not None and alarm.poll() is None:
        alarm.kill()
    sys.exit(1)


def step(name):
    print("--", name, flush=True)


def frame(message, payload=b""):
    return struct.pack("<HHII", message, 0, 0, len(payload)) + payload


def ask(message, timeout):
    """Sends one message on a fresh connection; the answer, or None when none came in time."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        client.settimeout(timeout)
        try:
            client.connect(endpoint)
            client.sendall(frame(message))
            answer = b""
            while len(answer) < 4:
                chunk = client.recv(4 - len(answer))
                if not chunk:
                    return None
                answer += chunk
            return struct.unpack("<I", answer)[0]
        except OSError:
            return None


def cpu_seconds():
    with open(f"/proc/{alarm.pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def probe(after):
    """The program answers within a second and stays quiet over the next second."""
    if alarm.poll() is not None:
        fail(f"alrm ended after {after} (status {alarm.returncode})")
    started = time.monotonic()
    if ask(WM_NULL, ANSWER_LIMIT_S) is None:
        fail(f"no answer on the socket within {ANSWER_LIMIT_S} s after {after}")
    waited = time.monotonic() - started
    cpu_before, wall_before = cpu_seconds(), time.monotonic()
    time.sleep(1.0)
    share = (cpu_seconds() - cpu_before) / (time.monotonic() - wall_before)
    if share > CPU_SHARE_LIMIT:
        fail(f"alrm used {share:.0%} of a core for a second after {after}")
    print(f"   answered in {waited * 1000:.0f} ms, {share:.0%} CPU", flush=True)


def xdotool(*arguments, check=True):
    result = subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=WINDOW_LIMIT_S)
    if check and result.returncode != 0:
        fail(f"xdotool {' '.join(arguments)}: {result.stderr.strip()}")
    return result.stdout.strip()


def find_window(title, limit=WINDOW_LIMIT_S):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        found = xdotool("search", "--onlyvisible", "--name", f"^{title}$", check=False)
        if found:
            return found.split()[0]
        time.sleep(0.1)
    return None


def wait_gone(title):
    deadline = time.monotonic() + WINDOW_LIMIT_S
    while time.monotonic() < deadline:
        if not xdotool("search", "--onlyvisible", "--name", f"^{title}$", check=False):
            return
        time.sleep(0.1)
    fail(f"the window '{title}' stayed open")


def press(*names):
    xdotool("key", "--delay", "50", *names)


def keys(window, *names):
    xdotool("windowactivate", "--sync", window)
    press(*names)


def feed(*lines):
    path = os.path.join(work, "heute.txt")
    with open(path, "w", encoding="utf-8") as out:
        out.write("".join(line + "\n" for line in lines))
    result = subprocess.run([J8FEED, path], env=env, capture_output=True, text=True, timeout=WINDOW_LIMIT_S)
    if result.returncode != 0:
        fail(f"j8feed: {result.stderr.strip()}")


MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 0x1, 0x2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x1, 0x8, 0x10
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x1, 0x20, 0x40


def xprop(window, name):
    return subprocess.run(["xprop", "-id", window, name], capture_output=True, text=True).stdout


def expect_modal_frame(window, what):
    """A modal frame: a modal dialog whose frame and functions, as the window asks
    for them, have no minimise or maximise; the window manager lets it be closed
    but not maximised; and the window shows the package's icon."""
    window_type = xprop(window, "_NET_WM_WINDOW_TYPE")
    if "= _NET_WM_WINDOW_TYPE_DIALOG" not in window_type:
        fail(f"{what} is no dialog: {window_type.strip()}")
    if "_NET_WM_STATE_MODAL" not in xprop(window, "_NET_WM_STATE"):
        fail(f"{what} is not modal")
    hints = xprop(window, "_MOTIF_WM_HINTS")
    try:
        flags, functions, decorations = [int(value, 16) for value in hints.split("=")[1].split(",")[:3]]
    except (IndexError, ValueError):
        fail(f"{what} asks for no frame of its own: {hints.strip()}")
    if (flags & (MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS)) != (MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS) \
            or functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE) \
            or decorations & (MWM_DECOR_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE):
        fail(f"{what} asks for minimise or maximise: {hints.strip()}")
    actions = xprop(window, "_NET_WM_ALLOWED_ACTIONS")
    if "_NET_WM_ACTION_CLOSE" not in actions or "_NET_WM_ACTION_MAXIMIZE" in actions:
        fail(f"{what} cannot be closed or can be maximised: {actions.strip()}")
    if "Icon (" not in xprop(window, "_NET_WM_ICON"):
        fail(f"{what} has no window icon")


def answer_box(title, what, missing):
    """Waits for the box a firing line raises, answers it with Return, and probes around it."""
    box = find_window(title, limit=FIRING_LIMIT_S)
    if box is None:
        fail(missing)
    expect_modal_frame(box, what)
    probe(f"{what} opened")
    keys(box, "Return")
    wait_gone(title)
    probe(f"{what} closed")


def open_editor():
    """Insert in the list opens the editor for a new line, which gets the keyboard."""
    keys(window, "Insert")
    editor = find_window("Termin eingeben")
    if editor is None:
        fail("Insert opened no editor")
    xdotool("windowactivate", "--sync", editor)
    return editor


def zombie_children():
    count = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] == "Z" and int(fields[1]) == alarm.pid:
            count += 1
    return count



def noon_zone():
    """A time zone in which it is noon now, as the POSIX TZ rule names it."""
    now = time.gmtime()
    east = (12 * 60 - (now.tm_hour * 60 + now.tm_min)) % (24 * 60)
    if east > 12 * 60:
        east -= 24 * 60
    # POSIX counts the offset westwards.
    sign = "-" if east >= 0 else "+"
    return f"NOON{sign}{abs(east) // 60:02d}:{abs(east) % 60:02d}"


# The lines that must not fire while the test runs lie in the last minutes of the
# day, and the lines at 00:00 are due at once: the alarm clock runs at noon.
env["TZ"] = noon_zone()

step("start")
alarm = subprocess.Popen([ALRM], env=env)
deadline = time.monotonic() + WINDOW_LIMIT_S
while ask(WM_NULL, ANSWER_LIMIT_S) is None:
    if time.monotonic() > deadline or alarm.poll() is not None:
        fail("alrm never answered on its socket")
    time.sleep(0.1)
window = find_window("Wecker")
if window is None:
    fail("no window 'Wecker'")
wm_class = subprocess.run(["xprop", "-id", window, "WM_CLASS"], capture_output=True, text=True).stdout.strip()
if wm_class != 'WM_CLASS(STRING) = "alrm", "alrm"':
    fail(f"unexpected {wm_class}")
probe("the start")

step("user resizes the window")
feed("23:40 W Abendtermin mit etwas Text")
for width, height in [(263, 200), (262, 200), (264, 200), (250, 200), (270, 200), (180, 120), (520, 300)]:
    xdotool("windowsize", "--sync", window, str(width), str(height))
    probe(f"resizing to {width}x{height}")

step("hand-overs of single lines around the window's width")
# The widest line so far sets the scroll width: one more letter each time.
for length in range(12, 44):
    feed("23:53 W Abendtermin" + "i" * length)
    probe(f"a line of {11 + length} characters")

step("hand-over with a long line")
feed("23:50 W kurz", "23:51 W Ein langer Termintext, breiter als das Fenster des Weckers", "23:52 W dritter")
probe("the hand-over")

step("menu opened with the mouse and closed with Escape twice, then Return and Delete")
xdotool("windowactivate", "--sync", window)
xdotool("mousemove", "--window", window, "70", "10", "click", "1")
time.sleep(0.5)
press("Escape", "Escape", "Return")
if find_window("Termin eingeben", limit=1.5) is not None:
    fail("a line was selected without the user: Return opened the editor")
press("Delete")
probe("the menu")

step("user deletes the longest line")
keys(window, "Home", "Down", "Delete")
probe("deleting the longest line")

step("an alarm fires")
feed("00:00 W Weckruf")
answer_box("Wecken!", "the alarm box", "the alarm never rang")
keys(window, "Return")
if find_window("Termin eingeben", limit=1.5) is not None:
    fail("closing the alarm box selected a line")

step("the about box")
keys(window, "alt+i")
about = find_window("Info über Wecker")
if about is None:
    fail("Alt+I opened no about box")
expect_modal_frame(about, "the about box")
keys(about, "Return")
wait_gone("Info über Wecker")

step("editor with a long text")
editor = open_editor()
expect_modal_frame(editor, "the editor")
xdotool("type", "--delay", "5", "Ein sehr langer Termin, eingetippt im Editor, viel breiter als das Fenster " * 2)
press("Tab", "Tab", "Tab")
xdotool("type", "--delay", "20", "23:54")
press("Return")
wait_gone("Termin eingeben")
probe("the editor")

step("a program start fires")
marker = os.path.join(work, "gestartet")
program = os.path.join(work, "Melden.sh")
with open(program, "w") as script:
    script.write(f"#!/bin/sh\necho fertig > '{marker}'\n")
os.chmod(program, 0o700)

step("check boxes by their mnemonics, Return right after Alt+W")
# A new line starts with Wecken checked: Alt+U checks Ausführen, Alt+W unchecks
# Wecken, and Return at once saves the line. Due this minute, it fires at the
# next tick: a program start alone, without an alarm box.
if time.gmtime().tm_sec > 45:
    time.sleep(61 - time.gmtime().tm_sec)
now_there = subprocess.run(["date", "+%H:%M"], env=env, capture_output=True, text=True).stdout.strip()
open_editor()
xdotool("type", "--delay", "5", program)
press("Tab", "Tab", "Tab")
xdotool("type", "--delay", "20", now_there)
press("alt+u")
xdotool("key", "--delay", "0", "alt+w", "Return")
wait_gone("Termin eingeben")
deadline = time.monotonic() + FIRING_LIMIT_S
while not os.path.exists(marker):
    if find_window("Wecken!", limit=0.1) is not None:
        fail("Return came before Alt+W: the line kept its alarm")
    if time.monotonic() > deadline:
        fail("the line saved with Alt+U, Alt+W and Return never started its program")
os.remove(marker)
probe("the mnemonics")
feed(f"00:00 A {program}")
deadline = time.monotonic() + FIRING_LIMIT_S
while not os.path.exists(marker):
    if time.monotonic() > deadline:
        fail("the program was never started")
    time.sleep(0.1)
deadline = time.monotonic() + 5
while zombie_children() > 0:
    if time.monotonic() > deadline:
        fail("the ended program stays a zombie")
    time.sleep(0.1)
probe("the program start")

step("a program start that fails")
feed("00:00 A /nonexistent/Fehlt")
answer_box("Wecker: Fehler bei Programmausführung!", "the error box", "no box for the failed start")

step("a second alarm clock")
second = subprocess.Popen([ALRM], env=env)
box = find_window("Wecker:")
if box is None:
    fail("the second alarm clock showed no box")
expect_modal_frame(box, "the second-instance box")
keys(box, "Return")
try:
    status = second.wait(timeout=WINDOW_LIMIT_S)
except subprocess.TimeoutExpired:
    second.kill()
    fail("the second alarm clock did not end after its box")
if status != 0:
    fail(f"the second alarm clock ended with status {status}")
probe("the second alarm clock")

step("a feeder killed between begin and end")
feeder = subprocess.Popen(
    [sys.executable, "-c",
     "import socket, struct, sys, time\n"
     "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
     "s.connect(sys.argv[1])\n"
     "s.sendall(struct.pack('<HHII', int(sys.argv[2]), 0, 0, 0))\n"
     "s.recv(4)\n"
     "print('begun', flush=True)\n"
     "time.sleep(600)\n",
     endpoint, str(MSG_TRANSFER_BEGIN)],
    stdout=subprocess.PIPE, text=True)
if feeder.stdout.readline().strip() != "begun":
    fail("the feeder could not begin")
feeder.send_signal(signal.SIGKILL)
feeder.wait()
probe("the feeder was killed")

step("closing works at once")
keys(window, "alt+F4")
try:
    status = alarm.wait(timeout=WINDOW_LIMIT_S)
except subprocess.TimeoutExpired:
    fail("closing was refused after the feeder had died")
if status != 0:
    fail(f"alrm ended with status {status}")
print("PASS", flush=True)
