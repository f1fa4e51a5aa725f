"""Real sound servers for tests and benchmarks, each private to its user: PulseAudio, or PipeWire
with WirePlumber and pipewire-pulse, started as user daemons in a folder of their own (runtime
folder, home, session bus) with a null sink at 48 kHz whose monitor is recorded. A route is an
ALSA configuration of the test's own that makes ALSA's "default" reach the server one way:

    pulseaudio      ALSA's pulse plugin -> PulseAudio
    pipewire-alsa   PipeWire's ALSA plugin -> PipeWire
    pipewire-pulse  ALSA's pulse plugin -> pipewire-pulse -> PipeWire

The configuration starts with an empty list of hooks, so that neither the machine's nor the
packages' ALSA files can change the device. Nothing here touches the machine's own servers.

In Debian 12 the PipeWire ALSA plugin's package conflicts with PulseAudio; the plugin is unpacked
beside the build instead (scripts/packages.sh, ensure_pipewire_alsa), and named by path.
"""
import array
import glob
import math
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

RATE = 48000  # of the null sink, and of the recording
CHANNELS = 2
SINK = "nullsink"
ROUTES = ("pulseaudio", "pipewire-alsa", "pipewire-pulse")
RT_TIME_US = 200_000  # RTKit's limit on a real-time thread's time without sleeping
# PipeWire's graph runs at its default quantum, as on a desktop: otherwise it follows the largest
# latency a client asks for, here the recorder's.
PIPEWIRE_NULL_SINK = """context.properties = {
  default.clock.quantum = 1024
  default.clock.max-quantum = 1024
}
context.objects = [
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = %s
      media.class = Audio/Sink
      object.linger = true
      audio.position = [ FL FR ]
      audio.rate = %d
    }
  }
]
""" % (SINK, RATE)


def pipewire_alsa_plugin(unpacked):
    """PipeWire's ALSA plugin: the one unpacked into the folder, else an installed one."""
    name = "usr/lib/*/alsa-lib/libasound_module_pcm_pipewire.so"
    for pattern in (os.path.join(unpacked, name), "/" + name):
        found = sorted(glob.glob(pattern))
        if found:
            return os.path.abspath(found[0])
    return None


def wait_until(condition, limit, step=0.02):
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(step)
    return True


def server_kind(route):
    return "pulseaudio" if route == "pulseaudio" else "pipewire"


