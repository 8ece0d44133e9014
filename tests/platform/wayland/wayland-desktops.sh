#!/usr/bin/env bash
# Runs the program's Wayland pieces in headless GNOME Shell and KWin sessions, one after the
# other, each private to WORK and run as nobody: the Screenshot portal grabber on GNOME (its
# permission granted beforehand through the permission store, as a user's one "Allow" would),
# KWin's fake input and the ScreenShot2 grabber with its portal fallback on KWin. Prints one
# PASS/FAIL line per check; exits 77 (skipped) without root or without the desktops' packages.
# Usage: tests/platform/wayland/wayland-desktops.sh BUILD [WORK]
set -uo pipefail
if [ "$(id -u)" != 0 ] || ! command -v gnome-shell > /dev/null || [ ! -x /usr/bin/kwin_wayland ]; then
    echo "needs root, gnome-shell and kwin_wayland"
    exit 77
fi
BUILD=$(cd "$1" && pwd)
# Under /tmp: the sessions' account must reach it, which a private TMPDIR may not allow.
WORK=${2:-$(mktemp -d /tmp/tavrio-desktops-XXXXXX)}
mkdir -p "$WORK"; chmod 755 "$WORK"
pass=0; fail=0
check() { if [ "$2" = 0 ]; then echo "PASS $1"; pass=$((pass + 1)); else echo "FAIL $1 ($3)"; fail=$((fail + 1)); fi; }
pids=()
cleanup() { for p in "${pids[@]}"; do kill -- -"$p" 2>/dev/null || kill "$p" 2>/dev/null; done; }
trap 'cleanup; [ -n "${2:-}" ] || rm -rf "$WORK"' EXIT

