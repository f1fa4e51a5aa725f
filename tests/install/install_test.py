#!/usr/bin/env python3
"""What `cmake --install` puts on a machine, and the Debian package made from it.

    install_test.py install|package SOURCE BUILD APP_ID VERSION CMAKE CPACK

install: installs the build into a private DESTDIR and checks every file, the desktop entry
(desktop-file-validate), the AppStream metainfo (appstreamcli validate --no-net), the icon sizes
and that the names tie together. package: builds the .deb with CPack into a private folder and
checks its fields, its dependencies and that it holds exactly the installed files.
"""
import configparser
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

PREFIX = "/usr"
ICON_SIZES = (32, 48, 64, 128)
# Libraries the program links, as Debian names their packages (t64: the 64-bit time_t names).
LINKED_PACKAGES = {
    "Qt Core": r"libqt6core6(t64)?",
    "Qt GUI": r"libqt6gui6(t64)?",
    "Qt Widgets": r"libqt6widgets6(t64)?",
    "Qt D-Bus": r"libqt6dbus6(t64)?",
    "libmpg123": r"libmpg123-0(t64)?",
    "ALSA": r"libasound2(t64)?",
    "libjpeg": r"libjpeg62-turbo|libjpeg[0-9]+",
    "libpng": r"libpng16-16(t64)?",
    "libsystemd": r"libsystemd0",
}
# Loaded at run time, never linked: Qt's platform plugins, for X (XWayland too) and for a
# desktop with Wayland alone.
PLUGIN_PACKAGES = {"Qt's X11 platform plugin": "qt6-qpa-plugins",
                   "Qt's Wayland platform plugin": "qt6-wayland"}


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def run(*command, env=None, check=True):
    result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=300)
    if check and result.returncode != 0:
        fail(f"{' '.join(command)} exited {result.returncode}:\n{result.stdout}{result.stderr}")
    return result


def expected_files(app_id):
    files = {
        "bin/autoshutdown",
        f"share/applications/{app_id}.desktop",
        f"share/metainfo/{app_id}.metainfo.xml",
        "share/doc/autoshutdown/copyright",
    }
    files |= {f"share/icons/hicolor/{n}x{n}/apps/{app_id}.png" for n in ICON_SIZES}
    return {f"{PREFIX.lstrip('/')}/{name}" for name in files}


def check_files(found, app_id):
    expected = expected_files(app_id)
    if found != expected:
        fail(f"installed files differ: extra {sorted(found - expected)}, "
             f"missing {sorted(expected - found)}")


