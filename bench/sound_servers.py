#!/usr/bin/python3
"""The player on each sound server route (see tests/support/sound_servers.py): the real player
slot on ALSA (tests' player_driver), each server a user daemon of its own with a null sink whose
monitor is recorded.

    bench/sound_servers.py PLAYER_DRIVER PIPEWIRE_ALSA_FOLDER [SOAK_SECONDS] [ROUTE...]

For each route: the alarm's file played endlessly for SOAK_SECONDS (60 by default): the gaps
between passes (median, max), the dropouts heard and the stalls of the machine itself (tests'
stall_probe, beside the driver: a stall leaves a hole that no program could have filled), the
program's CPU while playing; then how long StopPlayback holds its caller with the server healthy
and hung (SIGSTOP), and PlayMp3 while hung. One line per figure, on stdout.
"""
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import sound_servers  # noqa: E402
from sound_servers import RATE, Driver, Recording, SoundServer, StallProbe  # noqa: E402

TONE = os.path.join(HERE, "..", "tests", "services", "fixtures", "tone_1k_44k_stereo.mp3")
STOPS = 30
HUNG_STOPS = 8
STALL_MS = 10  # a stall of the machine that can leave a hole (see sound_servers_test.py)


def figures(values):
    return f"median {statistics.median(values):.3f} ms, max {max(values):.3f} ms ({len(values)})"


def soak(server, driver, probe, route, seconds):
    recording = Recording(server)
    try:
        began = time.monotonic()
        start = recording.mark()
        cpu = driver.state()["cpu"]
        driver.play(-1, TONE)
        recording.wait_frames(start + int(RATE * seconds), seconds + 30)
        used = driver.state()["cpu"] - cpu
        stalls = probe.stalls(began, time.monotonic(), STALL_MS) if probe.available else None
        driver.stop()
        found, dropouts = sound_servers.passes(recording.left(start), 1.0)
    finally:
        recording.close()
    if len(found) < 2:
        raise RuntimeError(f"{route}: {len(found)} passes heard in {seconds:.0f} s")
    gaps = [(found[i + 1][0] - found[i][1]) * 1000 for i in range(len(found) - 1)]
    print(f"{route} gap between passes: {figures(gaps)}")
    print(f"{route} dropouts in {seconds:.0f} s: {len(dropouts)} "
          f"{[(round(a, 3), round(b * 1000)) for a, b in dropouts]}")
    print(f"{route} machine stalls of {STALL_MS} ms or more: "
          f"{'unknown' if stalls is None else len(stalls)} {stalls or ''}")
    print(f"{route} CPU while playing: {used / seconds * 100:.2f} % of one core")


def stops(server, driver, route):
    held = []
    for _ in range(STOPS):
        driver.play(-1, TONE)
        time.sleep(0.3)
        held.append(driver.stop())
    print(f"{route} StopPlayback, server healthy: {figures(held)}")
    held, played = [], []
    for _ in range(HUNG_STOPS):
        driver.play(-1, TONE)
        time.sleep(0.5)
        server.hang()
        try:
            played.append(driver.play(-1, TONE))
            held.append(driver.stop())
        finally:
            server.resume()
        time.sleep(0.5)  # the teardown finishes now that the server answers
    print(f"{route} StopPlayback, server hung: {figures(held)}")
    print(f"{route} PlayMp3, server hung: {figures(played)}")


def main():
    driver_path = os.path.abspath(sys.argv[1])
    plugin = sound_servers.pipewire_alsa_plugin(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60
    routes = sys.argv[4:] or sound_servers.ROUTES
    probe = StallProbe(os.path.join(os.path.dirname(driver_path), "stall_probe"))
    try:
        for route in routes:
            bench_route(driver_path, plugin, probe, route, seconds)
    finally:
        probe.close()


def bench_route(driver_path, plugin, probe, route, seconds):
    server = SoundServer(sound_servers.server_kind(route), plugin)
    try:
        server.start()
        driver = Driver(driver_path, server.environment(route))
        try:
            soak(server, driver, probe, route, seconds)
            stops(server, driver, route)
        finally:
            driver.close()
    finally:
        server.close()
    sys.stdout.flush()


if __name__ == "__main__":
    main()
