#!/usr/bin/python3
"""Every benchmark of the project in one run, summed up in one table: the measure, its figures,
its target, whether the target is met, and how busy other processes kept the machine meanwhile
(timings on a shared machine are only as good as that). Progress goes to stderr, the table to
stdout.

    bench/run_all.py BUILD_DIR [IDLE_SECONDS]

BUILD_DIR is a Release build with the benchmarks and the tests' paced ALSA device built
(bench/run-all builds it). Everything runs on a private Xvfb, private D-Bus buses and ALSA
devices of the benchmarks' own. Exit code: 0 all targets met, 1 a target missed, 2 a
benchmark failed to run.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import bus_fixture  # noqa: E402
import x_fixture  # noqa: E402

STARTS = 7
FIRE_TRIALS = 30
REPLACEMENTS = 1000
SOAK = 60  # seconds of the alarm on each sound server route
RINGTONE = os.path.join(ROOT, "tests", "services", "fixtures", "mpeg1_l3_44k_stereo.mp3")
NUMBER = r"([0-9.]+)"


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", file=sys.stderr, flush=True)


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class Load:
    """How busy the rest of the machine is: the CPU time of every process (/proc/stat) less that
    of this run (this process and the children it has waited for), as % of all cores."""

    def __init__(self):
        self.start = self.sample()

    @staticmethod
    def sample():
        with open("/proc/stat") as f:
            values = [int(v) for v in f.readline().split()[1:9]]
        hz = os.sysconf("SC_CLK_TCK")
        idle = values[3] + values[4]  # idle and iowait
        own = os.times()
        return ((sum(values) - idle) / hz, sum(values) / hz,
                own.user + own.system + own.children_user + own.children_system)

    def others(self):
        busy1, all1, own1 = self.sample()
        busy0, all0, own0 = self.start
        return max(0.0, (busy1 - busy0) - (own1 - own0)) / max(1e-9, all1 - all0) * 100


class Table:
    def __init__(self):
        self.rows = []
        self.missed = False
        self.failed = False
        self.step_rows = 0

    def add(self, measure, figures, target="none set", met=None):
        if met is False:
            self.missed = True
        self.rows.append([measure, figures, target, "-" if met is None else "yes" if met else "NO",
                          ""])

    def fail(self, measure, error):
        self.failed = True
        self.rows.append([measure, f"failed: {error}", "", "NO", ""])

    def step_load(self, percent):
        """Notes the others' load on the rows added since the last call."""
        for row in self.rows[self.step_rows:]:
            row[4] = f"{percent:.0f} %"
        self.step_rows = len(self.rows)

    def print(self):
        """A Markdown table, padded to line up in a terminal too."""
        header = ("Measure", "Figures", "Target", "Met", "Others' load")
        widths = [max(len(row[i]) for row in self.rows + [header]) for i in range(5)]
        rule = tuple("-" * width for width in widths)
        for row in [header, rule] + self.rows:
            print("| " + " | ".join(f"{cell:<{w}}" for cell, w in zip(row, widths)) + " |")


def run(command, timeout, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)
    for text in (done.stdout, done.stderr):
        for line in text.splitlines():
            log("  " + line)
    if done.returncode != 0:
        raise RuntimeError(f"{os.path.basename(command[0])} exited with {done.returncode}")
    return done.stdout


def find(pattern, text):
    found = re.search(pattern, text)
    if not found:
        raise RuntimeError(f"no figure matching {pattern!r}")
    return [float(value) for value in found.groups()]


def startup_and_clock(table, program, idle):
    from Xlib import display

    import startup_idle

    dpy = display.Display()
    log(f"start-up: {STARTS} starts")
    mapped, drawn = startup_idle.measure_startup(dpy, program, STARTS)
    log(f"  mapped {', '.join(f'{v:.0f}' for v in mapped)} ms; "
        f"drawn {', '.join(f'{v:.0f}' for v in drawn)} ms")
    for what, values in (("mapped", mapped), ("drawn", drawn)):
        table.add(f"exec to main window {what}",
                  f"median {statistics.median(values):.1f} ms, max {max(values):.1f} ms "
                  f"({STARTS} starts)", "<= 150 ms every start", max(values) <= 150)
    log(f"memory and idle CPU with the clock only: {idle:.0f} s")
    result = startup_idle.measure_idle(dpy, program, idle)
    table.add("RSS 2 s after start", f"{result['rss_kb'] / 1024:.1f} MB", "<= 35 MB",
              result["rss_kb"] / 1024 <= 35)
    table.add("idle CPU, clock only", f"{result['cpu']:.2f} % of one core ({idle:.0f} s)",
              "<= 0.5 %", result["cpu"] <= 0.5)