def install(build, cmake, root):
    """Runs `cmake --install` into root (DESTDIR) with the prefix /usr; returns the files."""
    run(cmake, "--install", build, "--prefix", PREFIX, env=dict(os.environ, DESTDIR=root))
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail(f"{path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def check_desktop_entry(path, app_id, bindir):
    result = run("desktop-file-validate", path, check=False)
    if result.returncode != 0 or result.stdout.strip() or result.stderr.strip():
        fail(f"desktop-file-validate {path}:\n{result.stdout}{result.stderr}")
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str  # keys are case-sensitive
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    entry = parser["Desktop Entry"]
    expected = {"Type": "Application", "Name": "自动关机", "Exec": "autoshutdown", "Icon": app_id}
    for key, value in expected.items():
        if entry.get(key) != value:
            fail(f"desktop entry: {key}={entry.get(key)!r}, expected {value!r}")
    if "Utility" not in entry.get("Categories", "").split(";"):
        fail(f"desktop entry: Categories={entry.get('Categories')!r} lacks Utility")
    if not entry.get("Comment"):
        fail("desktop entry: no Comment")
    if not os.access(os.path.join(bindir, entry["Exec"]), os.X_OK):
        fail(f"desktop entry: Exec={entry['Exec']} is not an installed program")


def appstream_problems(output):
    """The errors and warnings of appstreamcli's report (infos and pedantic notes pass)."""
    return [line for line in output.splitlines() if re.match(r"^\s*[EW]: ", line)]


def check_metainfo(path, app_id, version, root):
    for command in (("validate", path), ("validate-tree", os.path.join(root, PREFIX.lstrip("/")))):
        result = run("appstreamcli", command[0], "--no-net", command[1], check=False)
        problems = appstream_problems(result.stdout + result.stderr)
        if result.returncode != 0 or problems:
            fail(f"appstreamcli {command[0]}:\n{result.stdout}{result.stderr}")
    component = ElementTree.parse(path).getroot()
    lang = "{http://www.w3.org/XML/1998/namespace}lang"

    def texts(tag):
        return [e.text for e in component.findall(tag) if lang not in e.attrib]

    launchable = component.find("launchable[@type='desktop-id']")
    checks = {
        "component type": (component.get("type"), "desktop-application"),
        "id": (texts("id"), [app_id]),
        "name": (texts("name"), ["自动关机"]),
        "launchable": (launchable.text if launchable is not None else None, f"{app_id}.desktop"),
        "provided binary": (texts("provides/binary"), ["autoshutdown"]),
        "metadata_license": (texts("metadata_license"), ["CC0-1.0"]),
        "project_license": (texts("project_license"), ["MIT"]),
        "categories": (texts("categories/category"), ["Utility"]),
        "newest release": (component.find("releases/release").get("version"), version),
    }
    for what, (found, expected) in checks.items():
        if found != expected:
            fail(f"metainfo {what}: {found!r}, expected {expected!r}")
    if not texts("summary") or component.find("description/p") is None:
        fail("metainfo: no summary or description")
    if component.find("content_rating") is None:
        fail("metainfo: no content_rating")


def test_install(source, build, app_id, version, cmake):
    with tempfile.TemporaryDirectory(prefix="autoshutdown-install.") as root:
        check_files(install(build, cmake, root), app_id)
        usr = os.path.join(root, PREFIX.lstrip("/"))
        program = os.path.join(usr, "bin/autoshutdown")
        if not os.access(program, os.X_OK) or open(program, "rb").read(4) != b"\x7fELF":
            fail("bin/autoshutdown is not an executable ELF file")
        check_desktop_entry(os.path.join(usr, f"share/applications/{app_id}.desktop"), app_id,
                            os.path.join(usr, "bin"))
        check_metainfo(os.path.join(usr, f"share/metainfo/{app_id}.metainfo.xml"), app_id,
                       version, root)
        for n in ICON_SIZES:
            icon = os.path.join(usr, f"share/icons/hicolor/{n}x{n}/apps/{app_id}.png")
            if png_size(icon) != (n, n):
                fail(f"{icon}: {png_size(icon)}, its folder says {n}x{n}")
        with open(os.path.join(usr, f"share/icons/hicolor/32x32/apps/{app_id}.png"), "rb") as a, \
                open(os.path.join(source, "resources/autoshutdown.png"), "rb") as b:
            if a.read() != b.read():
                fail("the 32 px theme icon is not the icon the program embeds")
        with open(os.path.join(usr, "share/doc/autoshutdown/copyright"), encoding="utf-8") as f:
            if not f.readline().startswith("MIT License"):
                fail("share/doc/autoshutdown/copyright is not the MIT licence")
    print("PASS")


def depends_names(field):
    """The package names of a Depends field (every alternative)."""
    names = set()
    for clause in field.split(","):
        for alternative in clause.split("|"):
            names.add(alternative.strip().split(" ")[0].split(":")[0])
    return names


def owning_package(library_path):
    """The installed Debian package that holds a library, whichever of /lib and /usr/lib dpkg
    recorded it under."""
    paths = []
    for path in (library_path, os.path.realpath(library_path)):
        paths += [path, path[4:] if path.startswith("/usr/") else "/usr" + path]
    for path in paths:
        result = run("dpkg-query", "-S", path, check=False)
        if result.returncode == 0:
            return result.stdout.split(":")[0].strip()
    fail(f"no installed package holds {library_path}")


def linked_libraries(program):
    """The program's direct shared-library needs, with the paths they resolve to here."""
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]",
                        run("readelf", "-d", program).stdout)
    resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", run("ldd", program).stdout, re.M))
    missing = [name for name in needed if name not in resolved]
    if missing or not needed:
        fail(f"unresolved libraries of {program}: {missing}")
    return {name: resolved[name] for name in needed}


