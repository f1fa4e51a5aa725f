"""Watches the real program's main window from the X server's side, with python3-xlib:
- how long its GUI thread leaves an X event unanswered: a _NET_WM_PING goes to the window every
  20 ms and Qt answers each one from the GUI thread, so the longest wait for an answer is the
  longest time that thread was busy;
- whether the clock keeps going: the pixels of the current-time box (编辑框3) are read as
  often, and the moments they change are kept.
"""
import time

from Xlib import X, display, error
from Xlib.protocol import event

# 编辑框3 in MainWindow: its group box 分组框2 lies at (4, 77), the box at (65, 41) in it.
CLOCK_BOX = (4 + 65, 77 + 41, 163, 24)
# What MainWindow holds and shows: the set time and 按钮1 (设定：), the armed time (编辑框7), the
# action and the chime boxes (选项：), the ringtone path (铃声：).
HELD = {"设定：": (4, 21, 392, 56), "编辑框7": (4 + 65, 77 + 12, 163, 24),
        "选项：": (244, 77, 152, 72), "铃声：": (4, 152, 236, 55)}


class Watch:
    """What one watch saw: the answer times of the pings and the moments the clock changed."""

    def __init__(self):
        self.waits = []           # seconds each answered ping waited
        self.unanswered = 0       # pings still unanswered when the watch ended
        self.clock_changes = []   # monotonic times the clock box changed

    def longest_wait(self):
        return max(self.waits, default=0.0)

    def longest_still_clock(self, start, end):
        """The longest stretch in [start, end] with no change of the clock box."""
        moments = [start] + [t for t in self.clock_changes if start < t < end] + [end]
        return max(b - a for a, b in zip(moments, moments[1:]))


class GuiProbe:
    def __init__(self, display_name, window_id):
        self.dpy = display.Display(display_name)
        self.window = self.dpy.create_resource_object("window", int(window_id))
        self.root = self.dpy.screen().root
        # Qt sends its answer to the root window, for the clients that listen to its structure.
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.protocols = self.dpy.intern_atom("WM_PROTOCOLS")
        self.ping_atom = self.dpy.intern_atom("_NET_WM_PING")
        self.serial = 0

    def close(self):
        self.dpy.close()

    def pixels(self, place):
        x, y, width, height = place
        try:
            return self.window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
        except error.XError:
            return None

    def clock_pixels(self):
        return self.pixels(CLOCK_BOX)

    def held(self):
        """The pixels of what the window holds (see HELD), by name."""
        return {name: self.pixels(place) for name, place in HELD.items()}

    def _ping(self):
        self.serial += 1
        message = event.ClientMessage(
            window=self.window, client_type=self.protocols,
            data=(32, [self.ping_atom, self.serial, self.window.id, 0, 0]))
        self.window.send_event(message, event_mask=0)
        self.dpy.flush()
        return self.serial

    def watch(self, seconds, until=None):
        """Pings and reads the clock box every 20 ms for the given time (or until `until()`
        is true); returns a Watch."""
        seen = Watch()
        sent = {}
        last_pixels = self.clock_pixels()
        end = time.monotonic() + seconds
        while time.monotonic() < end and not (until and until()):
            sent[self._ping()] = time.monotonic()
            step_end = time.monotonic() + 0.02
            while time.monotonic() < step_end:
                while self.dpy.pending_events():
                    answer = self.dpy.next_event()
                    if (answer.type == X.ClientMessage and answer.client_type == self.protocols
                            and answer.data[1][0] == self.ping_atom):
                        started = sent.pop(answer.data[1][1], None)
                        if started is not None:
                            seen.waits.append(time.monotonic() - started)
                time.sleep(0.002)
            pixels = self.clock_pixels()
            if pixels is not None and pixels != last_pixels:
                seen.clock_changes.append(time.monotonic())
                last_pixels = pixels
        # Pings still open at the end count with the time they have waited so far.
        now = time.monotonic()
        seen.unanswered = len(sent)
        seen.waits.extend(now - started for started in sent.values())
        return seen
