#!/usr/bin/env bash
# Under a window manager the first window leaves room for the frame around it:
# on a 1281 x 1000 desktop the picture twice (1280 x 960) would fit alone, but
# not with openbox's borders, so the window opens once scaled, and the whole
# frame lies on the desktop.
source "$(dirname "$0")/window_support.bash"

start_x_server 1281x1000
# It ends with the X server.
HOME=$WORK openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start: $(cat "$WORK/openbox.log")"

start_morv --mute
extents=
for _ in $(seq 50); do
    extents=$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    [ -n "$extents" ] && [ "$(window_size)" = 640x480 ] && break
    sleep 0.1
done
[ -n "$extents" ] || fail "the window manager tells no frame"
[ "$(window_size)" = 640x480 ] || fail "the window opened at $(window_size) with a frame of $extents, not 640x480"
IFS=, read -r left right top bottom <<<"$extents"
x=$(xwininfo -id "$WINDOW" | sed -n 's/.*Absolute upper-left X: *//p')
y=$(xwininfo -id "$WINDOW" | sed -n 's/.*Absolute upper-left Y: *//p')
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
    [ $((x + 640 + right)) -le 1281 ] && [ $((y + 480 + bottom)) -le 1000 ] ||
    fail "the frame ($extents) around the window at $x,$y runs off the desktop"
wait_for_text title 'HAVE A GOOD FUN!'
echo "opened at 640x480 at $x,$y inside a frame of $extents (left, right, top, bottom)"