def test_package(source, build, app_id, version, cmake, cpack):
    # The packages the program needs at run time without linking them.
    run_packages = subprocess.run(["bash", "-c", ". scripts/packages.sh && echo $RUN_PACKAGES"],
                                  cwd=source, capture_output=True, text=True,
                                  check=True).stdout.split()
    if not run_packages:
        fail("scripts/packages.sh has no RUN_PACKAGES")
    with tempfile.TemporaryDirectory(prefix="autoshutdown-package.") as folder:
        out = os.path.join(folder, "out")
        run(cpack, "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out)
        debs = [name for name in os.listdir(out) if name.endswith(".deb")]
        if len(debs) != 1:
            fail(f"cpack made {debs}, expected one .deb")
        deb = os.path.join(out, debs[0])
        architecture = run("dpkg", "--print-architecture").stdout.strip()
        if debs[0] != f"autoshutdown_{version}_{architecture}.deb":
            fail(f"package file name {debs[0]}")

        fields = {}
        for name in ("Package", "Version", "Section", "Architecture", "Maintainer", "Depends",
                     "Installed-Size", "Description"):
            fields[name] = run("dpkg-deb", "-f", deb, name).stdout.strip()
        expected = {"Package": "autoshutdown", "Version": version, "Section": "utils",
                    "Architecture": architecture}
        for name, value in expected.items():
            if fields[name] != value:
                fail(f"{name}: {fields[name]!r}, expected {value!r}")
        for name in ("Maintainer", "Description", "Installed-Size"):
            if not fields[name]:
                fail(f"no {name} field")
        depends = depends_names(fields["Depends"])
        for what, pattern in LINKED_PACKAGES.items():
            if not any(re.fullmatch(pattern, name) for name in depends):
                fail(f"Depends lacks {what} ({pattern}): {fields['Depends']}")
        for what, name in PLUGIN_PACKAGES.items():
            if name not in depends:
                fail(f"Depends lacks {what} ({name}): {fields['Depends']}")
        for name in run_packages:
            if name not in depends:
                fail(f"Depends lacks the run-time package {name}: {fields['Depends']}")

        # Exactly the installed files, owned by root, with the modes an install gives.
        listing = run("dpkg-deb", "-c", deb).stdout.splitlines()
        packaged = {}
        for line in listing:
            parts = line.split()
            mode, owner, path = parts[0], parts[1], parts[-1]
            if owner != "root/root":
                fail(f"{path} is owned by {owner}")
            if mode[0] == "d":
                if mode != "drwxr-xr-x":
                    fail(f"folder {path}: {mode}")
                continue
            packaged[os.path.normpath(path)] = mode
        root = os.path.join(folder, "root")
        installed = install(build, cmake, root)
        check_files(installed, app_id)
        if set(packaged) != installed:
            fail(f"package and install differ: only packaged {sorted(set(packaged) - installed)}, "
                 f"only installed {sorted(installed - set(packaged))}")
        for path, mode in packaged.items():
            wanted = "-rwxr-xr-x" if path.startswith("usr/bin/") else "-rw-r--r--"
            if mode != wanted:
                fail(f"{path}: {mode}, expected {wanted}")

        # The packaged files are the installed ones; the program only stripped.
        unpacked = os.path.join(folder, "unpacked")
        run("dpkg-deb", "-x", deb, unpacked)
        program = os.path.join(unpacked, "usr/bin/autoshutdown")
        for path in installed - {"usr/bin/autoshutdown"}:
            with open(os.path.join(unpacked, path), "rb") as a, \
                    open(os.path.join(root, path), "rb") as b:
                if a.read() != b.read():
                    fail(f"{path} differs between the package and the install")
        if ".symtab" in run("readelf", "-S", program).stdout:
            fail("the packaged program is not stripped")

        # Every library the program links comes from a package that Depends names.
        for soname, path in linked_libraries(program).items():
            package = owning_package(path)
            if package not in depends:
                fail(f"{soname} comes from {package}, which Depends does not name")
        print(f"{debs[0]}: {os.path.getsize(deb)} bytes, "
              f"Installed-Size {fields['Installed-Size']} KiB")
        print(f"Depends: {fields['Depends']}")
    print("PASS")


def main():
    if len(sys.argv) != 8 or sys.argv[1] not in ("install", "package"):
        sys.exit(__doc__)
    mode, source, build, app_id, version, cmake, cpack = sys.argv[1:8]
    for tool in ("desktop-file-validate", "appstreamcli", "dpkg-deb", "readelf"):
        if not shutil.which(tool):
            fail(f"{tool} is not installed")
    if mode == "install":
        test_install(source, build, app_id, version, cmake)
    else:
        test_package(source, build, app_id, version, cmake, cpack)


if __name__ == "__main__":
    main()
