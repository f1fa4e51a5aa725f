#!/usr/bin/python3
"""The player on the sound servers users have, each started here as a user daemon of its own with
a null sink whose monitor is recorded (see tests/support/sound_servers.py): PulseAudio, PipeWire
through its ALSA plugin, and PipeWire through pipewire-pulse, each reached by ALSA's default
device through a configuration of the test's own. The player is the real one (player_driver) on
the real ALSA output. What is heard is checked in the recording: the file's tone at its pitch,
the passes and the gaps between them, silence after a stop. The servers are hung, stopped,
killed and started again under the playing player: the calls never wait for them, no thread
spins, the sound comes back, and the player's threads and descriptors are back to where they
were. A check of what was heard is made again when it failed while the machine itself stalled
(see StallProbe): a hole the servers left then says nothing of the player.

    sound_servers_test.py PLAYER_DRIVER STALL_PROBE PIPEWIRE_ALSA_FOLDER [unittest arguments]
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import sound_servers  # noqa: E402
from sound_servers import RATE, Driver, Recording, SoundServer, StallProbe, wait_until  # noqa: E402

DRIVER = PLUGIN = PROBE = None
TONE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "services", "fixtures",
                    "tone_1k_44k_stereo.mp3")
TONE_SECONDS = 1.0  # each pass: exactly one second of 1 kHz, at 44.1 kHz
PITCH = 1000
HELD_MS = 20  # the longest a call may hold its caller, whatever the server does
# Between two passes: typically 10 to 70 ms (the end heard, the device closed, a new one opened
# and linked to the sink by the server). On a loaded machine PipeWire's session manager may take
# longer to link a new stream now and then; the fault this catches made gaps of 0.2 to 1.2 s and
# more, or stopped the passes.
LONGEST_GAP = 0.1  # the median
LONGEST_GAP_EVER = 0.2
SPIN_SHARE = 0.1  # of one core: more than this while the server is gone is a spin
# A stall of the machine this long can make a server's real-time thread miss a cycle of PipeWire's
# graph (a quantum of 1024 frames, 21 ms), a hole in the sound; how often a check that failed
# during one is made.
STALL_MS = 10
ATTEMPTS = 3


class Route:
    route = None
    # How the server goes away, one trial each: killed, or stopped in good order.
    going_away = ("kill", "stop")

    @classmethod
    def setUpClass(cls):
        cls.server = SoundServer(sound_servers.server_kind(cls.route), PLUGIN)
        try:
            cls.server.start()
        except Exception:
            cls.server.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        if not self.server.running():  # a test before stopped or killed it
            self.server.start()
        self.driver = Driver(DRIVER, self.server.environment(self.route))
        self.addCleanup(self.driver.close)
        self.before = self.driver.state()
        self.recording = Recording(self.server)
        self.addCleanup(lambda: self.recording.close())

    def undisturbed(self, attempt):
        """Makes the attempt, which plays and checks what was heard, until it passes: a failure is
        final at once unless the machine stalled during the attempt, and after ATTEMPTS."""
        for attempts_left in range(ATTEMPTS - 1, -1, -1):
            began = time.monotonic()
            try:
                return attempt()
            except AssertionError as failure:
                stalls = PROBE.stalls(began, time.monotonic(), STALL_MS)
                if not stalls:
                    raise
                if not attempts_left:
                    raise AssertionError(f"{failure}\n(the machine stalled in each of {ATTEMPTS} "
                                         f"attempts, the last at (start, ms) {stalls})") from None
                print(f"\n{self.id()}: the machine stalled at (start, ms) {stalls}; heard: "
                      f"{failure}\nmade again", file=sys.stderr)

    # What the recording shows.

    def wait_seconds(self, since, seconds):
        self.assertTrue(self.recording.wait_frames(since + int(RATE * seconds), seconds + 10),
                        "the recording stalled")

    def wait_for_a_pass(self, since, limit):
        """Waits until a stretch of sound as long as a pass is heard after the mark; its start
        and end in seconds."""
        def heard():
            return [(start, start + length)
                    for sound, start, length in sound_servers.runs(self.recording.left(since))
                    if sound and length >= TONE_SECONDS - sound_servers.SHORTER]
        self.assertTrue(wait_until(heard, limit, step=0.25), f"no whole pass in {limit} s")
        return heard()[0]

    def assert_pitch(self, samples, where):
        share = sound_servers.power_at(samples, PITCH)
        self.assertGreater(share, 0.95, f"{where}: {share:.3f} of the power at {PITCH} Hz")

    def assert_held_back(self):
        """The player's threads and descriptors are back where they were before it played."""
        now = {}

        def back():
            now.update(self.driver.state())
            return all(now[k] == self.before[k] for k in ("threads", "descriptors"))
        self.assertTrue(wait_until(back, 10, step=0.1), f"before {self.before}, now {now}")

    def assert_calls_hold_briefly(self, held, what):
        self.assertLess(max(held), HELD_MS, f"{what}: the calls held their caller {held} ms")

    # The tests.

    def test_passes_follow_each_other_at_the_pitch_of_the_file(self):
        self.undisturbed(self.five_passes)
        self.assert_held_back()

    def five_passes(self):
        self.driver.stop()  # what an attempt before left playing
        start = self.recording.mark()
        self.assert_calls_hold_briefly([self.driver.play(5, TONE)], "PlayMp3")
        self.wait_seconds(start, 5 * (TONE_SECONDS + LONGEST_GAP) + self.recording.latency + 1)
        samples = self.recording.left(start)
        found, dropouts = sound_servers.passes(samples, TONE_SECONDS)
        shown = f"{[(round(a, 3), round(b - a, 3)) for a, b in found]}, heard {sound_servers.runs(samples)}"
        self.assertEqual(len(found), 5, f"passes (start, length): {shown}")
        for a, b in found:
            self.assertGreaterEqual(b - a, TONE_SECONDS - sound_servers.SHORTER, f"passes: {shown}")
            self.assertLessEqual(b - a, TONE_SECONDS + 0.01, f"passes: {shown}")
            middle = int((a + b) / 2 * RATE)
            self.assert_pitch(samples[middle - 4800: middle + 4800], f"the pass at {a:.3f} s")
        gaps = [round(found[i + 1][0] - found[i][1], 3) for i in range(len(found) - 1)]
        self.assertLessEqual(sorted(gaps)[len(gaps) // 2], LONGEST_GAP, f"gaps: {gaps}")
        self.assertLessEqual(max(gaps), LONGEST_GAP_EVER, f"gaps between the passes: {gaps}")
        self.assertEqual(dropouts, [], "dropouts (start, length)")
        end = int((found[-1][1] + 0.05) * RATE)
        self.assertTrue(sound_servers.silent(samples[end:]), "sound after the last pass")
        self.driver.stop()

    def test_stop_silences_at_once(self):
        start = self.recording.mark()
        self.driver.play(-1, TONE)
        self.wait_seconds(start, 1.5 + self.recording.latency)
        self.assert_calls_hold_briefly([self.driver.stop()], "StopPlayback")
        stopped = self.recording.mark()
        self.wait_seconds(stopped, self.recording.latency + 0.6)
        self.assertFalse(sound_servers.silent(self.recording.left(start, stopped)),
                         "nothing was heard before the stop")
        after = stopped + int(RATE * (self.recording.latency + 0.1))
        self.assertTrue(sound_servers.silent(self.recording.left(after)), "sound after the stop")
        self.assert_held_back()

    def test_a_hung_server_never_holds_the_caller(self):
        """As the alarm does when the server hangs: a call on each tick of its second, then
        "关闭"; then the chime, whose sound comes once the server answers again, after the hung
        device has been closed."""
        self.undisturbed(self.hang_under_the_alarm)
        self.driver.stop()
        self.assert_held_back()

    def hang_under_the_alarm(self):
        start = self.recording.mark()
        self.driver.play(-1, TONE)
        self.wait_seconds(start, 1.2)
        self.server.hang()
        try:
            held = [self.driver.play(100, TONE) for _ in range(10)]
            held.append(self.driver.stop())
            held.append(self.driver.play(1, TONE))
            time.sleep(0.5)
        finally:
            self.server.resume()
        self.assert_calls_hold_briefly(held, "PlayMp3 and StopPlayback while the server hangs")
        resumed = self.recording.mark()
        a, b = self.wait_for_a_pass(resumed, 8)
        # Its end: what the server held from before the hang may come first, without a gap.
        samples = self.recording.left(resumed)
        self.assert_pitch(samples[int(b * RATE) - 14400: int(b * RATE) - 4800], "after the hang")

    def test_a_server_that_goes_away_costs_nothing_and_the_sound_comes_back(self):
        for how in self.going_away:
            with self.subTest(how):
                if not self.server.running():
                    self.server.start()
                    self.recording = Recording(self.server)
                start = self.recording.mark()
                self.driver.play(-1, TONE)
                self.wait_seconds(start, 1.3)
                getattr(self.server, how)()
                self.recording.close()  # the recorder has gone with the server
                before = self.driver.state()["cpu"]
                time.sleep(2)
                used = (self.driver.state()["cpu"] - before) / 2
                self.assertLess(used, SPIN_SHARE, f"{used:.0%} of a core with the server gone")
                self.server.start()
                self.recording = Recording(self.server)
                self.wait_for_a_pass(self.recording.mark(), 8)
                self.assert_calls_hold_briefly([self.driver.stop()], "StopPlayback")
                self.assert_held_back()

    def test_the_program_ends_in_bounded_time_while_the_server_hangs(self):
        # The player's threads, and what the server's client library holds for them, are left
        # in the hung server's hands when the program ends: by design, not leaks for the
        # sanitizers to report.
        self.driver.close()
        options = {name: (os.environ.get(name, "") + f" {option}=0").strip()
                   for name, option in (("TSAN_OPTIONS", "report_thread_leaks"),
                                        ("ASAN_OPTIONS", "detect_leaks"))}
        self.driver = Driver(DRIVER, self.server.environment(self.route, **options))
        self.addCleanup(self.driver.close)
        start = self.recording.mark()
        self.driver.play(-1, TONE)
        self.wait_seconds(start, 1.2)
        self.server.hang()
        try:
            began = time.monotonic()
            code, held = self.driver.quit(limit=20)
            took = time.monotonic() - began
        finally:
            self.server.resume()
        self.assertEqual(code, 0)
        self.assert_calls_hold_briefly([held], "StopPlayback at the end")
        self.assertLess(took, 4, "the end of the program waited for the server")


class PulseAudio(Route, unittest.TestCase):
    route = "pulseaudio"


class PipeWireThroughItsAlsaPlugin(Route, unittest.TestCase):
    route = "pipewire-alsa"
    # Its plugin failing every write of a dead stream while preparing it afresh "succeeds" was a
    # spin that came in about half of the trials.
    going_away = ("kill", "stop", "kill", "stop", "kill")


class PipeWireThroughPipeWirePulse(Route, unittest.TestCase):
    route = "pipewire-pulse"


if __name__ == "__main__":
    DRIVER = os.path.abspath(sys.argv[1])
    PROBE = StallProbe(sys.argv[2])
    PLUGIN = sound_servers.pipewire_alsa_plugin(sys.argv[3])
    try:
        if not PROBE.available:
            print("stall_probe may not run real-time here: a check that fails is not made again",
                  file=sys.stderr)
        result = unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2, exit=False).result
    finally:
        PROBE.close()
    sys.exit(not result.wasSuccessful())
