#!/usr/bin/env bash
# Runs one test as on a machine where nobody is logged in, whatever the shell it was started
# from: no display, no session bus, no desktop or Qt settings, and a home, runtime folder and
# temporary folder of its own, removed when it ends. So a test behaves as in CI, never meets a
# running copy of the program or another test, and never touches the user's files.
set -euo pipefail
base=$(mktemp -d "${TMPDIR:-/tmp}/tavrio-test.XXXXXX")
trap 'rm -rf "$base"' EXIT
mkdir -m 0700 "$base/home" "$base/run"
# The temporary folder is like /tmp: other accounts may pass through to what a test shares.
chmod 0711 "$base"
mkdir -m 1777 "$base/tmp"

while IFS= read -r name; do
    case "$name" in
    QT_* | QML_* | QML2_* | XDG_* | DISPLAY | WAYLAND_* | XAUTHORITY | SESSION_MANAGER | \
        DESKTOP_SESSION | DBUS_SESSION_BUS_ADDRESS | KDE_* | GNOME_* | GDK_* | GTK_* | \
        XMODIFIERS | LANGUAGE | LC_*)
        unset "$name"
        ;;
    esac
done < <(compgen -e)

export HOME="$base/home" XDG_RUNTIME_DIR="$base/run" TMPDIR="$base/tmp"
# No session bus, at the address a login session would give it. Left unset, libdbus would start
# a bus on demand for each X display (where dbus-x11 is installed) and leave it running; a call
# to it can block for its 25 s timeout.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
# Widget and page tests draw offscreen; tests that need X start their own server.
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software LC_ALL=C.UTF-8

# The test runs in a process group of its own, so that what it leaves running when it crashes
# (its X server, the program under test) ends with it.
set -m
"$@" &
test_pid=$!
trap 'kill -TERM -- "-$test_pid" 2>/dev/null || true' INT TERM HUP
status=0
while kill -0 "$test_pid" 2>/dev/null; do
    wait "$test_pid" || status=$?
done
kill -KILL -- "-$test_pid" 2>/dev/null || true
exit "$status"
