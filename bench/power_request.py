#!/usr/bin/python3
"""How long one power request takes through the real D-Bus backend against a mocked logind
(and a mocked GNOME session manager for logging off) on private buses: median of 100. Then
how long requests hold their caller when logind does not answer, when the system bus socket is
missing and when the bus never finishes its handshake: the first request and the ones after it.

    bench/power_request.py POWER_REQUEST_DRIVER
"""
import os
import signal
import socket
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
import bus_fixture  # noqa: E402


def measure(buses, action, label, env=None):
    out = subprocess.run([sys.argv[1], str(action), "--repeat", "100"],
                         env=env or buses.environment(), capture_output=True, text=True,
                         check=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    print(f"{label:34s} median {int(values['median_us']) / 1000:6.2f} ms, "
          f"max {int(values['max_us']) / 1000:6.2f} ms (100 requests, result {values['result']})")


def measure_fault(buses, label, env=None):
    out = subprocess.run([sys.argv[1], "1", "--repeat", "20"], env=env or buses.environment(),
                         capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    print(f"{label:34s} first {int(values['first_us']) / 1000:7.2f} ms, then median "
          f"{int(values['median_us']) / 1000:6.3f} ms (20 requests: "
          f"{', '.join(sorted(set(values['results'].split(','))))})")


def main():
    buses = bus_fixture.Buses()
    try:
        logind_process, _, _ = buses.start_logind()
        measure(buses, 1, "power off (CanPowerOff, PowerOff)")
        measure(buses, 3, "log off through logind")
        buses.start_mock(False, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                         "org.gnome.SessionManager", [("Logout", "u", "", "")])
        measure(buses, 3, "log off through GNOME")

        os.kill(logind_process.pid, signal.SIGSTOP)
        try:
            measure_fault(buses, "power off, logind not answering")
        finally:
            os.kill(logind_process.pid, signal.SIGCONT)
        missing = f"unix:path={buses.folder}/no_such_socket"
        measure_fault(buses, "power off, no system bus",
                      buses.environment(DBUS_SYSTEM_BUS_ADDRESS=missing))
        hung_path = os.path.join(buses.folder, "hung_socket")
        with socket.socket(socket.AF_UNIX) as hung:
            hung.bind(hung_path)
            hung.listen(8)
            measure_fault(buses, "power off, system bus hung",
                          buses.environment(DBUS_SYSTEM_BUS_ADDRESS=f"unix:path={hung_path}"))
    finally:
        buses.close()


if __name__ == "__main__":
    main()