def three_timers(table, program, idle):
    from Xlib import display

    import timers_idle

    log(f"idle CPU with the clock, the schedule watch and the chime watch: {idle:.0f} s")
    cpu = timers_idle.measure(display.Display(), program, RINGTONE, idle, log=log)
    table.add("idle CPU, clock + schedule + chime watch",
              f"{cpu:.2f} % of one core ({idle:.0f} s)", "<= 0.5 %", cpu <= 0.5)


def fire_latency(table, build):
    log(f"schedule firing with the real clock: {FIRE_TRIALS} trials")
    out = run([os.path.join(build, "bench", "fire_latency"), str(FIRE_TRIALS)],
              timeout=FIRE_TRIALS * 4 + 30)
    median, p99, most = find(rf"median {NUMBER} ms, p99 {NUMBER} ms, max {NUMBER} ms", out)
    trials, missed = find(r"\((\d+) trials, (\d+) missed", out)
    table.add("fire latency (armed second to request)",
              f"p50 {median:.2f} ms, p99 {p99:.2f} ms, max {most:.2f} ms "
              f"({trials:.0f} trials, {missed:.0f} missed)",
              "p99 <= 15 ms, none missed", p99 <= 15 and missed == 0)


def player(table, build):
    log(f"PlayMp3 on a paced device: {REPLACEMENTS} replacements")
    out = run([os.path.join(build, "bench", "player_replace"),
               os.path.join(build, "tests", "libasound_module_pcm_paced.so"), RINGTONE,
               str(REPLACEMENTS)], timeout=300)
    figures = rf"median +{NUMBER} ms, p99 +{NUMBER} ms, max +{NUMBER} ms \((\d+)\)"
    median, p99, most, count = find("replacing a playing player +" + figures, out)
    table.add("PlayMp3 replacing a playing player (GUI blocked)",
              f"median {median:.3f} ms, p99 {p99:.3f} ms, max {most:.3f} ms ({count:.0f})",
              "median <= 0.5 ms, max <= 2 ms", median <= 0.5 and most <= 2)
    median, p99, most, count = find("back to back +" + figures, out)
    table.add("PlayMp3 back to back (GUI blocked)",
              f"median {median:.3f} ms, p99 {p99:.3f} ms, max {most:.3f} ms ({count:.0f})")
    median, p99, most, count = find("first sample written +" + figures, out)
    table.add("PlayMp3 to first sample",
              f"median {median:.2f} ms, p99 {p99:.2f} ms, max {most:.2f} ms ({count:.0f})",
              "<= 20 ms every start", most <= 20)


def mp3_search(table, build):
    log("decoding through damage: holes, long garbage, stops")
    out = run([os.path.join(build, "bench", "mp3_search"), os.path.dirname(RINGTONE), "200"],
              timeout=300)
    (extra,) = find(rf"hole_64k_random: .*\+{NUMBER} ms over undamaged", out)
    median, most = find(rf"hole_64k_random: median {NUMBER} ms, max {NUMBER} ms", out)
    table.add("decoding a file with a 64 KiB hole of random bytes",
              f"median {median:.2f} ms, max {most:.2f} ms, +{extra:.2f} ms over undamaged (200)",
              "<= 5 ms over undamaged", extra <= 5)
    for kind in ("zeros", "random bytes"):
        seconds, rate, cpu = find(
            rf"64 MiB of {kind}: {NUMBER} s, {NUMBER} MiB/s, CPU {NUMBER} s, no stream", out)
        table.add(f"search through 64 MiB of {kind}",
                  f"{seconds:.2f} s, {rate:.0f} MiB/s, CPU {cpu:.2f} s")
    median, most = find(rf"stop during a search: median {NUMBER} ms, max {NUMBER} ms", out)
    table.add("stop during a search (to next() returning)",
              f"median {median:.3f} ms, max {most:.3f} ms (50)", "median <= 0.1 ms",
              median <= 0.1)


