#!/usr/bin/env python3
"""End-to-end checks of the Settings program as a user meets it.

Each check starts its own X server (Xvfb, 1024 x 768 unless the check says otherwise) with a
window manager (openbox by default; --wm metacity runs the same checks under another family),
starts the real Settings binary on it, drives it from outside with real X input (xdotool),
finds windows by their titles and reads pixels from screenshots (ImageMagick).

    python3 tests/e2e/e2e.py --binary build/src/Settings/rt16-4k-settings --picture assets/card.jpg \\
        --shots build/e2e-shots startup

A failing check prints what it expected and what it saw, and keeps the screenshot of the
moment in the shots folder. `--list` prints the checks with what each shows; `--names` prints
only their names, one a line (the build registers one test per name from it).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "cli"))
from cli_process import read_record  # noqa: E402  (the reader rt16-4k record's tests use)

SCREEN = (1024, 768)
# The window managers the suite knows, with the command that starts each one.
WINDOW_MANAGERS = {"openbox": ["openbox"], "metacity": ["metacity"]}
PHOTO_W, PHOTO_H = 600, 313
WHITE = (255, 255, 255)
BUTTON_FACE = (240, 240, 240)  # a popup's own colour, the button face

# The circles on the photograph: left, top, width, height inside it, and the popup title.
CIRCLES = [
    ("BaseHighlight", (234, 207, 67, 33), "Base Address"),
    ("IRQSHighlight", (376, 208, 57, 31), "IRQ"),
    ("SeDiffHighlight", (526, 10, 41, 65), "S/E or Diff"),
    ("CalibHighlight1", (224, 0, 73, 57), "Calibration"),
    ("BoardHighlight1", (382, 40, 17, 25), "Calibration"),
    ("BoardHighlight2", (389, 60, 25, 17), "Calibration"),
    ("BoardHighlight3", (506, 14, 25, 17), "Calibration"),
]
HELP_TITLE = "Instructions for Settings utility"

# The base-address switch inside the "Base Address" popup: its place in the popup, and the
# left edge of switch j's slot (switch 0 carries A3, switch 6 carries A9). A slider sits up
# (ON, address bit 0) at rows 13-22 of the switch, down (OFF, bit 1) at rows 26-35.
SWITCH_ORIGIN = (32, 40)
SWITCH_SLOTS = [3 + 14 * j for j in range(7)]
BASE_EDIT_CENTRE = (48 + 20, 8 + 10)

# The calibration wizard in the main window's client area.
CALIB_BUTTON_CENTRE = (48 + 49, 128 + 12)         # in the Calibration popup
NEXT_CENTRE = (216 + 51 + 17, 56 + 158 + 12)      # Data panel, Next button
COUNT_AREA = (216 + 40, 255 + 64, 95, 16)         # CountPanel, the reading's label
STEP_AREA = (10, 60, 188, 160)                    # the step's title and instructions
FINISH_CENTRE = (216 + 32 + 37, 255 + 84 + 12)    # CountPanel, Finish
# The coach below the instructions: its panel's place, the verdict's rows in the client area,
# the "Keep as found" button and the "Save calibration record..." button of the last step.
COACH_PANEL = (8, 400)
VERDICT_AREA = (8 + 8 + 4, 400 + 8 + 104, 296, 30)
AS_FOUND_CENTRE = (8 + 8 + 48, 400 + 148 + 12)
SAVE_RECORD_CENTRE = (8 + 24 + 72, 56 + 224 + 12)
IN_BAND_GREEN = (0, 128, 0)   # the verdict's colour in band
ADVICE_MAROON = (128, 0, 0)   # and otherwise


class CheckFailed(Exception):
    pass


def run(*cmd, env=None, check=True):
    done = subprocess.run(cmd, capture_output=True, text=True, env=env)
    if check and done.returncode != 0:
        raise CheckFailed(f"{' '.join(cmd)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


class Image:
    """A screenshot as RGB bytes, read from ImageMagick's binary PPM output."""

    def __init__(self, ppm):
        parts, pos = [], 0
        while len(parts) < 4:  # magic, width, height, maxval; no comments in ImageMagick's output
            while ppm[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            parts.append(ppm[pos:end])
            pos = end
        if parts[0] != b"P6" or parts[3] != b"255":
            raise CheckFailed("a screenshot is not an 8-bit PPM picture")
        self.width, self.height = int(parts[1]), int(parts[2])
        self.data = ppm[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        return b"".join(self.data[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3]
                        for r in range(h))


def near(a, b, tolerance=40):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


class Desktop:
    """An X server with a window manager and the program; everything ends on exit."""

    def __init__(self, args, name, screen=SCREEN):
        self.args, self.name, self.screen = args, name, screen
        self.extra_env = {}  # for the program only
        self.procs = []
        self.program = None

    def __enter__(self):
        for tool in ("Xvfb", WINDOW_MANAGERS[self.args.wm][0], "xdotool", "xwininfo", "xprop", "import", "xclip"):
            if not shutil.which(tool):
                raise CheckFailed(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        try:
            self.start_x_server()
            self.start_window_manager()
        except BaseException:
            self.__exit__(None, None, None)  # no X server left behind
            raise
        return self

    def start_x_server(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                 f"{self.screen[0]}x{self.screen[1]}x24", "-nolisten", "tcp"],
                                pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        self.procs.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise CheckFailed("Xvfb did not start")
        self.runtime = tempfile.TemporaryDirectory(prefix="settings-e2e-")
        self.env = dict(os.environ, DISPLAY=f":{number}", XDG_RUNTIME_DIR=self.runtime.name)
        self.env.pop("QT_QPA_PLATFORM", None)  # the real X server, not the offscreen platform
        self.env.pop("WAYLAND_DISPLAY", None)

    def start_window_manager(self):
        for _ in range(3):  # openbox now and then gives up on a server that just started
            wm = subprocess.Popen(WINDOW_MANAGERS[self.args.wm], env=self.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            self.procs.append(wm)
            ready = self.wait_for(lambda: wm.poll() is not None or "window id" in run(
                "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", env=self.env, check=False),
                "the window manager to start")
            if wm.poll() is None and ready:
                return
        raise CheckFailed(f"{self.args.wm} ended with status {wm.returncode} three times")

    def __exit__(self, *exc):
        for p in [self.program] + self.procs[::-1]:
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        return False

    def work_area(self):
        """Left, top, width, height of the work area the window manager announces
        (_NET_WORKAREA, the screen less its panels); the whole screen where it announces none."""
        announced = run("xprop", "-root", "_NET_WORKAREA", env=self.env, check=False)
        if "=" not in announced:
            return (0, 0, *self.screen)
        return tuple(int(v) for v in announced.split("=")[1].split(",")[:4])

    def start_panel(self):
        """A taskbar along the bottom of the screen (tint2), as many desktops have: the window
        manager takes its height off the work area."""
        if not shutil.which("tint2"):
            raise CheckFailed("tint2 is not installed (scripts/install-deps.sh installs it)")
        panel = subprocess.Popen(["tint2", "-c", "/etc/xdg/tint2/tint2rc"], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(panel)
        self.wait_for(lambda: panel.poll() is not None or self.work_area()[3] < self.screen[1],
                      "the panel to take its place")
        if panel.poll() is not None:
            raise CheckFailed(f"tint2 ended with status {panel.returncode}")

    def start_wayland(self):
        """A Wayland compositor beside the X server (weston, headless), as on a Wayland session
        that also offers X11; returns its socket's name for WAYLAND_DISPLAY."""
        if not shutil.which("weston"):
            raise CheckFailed("weston is not installed (scripts/install-deps.sh installs it)")
        socket = "wayland-e2e"
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--socket={socket}", "--idle-time=0"],
                                  env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(weston)
        self.wait_for(lambda: weston.poll() is not None or os.path.exists(os.path.join(self.runtime.name, socket)),
                      "the Wayland compositor to start")
        if weston.poll() is not None:
            raise CheckFailed(f"weston ended with status {weston.returncode}")
        return socket

    def start(self):
        env = dict(self.env, **self.extra_env)
        self.log = tempfile.TemporaryFile()
        self.program = subprocess.Popen([self.args.binary], env=env, stdout=self.log, stderr=self.log)

    def program_output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def wait_for(self, condition, what, timeout=15.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = condition()
            if value:
                return value
            time.sleep(0.1)
        raise CheckFailed(f"timed out after {timeout:.0f} s waiting for {what}")

    def xdo(self, *args):
        return run("xdotool", *args, env=self.env)

    def window(self, title):
        """The id of a visible window with exactly this title, or None."""
        ids = run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$", env=self.env,
                  check=False).split()
        return ids[0] if ids else None

    def wait_window(self, title, timeout=15.0):
        return self.wait_for(lambda: self.window(title), f'a window titled "{title}"', timeout)

    def program_windows(self):
        """Titles of the program's visible top-level windows."""
        names = [run("xdotool", "getwindowname", i, env=self.env, check=False).strip() for i in self.visible_ids()]
        return sorted(n for n in names if n)

    def frame(self, wid):
        """Left, top, width, height of the window with the frame the window manager put around it."""
        x, y, w, h = self.geometry(wid)
        extents = run("xprop", "-id", wid, "_NET_FRAME_EXTENTS", env=self.env, check=False)
        if "=" not in extents:
            raise CheckFailed(f"the window manager gives no frame extents for window {wid}")
        left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
        return x - left, y - top, w + left + right, h + top + bottom

    def menu(self, main, *keys):
        """Chooses a main-menu entry by its access keys, e.g. menu(wid, "alt+s", "b"). The entry's
        key is sent once the menu is on the screen: sent earlier, while a slow program is still
        busy (a popup just opened, a sanitizer build), it reaches the window, not the menu."""
        self.xdo("windowactivate", "--sync", main)
        before = self.visible_ids()
        self.xdo("key", keys[0])
        if len(keys) > 1:
            # The menu is a window of the program that was not on the screen before.
            self.wait_for(lambda: self.visible_ids() - before, f"the menu that {keys[0]} opens", timeout=5)
        for k in keys[1:]:
            self.xdo("key", k)

    def visible_ids(self):
        """The ids of the program's visible windows, its open menus included."""
        return set(run("xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid), env=self.env,
                       check=False).split())

    def wait_exit(self, what):
        """Waits for the program to end after `what`; returns the seconds it took."""
        start = time.monotonic()
        try:
            status = self.program.wait(10)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the program still runs 10 s after {what}; windows on screen: "
                              f"{self.program_windows()}")
        if status != 0:
            raise CheckFailed(f"the program ended with status {status} after {what}")
        return time.monotonic() - start

    def wait_gone(self, title, timeout=10.0):
        self.wait_for(lambda: self.window(title) is None, f'the window "{title}" to close', timeout)

    def settled_geometry(self, wid):
        """The window's geometry once the window manager has stopped placing it."""
        last = None
        for _ in range(30):
            now = self.geometry(wid)
            if now == last:
                return now
            last = now
            time.sleep(0.1)
        return last

    def geometry(self, wid):
        """Left, top, width, height of the window's own area (inside the frame), on the screen."""
        values = {}
        for line in run("xwininfo", "-id", wid, env=self.env).splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def shot(self):
        return Image(subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                                    capture_output=True, check=True).stdout)

    def keep_shot(self):
        """Saves the screen now as <shots>/<window manager>-<check>.png; returns the path."""
        os.makedirs(self.args.shots, exist_ok=True)
        path = os.path.join(self.args.shots, f"{self.args.wm}-{self.name}.png")
        run("import", "-window", "root", path, env=self.env, check=False)
        return path

    def move(self, x, y):
        # --sync waits for the pointer to arrive; it would wait for nothing if it is already there.
        where = dict(kv.split(":") for kv in self.xdo("getmouselocation").split()[:2])
        if (int(where["x"]), int(where["y"])) != (x, y):
            self.xdo("mousemove", "--sync", str(x), str(y))

    def click(self, x, y):
        self.move(x, y)
        self.xdo("click", "1")


class MapWatch:
    """Watches one window's structure events (xev) from before an action that maps or unmaps
    it, so that a map the program undoes at once is still seen."""

    def __init__(self, desk, wid):
        self.desk, self.wid = desk, wid
        self.lines = []

    def __enter__(self):
        self.xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", self.wid, "-event", "structure",
                                     "-event", "property"], env=self.desk.env, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, text=True)
        self.reader = threading.Thread(target=lambda: self.lines.extend(self.xev.stdout), daemon=True)
        self.reader.start()
        # xev listens once it reports a property change of ours on the window.
        def probe():
            run("xprop", "-id", self.wid, "-f", "_E2E_PROBE", "8s", "-set", "_E2E_PROBE", "1", env=self.desk.env)
            return self.seen("PropertyNotify")
        self.desk.wait_for(probe, "xev to watch the window", timeout=5)
        return self

    def seen(self, event):
        return any(line.startswith(event) for line in list(self.lines))

    def wait(self, event, what):
        self.desk.wait_for(lambda: self.seen(event), what, timeout=5)

    def __exit__(self, *exc):
        self.xev.terminate()
        self.xev.wait(5)
        return False


def settle(seconds=0.3):
    time.sleep(seconds)


# --- the main window and the photograph -----------------------------------------------------

def reference_photo(args):
    ppm = subprocess.run(["convert", args.picture, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    img = Image(ppm)
    if (img.width, img.height) != (PHOTO_W, PHOTO_H):
        raise CheckFailed(f"{args.picture} is {img.width} x {img.height}, expected {PHOTO_W} x {PHOTO_H}")
    return img


def client_top(shot, win):
    """The first row of the window's client area: below the menu bar, the form's white."""
    x0, y0, w, h = win
    column = x0 + w - 3
    seen_menu = False
    for y in range(y0, y0 + h):
        white = shot.pixel(column, y) == WHITE
        if not white:
            seen_menu = True
        elif seen_menu:
            return y
    raise CheckFailed("found no menu bar followed by the white client area")


def find_photo(desk, photo, win):
    """Screen position of the photograph: searched around the horizontal centre of the window,
    matched against the picture file (the circles' shading changes only a small part)."""
    shot = desk.shot()
    x0, y0, w, h = win
    samples = [(x, y) for y in range(5, PHOTO_H, 23) for x in range(3, PHOTO_W, 29)]
    expected = [photo.pixel(x, y) for x, y in samples]

    def score(px, py):
        head = sum(near(shot.pixel(px + x, py + y), e) for (x, y), e in zip(samples[:20], expected[:20]))
        if head < 12:  # clearly not here: skip the full count
            return head
        return sum(near(shot.pixel(px + x, py + y), e) for (x, y), e in zip(samples, expected))

    centre_x = x0 + (w - PHOTO_W) // 2
    best = max(((score(px, py), px, py) for py in range(y0, y0 + h - PHOTO_H + 1)
                for px in range(centre_x - 2, centre_x + 3)), default=(0, 0, 0))
    found, px, py = best
    if found < 0.9 * len(samples):
        raise CheckFailed(f"the photograph is not on the screen (best match {found} of {len(samples)} "
                          f"sample pixels at {px},{py})")
    return px, py


def main_window(desk):
    wid = desk.wait_window("Setup")
    settle(0.5)
    return wid, desk.geometry(wid)


def circle_centre(photo_at, rect):
    l, t, w, h = rect
    return photo_at[0] + l + w // 2, photo_at[1] + t + h // 2


def close_window(desk, title):
    """Closes the window with this title as a user would, through the window manager (Alt+F4)."""
    wid = desk.wait_window(title)
    for attempt in range(3):  # a key pressed while the window manager still maps it goes astray
        desk.xdo("windowactivate", "--sync", wid)
        desk.xdo("key", "alt+F4")
        try:
            desk.wait_gone(title, timeout=3)
            return
        except CheckFailed:
            if attempt == 2:
                raise


def close_help(desk):
    """Closes the help window that opens by itself."""
    close_window(desk, HELP_TITLE)


def popup_on_screen(desk, title, how):
    """Fails unless the window with this title lies wholly in the work area (the screen less
    the panels the desktop announces), frame included."""
    pid = desk.wait_window(title, timeout=5)
    desk.settled_geometry(pid)
    x, y, w, h = desk.frame(pid)
    ax, ay, aw, ah = desk.work_area()
    if x < ax or y < ay or x + w > ax + aw or y + h > ay + ah:
        raise CheckFailed(f'the "{title}" window opened by {how} lies at {x},{y} size {w}x{h} '
                          f"(frame included); the work area is {ax},{ay} size {aw}x{ah} on a "
                          f"{desk.screen[0]}x{desk.screen[1]} screen")


# --- the checks -------------------------------------------------------------------------------

def check_startup(desk):
    """Setup opens maximised with the photograph centred across it."""
    desk.start()
    wid, win = main_window(desk)
    close_help(desk)  # it opens by itself over the photograph
    state = run("xprop", "-id", wid, "_NET_WM_STATE", env=desk.env)
    for flag in ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"):
        if flag not in state:
            raise CheckFailed(f"Setup is not maximised: {state.strip()}")
    if win[2] != desk.screen[0]:
        raise CheckFailed(f"Setup is {win[2]} pixels wide on a {desk.screen[0]}-pixel screen")
    px, py = find_photo(desk, reference_photo(desk.args), win)
    left_gap, right_gap = px - win[0], win[0] + win[2] - (px + PHOTO_W)
    if abs(left_gap - right_gap) > 1:
        raise CheckFailed(f"the photograph is not centred: {left_gap} pixels left of it, {right_gap} right")
    top = client_top(desk.shot(), win)
    if py < top or py + PHOTO_H > win[1] + win[3]:
        raise CheckFailed(f"the photograph ({py}..{py + PHOTO_H}) is not inside the client area "
                          f"({top}..{win[1] + win[3]})")


def check_warning_first(desk):
    """Without the port driver the "Warning" box stands alone; then the main window, then help."""
    desk.extra_env["KELTO32_BACKEND"] = "none"
    desk.start()
    box = desk.wait_window("Warning")

    def alone():
        others = [t for t in desk.program_windows() if t != "Warning"]
        if others:
            raise CheckFailed(f'windows on screen while the "Warning" box waits: {others}')

    # The help window would come 100 ms after the first idle: watch for many times that, and
    # once more when the box is about to be answered, so that nothing shown under it escapes.
    end = time.monotonic() + 3.0
    while time.monotonic() < end:
        alone()
        time.sleep(0.15)
    desk.xdo("windowactivate", "--sync", box)
    alone()
    desk.xdo("key", "Escape")
    desk.wait_gone("Warning")
    main_window(desk)  # start-up goes on after the answer
    desk.wait_window(HELP_TITLE)


def check_help_start(desk):
    """The help window appears by itself; its Start button opens the "Base Address" popup."""
    desk.start()
    main_window(desk)
    wid = desk.wait_window(HELP_TITLE)
    if desk.window("Base Address"):
        raise CheckFailed("the Base Address popup is open before Start")
    x, y, w, h = desk.settled_geometry(wid)
    desk.click(x + w // 2, y + h - 21)  # Start: centred at the bottom of the window
    desk.wait_gone(HELP_TITLE)
    desk.wait_window("Base Address", timeout=5)


def check_hover(desk):
    """Each circle opens its popup under the pointer; leaving onto the photograph closes it."""
    desk.start()
    _, win = main_window(desk)
    close_help(desk)
    photo_at = find_photo(desk, reference_photo(desk.args), win)
    desk.move(photo_at[0] + 300, photo_at[1] + 300)
    for name, rect, title in CIRCLES:
        desk.move(*circle_centre(photo_at, rect))
        pid = desk.wait_window(title, timeout=5)
        px, py, pw, ph = desk.settled_geometry(pid)
        # A point on the photograph away from every circle and outside the popup (and its frame).
        spots = [(10, 300), (590, 300), (300, 300), (10, 10), (150, 150), (590, 150)]
        leave = next(((sx, sy) for sx, sy in spots
                      if not (px - 30 <= photo_at[0] + sx <= px + pw + 30 and
                              py - 40 <= photo_at[1] + sy <= py + ph + 30)), None)
        if leave is None:
            raise CheckFailed(f"the {title} popup of {name} covers every spot to leave to")
        desk.move(photo_at[0] + leave[0], photo_at[1] + leave[1])
        try:
            desk.wait_gone(title, timeout=5)
        except CheckFailed as e:
            raise CheckFailed(f"leaving {name}: {e}")


def switch_positions(shot, at):
    """'U' or 'D' per switch, A3 first, read from the slider slots of the drawn switch."""
    result = ""
    for left in SWITCH_SLOTS:
        up = shot.pixel(at[0] + left + 6, at[1] + 17) == WHITE
        down = shot.pixel(at[0] + left + 6, at[1] + 30) == WHITE
        result += "U" if up and not down else "D" if down and not up else "?"
    return result


def wait_switch(desk, switch_at, expected, after):
    """Waits until the drawn switch reads as expected ('U'/'D' per switch, A3 first), for as
    long as the typing may take to be drawn; fails with what it read last."""
    seen = []

    def redrawn():
        seen.append(switch_positions(desk.shot(), switch_at))
        return seen[-1] == expected

    try:
        desk.wait_for(redrawn, f"the switch to read {expected}", timeout=5)
    except CheckFailed:
        raise CheckFailed(f"after {after} the switch reads {seen[-1]} (A3..A9), expected {expected}")


def check_base_address_2a0(desk):
    """Typing 2a0 moves the drawn switch's sliders of A5 and A7 down (A9 stays down)."""
    desk.start()
    main_window(desk)
    wid = desk.wait_window(HELP_TITLE)
    x, y, w, h = desk.settled_geometry(wid)
    desk.click(x + w // 2, y + h - 21)
    popup = desk.wait_window("Base Address", timeout=5)
    px, py, _, _ = desk.settled_geometry(popup)
    switch_at = (px + SWITCH_ORIGIN[0], py + SWITCH_ORIGIN[1])
    before = switch_positions(desk.shot(), switch_at)
    if before != "UUUUUUD":  # 200h: only A9 set, and a set bit is a switch OFF (down)
        raise CheckFailed(f"the switch for 200 reads {before} (A3..A9), expected UUUUUUD")
    desk.click(px + BASE_EDIT_CENTRE[0], py + BASE_EDIT_CENTRE[1])
    desk.xdo("key", "ctrl+a")
    desk.xdo("type", "--delay", "50", "2a0")
    wait_switch(desk, switch_at, "UUDUDUD", "typing 2a0")


def check_alt_letters_never_type(desk):
    """A letter typed with Alt in a popup's edit is a command, never text: the address stays."""
    desk.start()
    wid, _ = main_window(desk)
    close_help(desk)
    pin_popups(desk, wid, "b")
    popup = desk.wait_window("Base Address", timeout=5)
    px, py, _, _ = desk.settled_geometry(popup)
    switch_at = (px + SWITCH_ORIGIN[0], py + SWITCH_ORIGIN[1])
    desk.click(px + BASE_EDIT_CENTRE[0], py + BASE_EDIT_CENTRE[1])
    desk.xdo("key", "End", "alt+h", "alt+f", "alt+2")
    # The keys are handled in order: a plain digit after them shows they all have been.
    desk.xdo("key", "BackSpace", "8")
    wait_switch(desk, switch_at, "DUUUUUD",
                "End, Alt+H, Alt+F, Alt+2, BackSpace and 8 in the edit holding 200 (208: Alt letters typed nothing)")


def check_readout(desk):
    """The wizard walked to its first readout step shows a reading that changes over time."""
    desk.start()
    _, win = main_window(desk)
    close_help(desk)
    client = start_readout(desk, win)
    x, y, w, h = COUNT_AREA
    seen = set()
    for _ in range(25):
        area = desk.shot().crop(client[0] + x, client[1] + y, w, h)
        if any(b != 255 for b in area):  # text on the white label
            seen.add(area)
        time.sleep(0.12)
    if len(seen) < 2:
        raise CheckFailed(f"the reading area showed {len(seen)} different non-empty pictures in 3 s, "
                          "expected a reading that changes")


def pin_popups(desk, main, *keys):
    """Opens and pins the popups of the "&Settings" menu entries with these access keys."""
    titles = {"b": "Base Address", "i": "IRQ", "s": "S/E or Diff"}
    for key in keys:
        desk.menu(main, "alt+s", key)
        desk.wait_window(titles[key], timeout=5)


def start_readout(desk, win):
    """Walks the wizard to its first readout step (the reading runs until Finish)."""
    photo_at = find_photo(desk, reference_photo(desk.args), win)
    desk.click(*circle_centre(photo_at, CIRCLES[3][1]))  # a click pins the popup
    popup = desk.wait_window("Calibration", timeout=5)
    px, py, _, _ = desk.settled_geometry(popup)
    client = (win[0], client_top(desk.shot(), win))
    x, y, w, h = STEP_AREA

    def step_text():
        return desk.shot().crop(client[0] + x, client[1] + y, w, h)

    # Each click is waited for by the change it makes to the step's instructions, so that the
    # next click finds the wizard where the last one left it.
    before = step_text()
    desk.click(px + CALIB_BUTTON_CENTRE[0], py + CALIB_BUTTON_CENTRE[1])
    desk.wait_for(lambda: step_text() != before, "the wizard's first step")
    for step in range(1, 5):
        before = step_text()
        desk.click(client[0] + NEXT_CENTRE[0], client[1] + NEXT_CENTRE[1])
        desk.wait_for(lambda: step_text() != before, f"the wizard's step {step}")
    x, y, w, h = COUNT_AREA
    desk.wait_for(lambda: any(b != 255 for b in desk.shot().crop(client[0] + x, client[1] + y, w, h)),
                  "the readout's first reading")
    return client


def exit_check(opened, closer):
    """A check that File > Exit or the close box ends the program with these windows open."""

    def check(desk):
        desk.start()
        wid, win = main_window(desk)
        if opened == "help and technical support open":
            desk.wait_window(HELP_TITLE)
            desk.menu(wid, "alt+h", "t")
            desk.wait_window("Technical Support", timeout=5)
        else:
            close_help(desk)
            if opened == "two pinned popups open":
                pin_popups(desk, wid, "b", "i")
            else:
                start_readout(desk, win)
        if closer == "File > Exit":
            desk.menu(wid, "alt+f", "e")
        else:
            desk.xdo("windowactivate", "--sync", wid)
            desk.xdo("key", "alt+F4")
        seconds = desk.wait_exit(f"{closer} with {opened} open")
        print(f"  ended {seconds:.2f} s after the key")

    check.__doc__ = f"{closer[0].upper()}{closer[1:]} ends the program with {opened}."
    return check


def check_popups_on_screen(desk):
    """Every popup opened by the tour or the menu lies wholly on the screen, frame included."""
    desk.start()
    wid, win = main_window(desk)
    # The tour: Start in the help window, then Next through the settings popups.
    help_wid = desk.wait_window(HELP_TITLE)
    x, y, w, h = desk.settled_geometry(help_wid)
    desk.click(x + w // 2, y + h - 21)
    popup_on_screen(desk, "Base Address", "the tour")
    for before, title in (("Base Address", "IRQ"), ("IRQ", "S/E or Diff")):
        x, y, w, h = desk.settled_geometry(desk.wait_window(before))
        desk.click(x + w // 2, y + h - 44 + 12)  # the popup's Next button, centred above the status bar
        popup_on_screen(desk, title, "the tour's Next")
    # The menu: the calibration popup.
    desk.menu(wid, "alt+c", "c")
    popup_on_screen(desk, "Calibration", "the Calibration menu")


def check_popups_on_screen_hover(desk):
    """A popup first opened by hovering its circle lies wholly on the screen, frame included."""
    desk.start()
    _, win = main_window(desk)
    close_help(desk)
    photo_at = find_photo(desk, reference_photo(desk.args), win)
    for name, rect, title in CIRCLES[:4]:
        desk.click(*circle_centre(photo_at, rect))  # pinned: it stays for the look
        popup_on_screen(desk, title, f"hovering {name}")
        close_window(desk, title)  # so that it covers no circle of the next


def with_panel(check):
    """The check on a desktop with a taskbar along the bottom of the screen."""

    def checked(desk):
        desk.start_panel()
        check(desk)

    checked.__doc__ = check.__doc__.rstrip(".") + ", with a taskbar: inside the work area."
    return checked


def check_windows_on_screen(desk):
    """Help and technical support lie wholly on the screen, frame included."""
    desk.start()
    wid, _ = main_window(desk)
    popup_on_screen(desk, HELP_TITLE, "the start")
    desk.menu(wid, "alt+h", "t")
    popup_on_screen(desk, "Technical Support", "Help > Technical Support")


def text_lines(shot, x, y, w, h):
    """The rows of text in an area of the screen, as (first, last) row pairs inside it: runs of
    rows holding ink, any colour well apart from the area's most common one (its background)."""
    counts = {}
    for j in range(h):
        for i in range(0, w, 3):
            p = shot.pixel(x + i, y + j)
            counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    inked = [any(sum(abs(a - b) for a, b in zip(shot.pixel(x + i, y + j), background)) > 200 for i in range(w))
             for j in range(h)]
    lines, start = [], None
    for j, ink in enumerate(inked + [False]):
        if ink and start is None:
            start = j
        elif not ink and start is not None:
            lines.append((start, j - 1))
            start = None
    return lines


def whole_lines(shot, area, what):
    """The text lines wholly shown in an area (left, top, width, height) given inside a text
    box's frame and left of its scroll bar; fails if a line is cut at the bottom."""
    x, y, w, h = area
    lines = text_lines(shot, x, y, w, h)
    if lines and lines[-1][1] >= h - 1:
        raise CheckFailed(f"{what}: its last visible line is cut at the bottom (text rows {lines[-1]} of "
                          f"0..{h - 1})")
    return lines


def check_support_windows_readable(desk):
    """Technical Support leaves the menu bar visible and shows whole lines; the help window shows
    at least six lines of its text at first."""
    desk.start()
    wid, win = main_window(desk)
    help_id = desk.wait_window(HELP_TITLE)
    hx, hy, hw, hh = desk.settled_geometry(help_id)
    # The help text box: below the 24-pixel heading, above Start (25 high, 8 from the bottom, 8
    # below the box); 3 pixels of frame, the scroll bar along the right.
    box_h = hh - 24 - 41 - 6
    shown = [l for l in text_lines(desk.shot(), hx + 3, hy + 24 + 3, hw - 6 - 18, box_h) if l[1] < box_h - 1]
    if len(shown) < 6:
        raise CheckFailed(f"the help window shows {len(shown)} whole lines of its text at first, expected 6 or more")
    desk.menu(wid, "alt+h", "t")
    tid = desk.wait_window("Technical Support", timeout=5)
    tx, ty, tw, th = desk.settled_geometry(tid)
    fx, fy, fw, fh = desk.frame(tid)
    menu_bottom = client_top(desk.shot(), win)
    if fy < menu_bottom and fx < win[0] + 300:  # the menu's four entries lie in its left 300 pixels
        raise CheckFailed(f"Technical Support (frame at {fx},{fy} size {fw}x{fh}) covers the main window's menu bar "
                          f"(rows {win[1]}..{menu_bottom - 1})")
    # Its text box: the top 89 rows of the window (Close, 25 high, 8 below it, below them).
    whole_lines(desk.shot(), (tx + 3, ty + 3, tw - 6 - 18, th - 33 - 6), "Technical Support's text")


def check_circles_not_left_lit(desk):
    """Quick passes over each circle leave it as it was: no circle stays lit without a popup."""
    desk.start()
    _, win = main_window(desk)
    close_help(desk)
    photo_at = find_photo(desk, reference_photo(desk.args), win)
    away = (photo_at[0] + 150, photo_at[1] + 60)  # on the photograph, clear of circles and popups
    desk.move(*away)
    settle(0.5)

    def own_pixels(index):
        """The circle's pixels that no other circle overlaps (a lit circle comes to the front)."""
        l, t, w, h = CIRCLES[index][1]
        others = [r for i, (_, r, _) in enumerate(CIRCLES) if i != index]
        return [(x, y) for y in range(t, t + h) for x in range(l, l + w)
                if not any(ol <= x < ol + ow and ot <= y < ot + oh for ol, ot, ow, oh in others)]

    owned = [own_pixels(i) for i in range(len(CIRCLES))]

    def areas(shot):
        return [[shot.pixel(photo_at[0] + x, photo_at[1] + y) for x, y in pixels] for pixels in owned]

    idle = areas(desk.shot())
    stuck = []
    for index, (name, rect, title) in enumerate(CIRCLES):
        # On and off within moments: the popup opens and hides again while the window manager
        # is still mapping and activating it. A later pass would clear what an earlier one left,
        # so each pass is judged on its own.
        for stay in (0, 0.02, 0.05, 0.1):
            desk.xdo("mousemove", str(circle_centre(photo_at, rect)[0]), str(circle_centre(photo_at, rect)[1]))
            time.sleep(stay)
            desk.xdo("mousemove", str(away[0]), str(away[1]))
            desk.wait_for(lambda: not desk.window(title), f'the "{title}" popup to close')
            try:
                desk.wait_for(lambda: areas(desk.shot())[index] == idle[index], "", timeout=3)
            except CheckFailed:
                stuck.append(f"{name} after a stay of {stay * 1000:.0f} ms")
    if stuck:
        raise CheckFailed(f"circles left lit after quick passes, with no popup open: {stuck}")


def look_at_popup(desk, main, key, title):
    """Pins a "&Settings" popup by its access key; its client area on the screen and a screenshot."""
    pin_popups(desk, main, key)
    area = desk.settled_geometry(desk.wait_window(title))
    settle()
    return area, desk.shot()


def check_irq_digits_over_jumpers(desk):
    """Each digit of "7   6   5   4   3   2" stands centred over its jumper, within 1 pixel."""
    desk.start()
    wid, _ = main_window(desk)
    close_help(desk)
    (x, y, _, _), shot = look_at_popup(desk, wid, "i", "IRQ")
    # The digit row: IRQPanel sits at the popup's client origin; the label's rows 56-71.
    dark = [any(sum(shot.pixel(x + c, y + r)) < 300 for r in range(56, 72)) for c in range(60, 180)]
    runs, start = [], None
    for c, d in enumerate(dark + [False]):
        if d and start is None:
            start = c
        elif not d and start is not None:
            runs.append((60 + start + 60 + c - 1) / 2)
            start = None
    jumpers = [72 + 16 * k + 8 for k in range(6)]  # IRQ7 .. IRQ2, 17 pixels wide
    if len(runs) != 6:
        raise CheckFailed(f"found {len(runs)} digits in the IRQ label row, expected 6 (centres {runs})")
    off = [round(c - j, 1) for c, j in zip(runs, jumpers)]
    if any(abs(o) > 1 for o in off):
        raise CheckFailed(f"digit centres {runs} against jumper centres {jumpers}: off by {off} pixels")


def check_popup_background(desk):
    """Around a popup's buttons and memo there is only the popup's own colour."""
    desk.start()
    wid, _ = main_window(desk)
    close_help(desk)
    for key, title in (("i", "IRQ"), ("s", "S/E or Diff")):
        (x, y, w, h), shot = look_at_popup(desk, wid, key, title)
        # The strip between memo and buttons and the gaps beside the buttons, down to the status bar.
        spots = [(c, r) for r in range(h - 50, h - 44) for c in range(2, w - 2)]
        spots += [(c, r) for r in range(h - 44, h - 19) for c in list(range(0, 5)) + list(range(w - 5, w))]
        wrong = [(c, r, shot.pixel(x + c, y + r)) for c, r in spots if shot.pixel(x + c, y + r) != BUTTON_FACE]
        if wrong:
            raise CheckFailed(f'the "{title}" popup shows {len(wrong)} pixels of another colour than its '
                              f"own {BUTTON_FACE} around its buttons, e.g. {wrong[:3]}")
        close_window(desk, title)


def check_enter_clicks_focused_button(desk):
    """Enter on a focused push button clicks it, as Space does."""
    desk.start()
    wid, _ = main_window(desk)
    close_help(desk)
    pin_popups(desk, wid, "b")
    pid = desk.wait_window("Base Address")
    x, y, _, _ = desk.settled_geometry(pid)
    desk.click(x + BASE_EDIT_CENTRE[0], y + BASE_EDIT_CENTRE[1])
    desk.xdo("key", "Tab")  # from the edit to the Previous button
    desk.xdo("key", "Return")
    desk.wait_gone("Base Address", timeout=5)
    desk.wait_window("S/E or Diff", timeout=5)  # Previous from the first entry wraps to the last


def check_withdrawn_popup_stays_off(desk):
    """A closed popup that the window manager maps again (as happens when it loses the race
    with a quick close) is taken off the screen again, not left as an empty frame."""
    desk.start()
    wid, _ = main_window(desk)
    close_help(desk)
    pin_popups(desk, wid, "b")
    pid = desk.wait_window("Base Address")
    close_window(desk, "Base Address")
    with MapWatch(desk, pid) as watch:
        desk.xdo("windowmap", pid)  # the window manager maps the withdrawn window
        # Only a window that really was mapped again can show that the program withdraws it.
        watch.wait("MapNotify", "the closed popup to be mapped again")
        try:
            desk.wait_gone("Base Address", timeout=5)
        except CheckFailed:
            raise CheckFailed('the closed "Base Address" popup stays on the screen once mapped again')
    end = time.monotonic() + 1.0  # and it stays off
    while time.monotonic() < end:
        if desk.window("Base Address"):
            raise CheckFailed('the closed "Base Address" popup came back on the screen')
        time.sleep(0.1)


def check_escape_closes_pinned_popups(desk):
    """Esc closes a pinned popup as Done does, with the focus in its edit or on a button."""

    def escape_closes(title):
        pid = desk.wait_window(title, timeout=5)
        desk.xdo("windowactivate", "--sync", pid)
        desk.xdo("key", "Escape")
        try:
            desk.wait_gone(title, timeout=5)
        except CheckFailed:
            raise CheckFailed(f'Esc left the pinned "{title}" popup open')

    desk.start()
    wid, win = main_window(desk)
    close_help(desk)
    pin_popups(desk, wid, "b")  # the menu pins it with the focus in the address edit
    escape_closes("Base Address")
    photo_at = find_photo(desk, reference_photo(desk.args), win)
    desk.click(*circle_centre(photo_at, CIRCLES[3][1]))  # a click pins it, the focus on Done
    escape_closes("Calibration")
    if desk.program.poll() is not None:
        raise CheckFailed("the program ended on Esc")


def stacking(desk):
    """Titles of the program's visible windows from the bottom of the window manager's stack to
    its top (_NET_CLIENT_LIST_STACKING)."""
    listed = run("xprop", "-root", "_NET_CLIENT_LIST_STACKING", env=desk.env, check=False)
    if "#" not in listed:
        raise CheckFailed(f"the window manager keeps no stacking list: {listed.strip()}")
    ours = {int(i) for i in desk.visible_ids()}
    order = [int(w, 16) for w in listed.split("#", 1)[1].replace(",", " ").split()]
    return [run("xdotool", "getwindowname", str(w), env=desk.env, check=False).strip() for w in order if w in ours]


def wait_on_top(desk, title, after):
    seen = []

    def top():
        seen.append(stacking(desk))
        return seen[-1] and seen[-1][-1] == title

    try:
        desk.wait_for(top, f'"{title}" on top', timeout=5)
    except CheckFailed:
        raise CheckFailed(f"after {after} the program's windows stack as {seen[-1]} (bottom to top), "
                          f'"{title}" not on top')


def check_window_asked_for_on_top(desk):
    """A window opened from the menu comes above the pinned popups, and so does one clicked."""
    desk.start()
    wid, _ = main_window(desk)
    close_help(desk)
    pin_popups(desk, wid, "b", "i")
    desk.menu(wid, "alt+h", "o")
    desk.wait_window(HELP_TITLE, timeout=5)
    wait_on_top(desk, HELP_TITLE, "Help > How to use this program")
    popup = desk.wait_window("Base Address")
    px, py, pw, ph = desk.settled_geometry(popup)
    hx, hy, hw, hh = desk.frame(desk.wait_window(HELP_TITLE))
    # A spot of the popup's own colour (beside its address edit, or on its status bar) that the
    # help window does not cover, nor the invisible borders some window managers (metacity) grab
    # for resizing just outside a frame.
    spots = [(px + pw - 12, py + 8), (px + 8, py + ph - 6), (px + pw - 24, py + ph - 6), (px + 8, py + 34)]
    spot = next(((x, y) for x, y in spots if not (hx - 24 <= x < hx + hw + 24 and hy - 24 <= y < hy + hh + 24)),
                None)
    if spot is None:
        raise CheckFailed("the help window covers every spot of the Base Address popup to click")
    desk.click(*spot)
    wait_on_top(desk, "Base Address", "a click on the Base Address popup")
    help_id = desk.wait_window(HELP_TITLE)
    hx, hy, hw, _ = desk.settled_geometry(help_id)
    desk.click(hx + 8, hy + 8)  # the help window's heading
    wait_on_top(desk, HELP_TITLE, "a click on the help window")


def check_wayland_session(desk):
    """On a Wayland session that offers X11 too, the program runs on X11 and says why; with
    Wayland alone it still starts, and says that the desktop places its popups."""
    socket = desk.start_wayland()
    desk.extra_env.update(WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland")
    desk.start()
    wid, _ = main_window(desk)  # a window on the X server: the program chose X11
    close_help(desk)
    pin_popups(desk, wid, "b")
    popup_on_screen(desk, "Base Address", "the Settings menu on a Wayland session")
    if "through X11" not in desk.program_output():
        raise CheckFailed(f"the program did not say why it runs on X11:\n{desk.program_output()}")
    env = dict(desk.env, WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland")
    env.pop("DISPLAY", None)
    with tempfile.TemporaryFile() as log:
        alone = subprocess.Popen([desk.args.binary], env=env, stdout=log, stderr=log)
        try:
            def said():
                log.seek(0)
                return alone.poll() is not None or b"the desktop, not the program, places the popups" in log.read()
            desk.wait_for(said, "the program on Wayland alone to say what it cannot do")
            time.sleep(1)  # and it goes on running
            if alone.poll() is not None:
                log.seek(0)
                raise CheckFailed(f"on Wayland alone the program ended with status {alone.returncode}:\n"
                                  f"{log.read().decode(errors='replace')}")
        finally:
            if alone.poll() is None:
                alone.terminate()
                alone.wait(5)


def check_file_exit(desk):
    """File > Exit ends the program with exit status 0."""
    desk.start()
    wid, _ = main_window(desk)
    close_help(desk)
    desk.menu(wid, "alt+f", "e")
    try:
        status = desk.program.wait(10)
    except subprocess.TimeoutExpired:
        raise CheckFailed("the program still runs 10 s after File > Exit")
    if status != 0:
        raise CheckFailed(f"the program ended with status {status} after File > Exit")


SILENT_HELPER = """#!/usr/bin/python3
# A port helper that greets its client and then never answers, nor ends when asked to.
import os, signal, socket, sys, time
open(sys.argv[0] + ".pid", "w").write(str(os.getpid()))
signal.signal(signal.SIGTERM, signal.SIG_IGN)
client = socket.socket(fileno=3)  # kept open: a helper that has gone would say so at once
client.send(bytes([0, 0]))
time.sleep(600)
"""


def start_with_helper(desk, name, script):
    """Starts the program on the real-port backend with the stand-in port helper script;
    returns the script's path."""
    helper = os.path.join(desk.runtime.name, name)
    with open(helper, "w") as f:
        f.write(script)
    os.chmod(helper, 0o700)
    desk.extra_env.update(KELTO32_BACKEND="hw", KELTO32_HELPER=helper)
    desk.start()
    return helper


def check_silent_helper(desk):
    """A port helper that never answers: one "Warning" and one line saying so; File > Exit
    still ends the program, and the helper with it."""
    helper = start_with_helper(desk, "silent-helper", SILENT_HELPER)
    box = desk.wait_window("Warning")
    desk.xdo("windowactivate", "--sync", box)
    desk.xdo("key", "Escape")
    desk.wait_gone("Warning")
    wid, _ = main_window(desk)
    close_help(desk)
    with open(helper + ".pid") as f:
        pid = int(f.read())
    start = time.monotonic()
    desk.menu(wid, "alt+f", "e")
    try:
        status = desk.program.wait(10)  # a hang, not a speed limit: the time is reported below
    except subprocess.TimeoutExpired:
        raise CheckFailed("the program still runs 10 s after File > Exit")
    print(f"INFO File > Exit to the end of the program: {(time.monotonic() - start) * 1000:.0f} ms")
    if status != 0:
        raise CheckFailed(f"the program ended with status {status} after File > Exit")
    said = [line for line in desk.program_output().splitlines() if "port helper" in line]
    if len(said) != 1 or "did not answer within" not in said[0]:
        raise CheckFailed(f"expected one line saying the helper did not answer, got: {said}")
    if os.path.exists(f"/proc/{pid}") and "Z" not in open(f"/proc/{pid}/stat").read().split()[2]:
        raise CheckFailed("the silent helper still runs after the program ended")


HELPER_GOING_SILENT = """#!/usr/bin/python3
# A port helper that greets, answers its client's first request (the start-up check of port
# 0x61) and then never answers again.
import os, signal, socket, sys, time
signal.signal(signal.SIGTERM, signal.SIG_IGN)
client = socket.socket(fileno=3)
client.send(bytes([0, 0]))
request = client.recv(16)
client.send(bytes([0, request[1], 0x20]))
time.sleep(600)
"""


def check_helper_lost_later(desk):
    """A port helper that stops answering after start-up: the wizard's first port access
    shows one error box that says so; the steps after it show none."""
    start_with_helper(desk, "helper-going-silent", HELPER_GOING_SILENT)
    _, win = main_window(desk)
    close_help(desk)
    if desk.window("Warning"):
        raise CheckFailed("the start-up warning came, although the helper answered the start-up check")
    photo_at = find_photo(desk, reference_photo(desk.args), win)
    desk.click(*circle_centre(photo_at, CIRCLES[3][1]))  # a click pins the popup
    popup = desk.wait_window("Calibration", timeout=5)
    px, py, _, _ = desk.settled_geometry(popup)
    client = (win[0], client_top(desk.shot(), win))
    desk.click(px + CALIB_BUTTON_CENTRE[0], py + CALIB_BUTTON_CENTRE[1])
    time.sleep(0.3)
    desk.click(client[0] + NEXT_CENTRE[0], client[1] + NEXT_CENTRE[1])  # step 1 sets the gain
    box = desk.wait_window("Settings", timeout=10)  # the helper's silence costs 1 s, then the box
    desk.xdo("windowactivate", "--sync", box)
    desk.xdo("key", "Return")
    desk.wait_gone("Settings")
    for _ in range(4):  # on through the multimeter steps into the first readout
        desk.click(client[0] + NEXT_CENTRE[0], client[1] + NEXT_CENTRE[1])
        time.sleep(0.3)
    time.sleep(2.0)  # the readout runs: a second report would show now
    if desk.window("Settings"):
        raise CheckFailed("a second error box came after the first was answered")
    said = [line for line in desk.program_output().splitlines() if "did not answer" in line]
    if len(said) != 1:
        raise CheckFailed(f"expected one line saying the helper did not answer, got {said}")


def verdict_colour(desk, client):
    """Which verdict colour the coach shows now: "in band", "advice" or None."""
    x, y, w, h = VERDICT_AREA
    shot = desk.shot()
    seen = set()
    for py in range(client[1] + y, client[1] + y + h):
        for px in range(client[0] + x, client[0] + x + w, 1):
            p = shot.pixel(px, py)
            if near(p, IN_BAND_GREEN, 20):
                seen.add("in band")
            elif near(p, ADVICE_MAROON, 20):
                seen.add("advice")
    return seen.pop() if len(seen) == 1 else None


def finish_converter_steps(desk, client):
    """From step 4's readout: Finish and Next through steps 4, 5 and 6 to the wizard's end."""
    for _ in (4, 5, 6):
        desk.click(client[0] + FINISH_CENTRE[0], client[1] + FINISH_CENTRE[1])
        time.sleep(0.4)
        desk.click(client[0] + NEXT_CENTRE[0], client[1] + NEXT_CENTRE[1])
        time.sleep(0.6)


def save_record(desk, client, path, before_answer=None):
    """At the wizard's end: Save calibration record..., the file dialog given path, and the box
    that says where the record went answered (after before_answer(), if given)."""
    desk.click(client[0] + SAVE_RECORD_CENTRE[0], client[1] + SAVE_RECORD_CENTRE[1])
    dialog = desk.wait_window("Save calibration record", timeout=10)
    desk.xdo("windowactivate", "--sync", dialog)
    time.sleep(0.3)
    desk.xdo("key", "ctrl+a")
    desk.xdo("type", "--delay", "20", path)
    desk.xdo("key", "Return")
    desk.wait_for(lambda: os.path.exists(path), f"the record at {path}")
    box = desk.wait_window("Save calibration record", timeout=10)
    if before_answer:
        before_answer()
    desk.xdo("windowactivate", "--sync", box)
    desk.xdo("key", "Return")


def check_coach_practice_record(desk):
    """On the simulated card with RP2 3 LSB low, step 4's coach advises; as found is kept, the
    keys turn RP2 into the band, Finish keeps as left, and at the wizard's end the record is
    saved through the file dialog: step 4 as found "low", as left "in band"."""
    folder = tempfile.mkdtemp(prefix="e2e-record-")
    path = os.path.join(folder, "practice.json")
    desk.extra_env.update(KELTO32_BACKEND="sim", KELTO32_SIM_TRIM="RP2=-3")
    desk.start()
    wid, win = main_window(desk)
    close_help(desk)
    client = start_readout(desk, win)
    desk.wait_for(lambda: verdict_colour(desk, client) == "advice", "step 4's coach to advise (RP2 is 3 LSB low)")
    time.sleep(1.5)  # Keep as found is offered once the coach's window of one second is full
    desk.click(client[0] + AS_FOUND_CENTRE[0], client[1] + AS_FOUND_CENTRE[1])
    time.sleep(0.3)
    desk.xdo("windowactivate", "--sync", wid)
    turned = time.monotonic()
    desk.xdo("key", "bracketright", "bracketright", "bracketright")
    desk.wait_for(lambda: verdict_colour(desk, client) == "in band", "the coach to say in band after ] ] ]")
    print(f"  in band {time.monotonic() - turned:.1f} s after the keys")
    finish_converter_steps(desk, client)
    save_record(desk, client, path)
    record = read_record(path)
    step4 = record["steps"][0]
    if step4["step"] != 4 or step4["as_found"] is None or step4["as_found"]["verdict"] != "low":
        raise CheckFailed(f"step 4's as found is not low: {step4}")
    if step4["as_left"]["verdict"] != "in band":
        raise CheckFailed(f"step 4's as left is not in band: {step4['as_left']}")
    if not record["complete"] or [s["step"] for s in record["steps"]] != [4, 5, 6]:
        raise CheckFailed(f"the record is not complete with steps 4 to 6: {record}")
    shutil.rmtree(folder, ignore_errors=True)


# name: (check, screen size)
REFUSING_HELPER = """#!/usr/bin/python3
# A port helper that refuses as the real one does when no base is allowed.
import socket
client = socket.socket(fileno=3)
client.send(bytes([2, 0]) + b"no base is allowed for the card: /etc/rt16-4k/cards.conf: no such file; "
            b"an administrator allows a base with 'sudo rt16-4k allow BASE' (which keeps it as a line of "
            b"/etc/rt16-4k/cards.conf, a file owned by root that only root may write)")
"""


def warning_text(desk):
    """The start-up "Warning" box's words, as Ctrl+C on the box copies them; the box is then
    answered."""
    box = desk.wait_window("Warning")
    desk.xdo("windowactivate", "--sync", box)
    desk.xdo("key", "ctrl+c")

    def copied():
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=desk.env, capture_output=True, text=True)
        return out.stdout if out.returncode == 0 and "Warning" in out.stdout else None
    text = desk.wait_for(copied, "the Warning box's text on the clipboard", timeout=5)
    desk.xdo("windowactivate", "--sync", box)
    desk.xdo("key", "Escape")
    desk.wait_gone("Warning")
    return text


def warning_says(*expected):
    """Without port access the start-up "Warning" names the reason and the remedy, and the
    simulated-card menu entry; never the Windows driver's text."""
    def check(desk):
        text = warning_text(desk)
        for words in expected + ("RT16-4K Settings (simulated card)",):
            if words not in text:
                raise CheckFailed(f"the Warning does not say {words!r}:\n{text}")
        for wrong in ("system32", "KELTONT"):
            if wrong in text:
                raise CheckFailed(f"the Warning speaks of {wrong!r} on Linux:\n{text}")
        main_window(desk)  # start-up goes on after the answer
    return check


def check_warning_no_driver(desk):
    desk.extra_env["KELTO32_BACKEND"] = "none"
    desk.start()
    warning_says("asks for no port driver", "KELTO32_BACKEND=hw reaches the real card")(desk)


def check_warning_no_helper(desk):
    desk.extra_env.update(KELTO32_BACKEND="hw", KELTO32_HELPER="/nonexistent/rt16-4k-porthelper")
    desk.start()
    warning_says("the port helper /nonexistent/rt16-4k-porthelper is not installed",
                 "the rt16-4k-settings package installs it")(desk)


def check_warning_helper_refuses(desk):
    start_with_helper(desk, "refusing-helper", REFUSING_HELPER)
    warning_says("no base is allowed for the card: /etc/rt16-4k/cards.conf: no such file",
                 "sudo rt16-4k allow BASE")(desk)


CHECKS = {
    "startup": (check_startup, SCREEN),
    "warning_first": (check_warning_first, SCREEN),
    "help_start": (check_help_start, SCREEN),
    "hover": (check_hover, SCREEN),
    "base_address_2a0": (check_base_address_2a0, SCREEN),
    "readout": (check_readout, SCREEN),
    "file_exit": (check_file_exit, SCREEN),
    "withdrawn_popup_stays_off": (check_withdrawn_popup_stays_off, SCREEN),
    "exit_two_popups_file_exit": (exit_check("two pinned popups open", "File > Exit"), SCREEN),
    "exit_two_popups_close_box": (exit_check("two pinned popups open", "the close box"), SCREEN),
    "exit_help_and_support_close_box": (exit_check("help and technical support open", "the close box"), SCREEN),
    "exit_during_readout": (exit_check("a readout running", "File > Exit"), SCREEN),
    "popups_on_screen_1024": (check_popups_on_screen, SCREEN),
    "popups_on_screen_1280": (check_popups_on_screen, (1280, 1024)),
    "popups_on_screen_hover_1024": (check_popups_on_screen_hover, SCREEN),
    "popups_on_screen_hover_1280": (check_popups_on_screen_hover, (1280, 1024)),
    "popups_in_work_area": (with_panel(check_popups_on_screen), SCREEN),
    "popups_in_work_area_hover": (with_panel(check_popups_on_screen_hover), SCREEN),
    "windows_in_work_area": (with_panel(check_windows_on_screen), SCREEN),
    "support_windows_readable": (check_support_windows_readable, SCREEN),
    "wayland_session": (check_wayland_session, SCREEN),
    "circles_not_left_lit": (check_circles_not_left_lit, SCREEN),
    "irq_digits_over_jumpers": (check_irq_digits_over_jumpers, SCREEN),
    "popup_background": (check_popup_background, SCREEN),
    "enter_clicks_focused_button": (check_enter_clicks_focused_button, SCREEN),
    "escape_closes_pinned_popups": (check_escape_closes_pinned_popups, SCREEN),
    "alt_letters_never_type": (check_alt_letters_never_type, SCREEN),
    "window_asked_for_on_top": (check_window_asked_for_on_top, SCREEN),
    "silent_helper": (check_silent_helper, SCREEN),
    "helper_lost_later": (check_helper_lost_later, SCREEN),
    "warning_no_driver": (check_warning_no_driver, SCREEN),
    "warning_no_helper": (check_warning_no_helper, SCREEN),
    "warning_helper_refuses": (check_warning_helper_refuses, SCREEN),
    "coach_practice_record": (check_coach_practice_record, SCREEN),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/src/Settings/rt16-4k-settings")
    parser.add_argument("--picture", default="assets/card.jpg")
    parser.add_argument("--shots", default="build/e2e-shots")
    parser.add_argument("--wm", choices=sorted(WINDOW_MANAGERS), default="openbox")
    parser.add_argument("--list", action="store_true", help="the checks and what each shows")
    parser.add_argument("--names", action="store_true", help="the checks' names, one a line")
    parser.add_argument("checks", nargs="*")
    args = parser.parse_args()
    if args.names:
        print("\n".join(CHECKS))
        return 0
    if args.list:
        for name, (fn, _) in CHECKS.items():
            print(f"{name:32} {' '.join(fn.__doc__.split())}")
        return 0
    failed = 0
    for name in args.checks or list(CHECKS):
        if name not in CHECKS:
            print(f"no check named {name}; --list shows them", file=sys.stderr)
            return 2
        try:
            check, screen = CHECKS[name]
            with Desktop(args, name, screen) as desk:
                try:
                    check(desk)
                    if desk.program and desk.program.poll() not in (None, 0):
                        raise CheckFailed(f"the program ended with status {desk.program.returncode}")
                except Exception as error:
                    failure = error
                    if not isinstance(error, CheckFailed):  # a fault of the check itself: say where
                        traceback.print_exc()
                        failure = CheckFailed(f"{type(error).__name__}: {error}")
                    path = desk.keep_shot()
                    print(f"screenshot kept: {path}", file=sys.stderr)
                    if desk.program:
                        print(f"program output:\n{desk.program_output()}", file=sys.stderr)
                    raise failure from None
            print(f"PASS {name}")
        except CheckFailed as e:
            failed += 1
            print(f"FAIL {name}: {e}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