# The session's account runs copies, so the build folder may stay private.
mkdir -p "$WORK/bin"
cp "$BUILD/tests/tavrio-test-grab" "$BUILD/tests/tavrio-test-vinput" "$WORK/bin/"
chmod -R a+rX "$WORK/bin"
# A compositor starting beside a loaded test suite can take many times its quiet start-up; the
# wait ends early once the session has died (its pid is the last one started).
wait_for() {
    for _ in $(seq 1 900); do
        eval "$1" && return 0
        kill -0 "${pids[-1]}" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
failed_start() { check "$1" 1 "see $2; its end:"; tail -15 "$2" | awk '{ print "    " $0 }'; }

# ---- GNOME Shell: needs logind, here a mock on a private system bus ----
G=$WORK/gnome; mkdir -p "$G/rt" "$G/home"; chmod 700 "$G/rt"; chown 65534:65534 "$G" "$G/rt" "$G/home"
cat > "$G/inner.sh" <<EOI
#!/bin/sh
dbus-daemon --config-file=/usr/share/dbus-1/session.conf --address=unix:path=$G/rt/system_bus --nofork > $G/sysbus.log 2>&1 &
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$G/rt/system_bus
for _ in \$(seq 1 600); do [ -S $G/rt/system_bus ] && break; sleep 0.1; done
python3 -m dbusmock --system --template logind > $G/logind.log 2>&1 &
gdbus wait --system --timeout 60 org.freedesktop.login1
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY=gnome-test-0
dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE DBUS_SYSTEM_BUS_ADDRESS
echo "\$DBUS_SESSION_BUS_ADDRESS" > $G/bus
exec gnome-shell --headless --wayland --wayland-display=gnome-test-0 --virtual-monitor 1920x1080 > $G/compositor.log 2>&1
EOI
chmod 755 "$G/inner.sh"
start_gnome() {
    rm -f "$G/compositor.log" "$G/rt/system_bus" "$G"/rt/.mutter-Xwaylandauth.*
    t0=$(date +%s.%N)
    setsid env -i PATH=/usr/bin:/bin HOME="$G/home" XDG_RUNTIME_DIR="$G/rt" \
        setpriv --reuid=65534 --regid=65534 --clear-groups dbus-run-session -- "$G/inner.sh" \
        > "$G/outer.log" 2>&1 < /dev/null &
    pids+=($!)
    wait_for 'grep -q "GNOME Shell started" "$G/compositor.log" 2>/dev/null'
}
# Now and then GNOME Shell stops short of its start in this mocked session, even on an idle
# machine: such a start is told, ended and made once more.
if ! start_gnome; then
    echo "gnome-shell did not start; once more. The end of its log:"
    tail -15 "$G/compositor.log" | awk '{ print "    " $0 }'
    cleanup; pids=()
    start_gnome
fi
if grep -q "GNOME Shell started" "$G/compositor.log" 2>/dev/null; then
    echo "gnome-shell up in $(awk "BEGIN { print $(date +%s.%N) - $t0 }") s"
    XDISP=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$G/compositor.log" | head -1)
    in_gnome() { env -i PATH=/usr/bin:/bin HOME="$G/home" XDG_RUNTIME_DIR="$G/rt" \
        WAYLAND_DISPLAY=gnome-test-0 DISPLAY="$XDISP" XAUTHORITY="$(ls "$G"/rt/.mutter-Xwaylandauth.* | head -1)" \
        XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME DBUS_SESSION_BUS_ADDRESS="$(cat "$G/bus")" \
        QT_QPA_PLATFORM=xcb setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    # Tests only: what the user's one "Allow" would store.
    in_gnome gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
        --object-path /org/freedesktop/impl/portal/PermissionStore \
        --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
        screenshot true screenshot "" "['yes']" > /dev/null
    out=$(in_gnome "$WORK/bin/tavrio-test-grab" portal 5 "$G/home/shot.png" 2>&1); rc=$?
    echo "  $out"
    check "GNOME: the Screenshot portal gives the picture" $rc "$out"
    left=$(find "$G/home" -name 'Screenshot*.png' | wc -l)
    check "GNOME: the portal's files are deleted" "$([ "$left" = 0 ] && echo 0 || echo 1)" "$left left"
else
    failed_start "GNOME: gnome-shell starts" "$G/compositor.log"
fi
cleanup; pids=()

# ---- KWin: run from a copy without its file capability; fake input needs a desktop file ----
K=$WORK/kwin; mkdir -p "$K/rt" "$K/home/.local/share/applications" "$K/bin"; chmod 700 "$K/rt"
cp /usr/bin/kwin_wayland "$K/bin/kwin_wayland"; chmod -R a+rX "$K/bin"
cat > "$K/home/.local/share/applications/tavrio-test-vinput.desktop" <<EOI
[Desktop Entry]
Type=Application
Name=Tavrio test input
Exec=$WORK/bin/tavrio-test-vinput
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
EOI
rm -f "$K/home/display"
chown 65534:65534 "$K"; chown -R 65534:65534 "$K/rt" "$K/home"
cat > "$K/child.sh" <<EOI
#!/bin/sh
echo "\$DISPLAY" > $K/home/display
echo "\$DBUS_SESSION_BUS_ADDRESS" > $K/bus
exec sleep infinity
EOI
cat > "$K/inner.sh" <<EOI
#!/bin/sh
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KWIN_COMPOSE=Q
kbuildsycoca5 > $K/sycoca.log 2>&1
exec $K/bin/kwin_wayland --virtual --no-lockscreen --xwayland --socket kwin-test-0 \
    --width 1920 --height 1080 --exit-with-session $K/child.sh > $K/compositor.log 2>&1
EOI
chmod 755 "$K/inner.sh" "$K/child.sh"
t0=$(date +%s.%N)
setsid env -i PATH=/usr/bin:/bin HOME="$K/home" XDG_RUNTIME_DIR="$K/rt" \
    setpriv --reuid=65534 --regid=65534 --clear-groups dbus-run-session -- "$K/inner.sh" \
    > "$K/outer.log" 2>&1 < /dev/null &
pids+=($!)
if wait_for '[ -s "$K/home/display" ]'; then
    echo "kwin_wayland up in $(awk "BEGIN { print $(date +%s.%N) - $t0 }") s"
    in_kwin() { env -i PATH=/usr/bin:/bin HOME="$K/home" XDG_RUNTIME_DIR="$K/rt" \
        WAYLAND_DISPLAY=kwin-test-0 DISPLAY="$(cat "$K/home/display")" XDG_SESSION_TYPE=wayland \
        XDG_CURRENT_DESKTOP=KDE DBUS_SESSION_BUS_ADDRESS="$(cat "$K/bus")" QT_QPA_PLATFORM=xcb \
        setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    out=$(echo sync | in_kwin "$WORK/bin/tavrio-test-vinput" 2>&1)
    check "KWin: fake input is offered to the binary its desktop file names" \
        "$(echo "$out" | grep -q '^ready kde' && echo 0 || echo 1)" "$out"
    out=$(in_kwin timeout 20 "$WORK/bin/tavrio-test-grab" kwin 3 "$K/home/shot.png" 2>&1); rc=$?
    echo "  $out"
    # Without OpenGL KWin has no screenshot effect, and its portal back end none either: the
    # check is that the request ends, with or without a picture.
    check "KWin: a ScreenShot2 request ends within its bound" "$([ $rc -ne 124 ] && echo 0 || echo 1)" "$out"
else
    failed_start "KWin: kwin_wayland starts" "$K/compositor.log"
fi
cleanup; pids=()
echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