def sound_servers(table, build):
    log(f"the player on PulseAudio and PipeWire: {SOAK:.0f} s of the alarm on each route")
    out = run(["/usr/bin/python3", os.path.join(HERE, "sound_servers.py"),
               os.path.join(build, "tests", "player_driver"),
               os.path.join(ROOT, "build-deps", "pipewire-alsa"), str(SOAK)], timeout=900)
    figures = rf"median {NUMBER} ms, max {NUMBER} ms \((\d+)\)"
    for route in ("pulseaudio", "pipewire-alsa", "pipewire-pulse"):
        median, most, count = find(re.escape(route) + " gap between passes: " + figures, out)
        dropouts, = find(re.escape(route) + rf" dropouts in [0-9]+ s: (\d+)", out)
        stalls = re.search(re.escape(route) + r" machine stalls of [0-9]+ ms or more: (\S+)", out)
        table.add(f"{route}: gap between passes",
                  f"median {median:.0f} ms, max {most:.0f} ms ({count:.0f}); "
                  f"{dropouts:.0f} dropouts in {SOAK:.0f} s "
                  f"({stalls.group(1) if stalls else 'unknown'} stalls of the machine)",
                  "max <= 100 ms, no dropout", most <= 100 and dropouts == 0)
        cpu, = find(re.escape(route) + rf" CPU while playing: {NUMBER} %", out)
        table.add(f"{route}: CPU while playing", f"{cpu:.2f} % of one core")
        for state in ("healthy", "hung"):
            median, most, count = find(
                re.escape(route) + rf" StopPlayback, server {state}: " + figures, out)
            table.add(f"{route}: StopPlayback, server {state} (GUI blocked)",
                      f"median {median:.3f} ms, max {most:.3f} ms ({count:.0f})",
                      "max <= 5 ms", most <= 5)
        median, most, count = find(re.escape(route) + r" PlayMp3, server hung: " + figures, out)
        table.add(f"{route}: PlayMp3, server hung (GUI blocked)",
                  f"median {median:.3f} ms, max {most:.3f} ms ({count:.0f})",
                  "max <= 5 ms", most <= 5)


def thread_floor(table, build):
    log("the floor under PlayMp3: waking and joining bare threads")
    out = run([os.path.join(build, "bench", "thread_wake"), str(REPLACEMENTS)], timeout=120)
    figures = rf"median +{NUMBER} ms, p99 +{NUMBER} ms, max +{NUMBER} ms \((\d+)\)"
    for label, measure in (("one thread asleep in poll", "floor: wake + join 1 thread in poll"),
                           ("restart three threads", "floor: wake + join + restart 3 threads")):
        median, p99, most, count = find(re.escape(label) + " +" + figures, out)
        table.add(measure,
                  f"median {median:.3f} ms, p99 {p99:.3f} ms, max {most:.3f} ms ({count:.0f})")


def power(table, build):
    log("power requests against mocked services")
    out = run(["/usr/bin/python3", os.path.join(HERE, "power_request.py"),
               os.path.join(build, "tests", "power_request_driver")], timeout=120)
    for label, measure in (("power off", "power request: power off (logind)"),
                           ("log off through logind", "power request: log off (logind)"),
                           ("log off through GNOME", "power request: log off (GNOME)")):
        median, most = find(re.escape(label) + rf".*median +{NUMBER} ms, max +{NUMBER} ms", out)
        table.add(measure, f"median {median:.2f} ms, max {most:.2f} ms (100)")


def main():
    build = os.path.abspath(sys.argv[1])
    idle = float(sys.argv[2]) if len(sys.argv) > 2 else 25.0
    program = os.path.join(build, "src", "autoshutdown")
    started = time.monotonic()
    load_before = load_average()
    whole_run = Load()
    table = Table()

    # Private buses, X server and a silent ALSA default for everything started from here on.
    buses = bus_fixture.Buses()
    server = None
    folder = tempfile.mkdtemp(prefix="autoshutdown-bench-")
    try:
        server = x_fixture.XServer()
        os.environ["DISPLAY"] = server.display
        os.environ.pop("QT_QPA_PLATFORM", None)
        silent = os.path.join(folder, "asound.conf")
        with open(silent, "w") as f:
            f.write("pcm.!default { type null }\n")
        os.environ["ALSA_CONFIG_PATH"] = f"/usr/share/alsa/alsa.conf:{silent}"

        steps = (("start-up, memory, idle CPU", lambda: startup_and_clock(table, program, idle)),
                 ("idle CPU, three timers", lambda: three_timers(table, program, idle)),
                 ("fire latency", lambda: fire_latency(table, build)),
                 ("PlayMp3", lambda: player(table, build)),
                 ("sound servers", lambda: sound_servers(table, build)),
                 ("thread floor", lambda: thread_floor(table, build)),
                 ("MP3 search", lambda: mp3_search(table, build)),
                 ("power requests", lambda: power(table, build)))
        for name, step in steps:
            load = Load()
            try:
                step()
            except Exception as error:  # one benchmark failing still leaves the others' rows
                log(f"{name} failed: {error}")
                table.fail(name, str(error))
            table.step_load(load.others())
    finally:
        if server:
            server.close()
        buses.close()
        shutil.rmtree(folder, ignore_errors=True)

    print(f"Benchmarks of {program}, {time.strftime('%Y-%m-%d %H:%M')}")
    print(f"{os.cpu_count()} cores; other processes kept {whole_run.others():.0f} % of them busy "
          f"(load average before {load_before}, after {load_average()}); idle windows "
          f"{idle:.0f} s; run time {time.monotonic() - started:.0f} s")
    table.print()
    sys.exit(2 if table.failed else 1 if table.missed else 0)


if __name__ == "__main__":
    main()