class SoundServer:
    """One server and what it needs, in a folder of its own. start() may be called again after
    stop() or kill(): the same folder, so clients find it where they found it before."""

    def __init__(self, kind, pipewire_alsa_plugin=None):
        self.kind = kind
        self.plugin = pipewire_alsa_plugin
        self.folder = tempfile.mkdtemp(prefix=f"autoshutdown-{kind}-")
        self.runtime = os.path.join(self.folder, "run")
        self.home = os.path.join(self.folder, "home")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(self.home)
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1",
             f"--address=unix:path={self.runtime}/bus"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.bus_address = self.bus.stdout.readline().strip()
        self.bus.stdout.close()
        if kind == "pipewire":
            conf = os.path.join(self.home, ".config", "pipewire", "pipewire.conf.d")
            os.makedirs(conf)
            with open(os.path.join(conf, "nullsink.conf"), "w") as f:
                f.write(PIPEWIRE_NULL_SINK)
        self.log = open(os.path.join(self.folder, "server.log"), "w")
        self.processes = []

    def environment(self, route=None, **extra):
        """The environment of a client: this server's folders and bus, and with a route, ALSA's
        default device going that way."""
        env = dict(os.environ)
        for name in ("PULSE_SERVER", "PIPEWIRE_REMOTE", "PULSE_RUNTIME_PATH", "ALSA_CONFIG_PATH"):
            env.pop(name, None)
        # No system bus at all: the servers have nothing to ask of the machine's.
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   DBUS_SESSION_BUS_ADDRESS=self.bus_address,
                   DBUS_SYSTEM_BUS_ADDRESS=f"unix:path={self.runtime}/no-system-bus")
        if route:
            env["ALSA_CONFIG_PATH"] = "/usr/share/alsa/alsa.conf:" + self.alsa_configuration(route)
        env.update(extra)
        return env

    def alsa_configuration(self, route):
        assert server_kind(route) == self.kind, route
        path = os.path.join(self.folder, f"{route}.conf")
        text = "!@hooks [ ]\n"
        if route == "pipewire-alsa":
            if not self.plugin or not os.path.exists(self.plugin):
                raise RuntimeError(f"PipeWire's ALSA plugin is missing ({self.plugin}): "
                                   "scripts/test unpacks it (ensure_pipewire_alsa)")
            text += f'pcm_type.pipewire {{ lib "{self.plugin}" }}\n'
            text += "pcm.!default { type pipewire }\n"
        else:
            text += "pcm.!default { type pulse }\n"
        with open(path, "w") as f:
            f.write(text)
        return path

    def start(self):
        """Starts the server (first ending whatever is left of it) and waits until its null sink
        is the default sink. A second try follows a first that does not come up: a server just
        stopped may still be letting go of what it held."""
        for attempt in (1, 2):
            self.kill()
            if self._start_once():
                return
        self.log.flush()
        with open(self.log.name, errors="replace") as log:
            raise RuntimeError(f"{self.kind} did not come up:\n{log.read()[-3000:]}")

    def _start_once(self):
        env = self.environment()
        if self.kind == "pulseaudio":
            commands = [["pulseaudio", "-n", "--exit-idle-time=-1", "--daemonize=no",
                         "--realtime=no", "--log-target=stderr",
                         "-L", f"module-null-sink sink_name={SINK} rate={RATE} channels={CHANNELS}",
                         "-L", "module-native-protocol-unix"]]
        else:
            commands = [["pipewire"], ["wireplumber"], ["pipewire-pulse"]]
        for command in commands:
            self.processes.append(subprocess.Popen(command, env=env, stdout=self.log,
                                                   stderr=self.log))
            # WirePlumber and pipewire-pulse give up at once when PipeWire does not answer yet.
            if command == ["pipewire"] and not wait_until(self._pipewire_answers, 15):
                return False
        return wait_until(self.ready, 20, step=0.1)

    def _pipewire_answers(self):
        done = subprocess.run(["pw-cli", "info", "0"], env=self.environment(),
                              capture_output=True, timeout=10)
        return done.returncode == 0

    def running(self):
        return bool(self.processes) and all(p.poll() is None for p in self.processes)

    def ready(self):
        try:
            done = subprocess.run(["pactl", "get-default-sink"], env=self.environment(),
                                  capture_output=True, text=True, timeout=10)
        except subprocess.TimeoutExpired:
            return False
        return done.returncode == 0 and done.stdout.strip() == SINK

    def signal(self, number):
        for process in self.processes:
            if process.poll() is None:
                process.send_signal(number)

    def hang(self):
        self.signal(signal.SIGSTOP)

    def resume(self):
        self.signal(signal.SIGCONT)

    def kill(self):
        self.signal(signal.SIGCONT)
        self.signal(signal.SIGKILL)
        for process in self.processes:
            process.wait()
        self.processes = []

    def stop(self):
        self.signal(signal.SIGCONT)
        self.signal(signal.SIGTERM)
        for process in self.processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []

    def close(self):
        self.kill()
        self.bus.terminate()
        self.bus.wait()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class Recording:
    """The null sink's monitor as it comes, 16-bit stereo at 48 kHz, read by parec in a thread of
    its own. mark() notes how many frames have come so far: a place in the recording at or before
    a moment of the test, by up to `latency`, what parec asks of the server. On PipeWire 100 ms:
    with less, a recorder on a busy machine loses bits of the monitor, which read as dropouts
    that nobody heard. On PulseAudio 20 ms: the sink's latency follows the recorder's, and when
    a stream starts PulseAudio rewinds the sink to play it at once, which its monitor does not
    see, so the recording misses up to that latency of the start of each stream (a sound card
    would play it)."""

    def __init__(self, server):
        self.latency = 0.02 if server.kind == "pulseaudio" else 0.1
        self.process = subprocess.Popen(
            ["parec", "-d", f"{SINK}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             f"--channels={CHANNELS}", f"--latency-msec={int(self.latency * 1000)}"],
            env=server.environment(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.data = bytearray()
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        if not wait_until(lambda: self.frames() > RATE // 10, 10):
            raise RuntimeError("the monitor cannot be recorded")

    def _read(self):
        while True:
            chunk = self.process.stdout.read1(65536)
            if not chunk:
                return
            with self.lock:
                self.data += chunk

    def frames(self):
        with self.lock:
            return len(self.data) // (2 * CHANNELS)

    def mark(self):
        return self.frames()

    def wait_frames(self, count, limit):
        return wait_until(lambda: self.frames() >= count, limit)

    def left(self, start=0, end=None):
        """The left channel's samples between two marks."""
        with self.lock:
            whole = array.array("h", bytes(self.data[: len(self.data) // 4 * 4]))
        return whole[2 * start: None if end is None else 2 * end: 2]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()
        self.reader.join()


# Analysis of a recording of a steady tone: it is cut into 2 ms windows (a whole number of
# periods of a 500, 1000 or 1500 Hz tone, so a steady tone gives a steady level in each).
WINDOW = RATE // 500
LOUD = 1000  # RMS of a window that sounds; the test tone at -6 dBFS gives about 11,000
# How much shorter than its tone a pass may be heard: PulseAudio's monitor misses the start of a
# stream, up to the recorder's latency (see Recording).
SHORTER = 0.03


def levels(samples):
    out = []
    for at in range(0, len(samples) - WINDOW + 1, WINDOW):
        part = samples[at: at + WINDOW]
        out.append(math.sqrt(sum(s * s for s in part) / WINDOW))
    return out


def silent(samples):
    return all(level < LOUD / 4 for level in levels(samples))


def runs(samples):
    """The stretches of sound and of silence, as (sound, start, length) in seconds: for messages."""
    found = []
    for index, level in enumerate(levels(samples)):
        loud = level >= LOUD
        if not found or found[-1][0] != loud:
            found.append([loud, round(index * WINDOW / RATE, 3), 0])
        found[-1][2] = round(found[-1][2] + WINDOW / RATE, 3)
    return [tuple(run) for run in found]


def passes(samples, tone_seconds):
    """The passes of a tone of tone_seconds heard in the samples, as (start, end) in seconds, and
    the dropouts inside them, as (start, length) in seconds. A silence that comes before a pass
    has lasted its tone is a dropout; after that, it ends the pass. Sound that goes on past the
    tone's length is the next pass, come without a gap."""
    window = WINDOW / RATE
    found, dropouts = [], []
    start = None
    quiet_since = None
    for index, level in enumerate(levels(samples)):
        t = index * window
        if level >= LOUD:
            if start is None:
                start = t
            elif quiet_since is not None:
                dropouts.append((quiet_since, t - quiet_since))
            elif t - start >= tone_seconds + window:
                found.append((start, start + tone_seconds))  # the next pass came without a gap
                start += tone_seconds
            quiet_since = None
        elif start is not None and quiet_since is None:
            if t - start >= tone_seconds - SHORTER:
                found.append((start, t))
                start = None
            else:
                quiet_since = t
    if start is not None:
        found.append((start, len(samples) / RATE if quiet_since is None else quiet_since))
    return found, dropouts


def power_at(samples, frequency):
    """Goertzel: the share of the samples' power at the frequency."""
    coefficient = 2 * math.cos(2 * math.pi * frequency / RATE)
    s1 = s2 = 0.0
    for sample in samples:
        s1, s2 = sample + coefficient * s1 - s2, s1
    at_frequency = s1 * s1 + s2 * s2 - coefficient * s1 * s2
    total = sum(sample * sample for sample in samples) * len(samples) / 2
    return at_frequency / total if total else 0.0


class Driver:
    """tests' player_driver: the real player slot on ALSA, one command a line. It gets what RTKit
    gives a client on a desktop: PipeWire's client library makes the data thread of its ALSA
    plugin real-time (it has to answer the server within each quantum, about 21 ms: as an
    ordinary thread on a busy machine it missed that several times a minute, a hole in the sound
    each time), and a real-time thread that keeps a processor for 200 ms without sleeping is
    ended, so that a spinning one cannot starve the machine. Without the right to raise its
    limits again, which PipeWire's client library would otherwise do."""

    def __init__(self, path, env):
        self.process = subprocess.Popen(
            ["prlimit", f"--rttime={RT_TIME_US}:{RT_TIME_US}", "--",
             "setpriv", "--bounding-set", "-sys_resource", path], env=env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().split()
        if not answer:
            raise RuntimeError(f"the driver gave no answer to {line!r}")
        return answer

    def play(self, count, path):
        return float(self.ask(f"play {count} {path}")[1])

    def stop(self):
        return float(self.ask("stop")[1])

    def state(self):
        words = self.ask("state")
        return {"threads": int(words[1]), "descriptors": int(words[3]), "cpu": float(words[5])}

    def quit(self, limit=10):
        self.process.stdin.write("quit\n")
        self.process.stdin.close()
        held = self.process.stdout.readline().split()
        code = self.process.wait(limit)
        return code, float(held[1]) if held else None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class StallProbe:
    """tests' stall_probe: when the machine itself stopped running, as seen by a real-time thread
    on each processor. A sound server's real-time threads stop with it: on a virtual machine whose
    host is busy they were seen to miss the graph's cycles for 20 to 120 ms now and then, which
    leaves a hole in the sound that no client could have filled. `available` is false where the
    probe may not run real-time: it then sees nothing, and says so."""

    PERIOD_MS = 2
    REPORTED_MS = 5

    def __init__(self, path):
        self.process = subprocess.Popen([path, str(self.PERIOD_MS), str(self.REPORTED_MS)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.available = self.process.stdout.readline().strip() == "ready"
        self.found = []  # (start, end) in time.monotonic() seconds
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            words = line.split()
            if len(words) == 4 and words[0] == "stall":
                end, late = float(words[2]), float(words[3]) / 1000
                with self.lock:
                    self.found.append((end - late, end))

    def stalls(self, since, until, longest_ms):
        """The stalls of at least longest_ms between the two times, as (start, length in ms)."""
        with self.lock:
            return [(round(start, 3), round((end - start) * 1000, 1)) for start, end in self.found
                    if end - start >= longest_ms / 1000 and end >= since and start <= until]

    def close(self):
        self.process.stdin.close()
        self.process.wait()
        self.reader.join()
