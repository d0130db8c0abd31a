#!/usr/bin/env bash
# Presentation: the largest whole scale that fits the screen, sharp (every
# picture pixel a solid square), kept centred with black borders when the
# window is resized; Alt+Enter never reaches the program.
source "$(dirname "$0")/window_support.bash"

start_x_server 1600x1200
"$MORV" --headless --mute </dev/null 2>/dev/null | head -n 23 | sed 's/ *$//' >"$WORK/expected.txt" || true
start_morv --mute

# 1600 x 1200 holds the picture twice, not three times.
[ "$(window_size)" = 1280x960 ] || fail "the window opened at $(window_size), not 1280x960"

# Shrinks a part of a screenshot back to 640 x 480, one pixel of each square.
picture_at() {
    local name=$1 scale=$2 x=$3 y=$4
    convert "$WORK/$name.png" -crop "$((640 * scale))x$((480 * scale))+$x+$y" +repage \
        -sample "640x480!" "$WORK/$name-picture.png"
    convert "$WORK/$name-picture.png" -sample "$((640 * scale))x$((480 * scale))!" "$WORK/$name-again.png"
    local differing
    differing=$(convert "$WORK/$name.png" -crop "$((640 * scale))x$((480 * scale))+$x+$y" +repage png:- |
        compare -metric AE - "$WORK/$name-again.png" null: 2>&1 || true)
    [ "$differing" = 0 ] || fail "$name: $differing pixels are not part of a solid $scale x $scale square"
}

# Everything of a screenshot outside the picture is black.
borders_black() {
    local name=$1 scale=$2 x=$3 y=$4
    local outside
    outside=$(convert "$WORK/$name.png" -fill black \
        -draw "rectangle $x,$y $((x + 640 * scale - 1)),$((y + 480 * scale - 1))" \
        -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' | tr '\n' ' ')
    [ "$outside" = "#000000 " ] || fail "$name: the border is not black: $outside"
}

shows_title() {
    screen_text "$1-picture" >"$WORK/$1.txt"
    diff "$WORK/expected.txt" <(head -n 23 "$WORK/$1.txt") || fail "$1: the title is not shown"
}

for _ in $(seq 50); do
    screenshot doubled 1280x960
    picture_at doubled 2 0 0
    screen_text doubled-picture | grep -q 'HAVE A GOOD FUN!' && break
    sleep 0.2
done
shows_title doubled

# Larger: still twice, centred. (Moved to the corner first: a screenshot shows
# only what lies on the screen.)
xdotool windowmove "$WINDOW" 0 0
xdotool windowsize "$WINDOW" 1500 1100
sleep 1
screenshot wide 1500x1100
picture_at wide 2 110 70
borders_black wide 2 110 70
shows_title wide

# Smaller than twice: once, centred.
xdotool windowsize "$WINDOW" 900 600
sleep 1
screenshot small 900x600
picture_at small 1 130 60
borders_black small 1 130 60
shows_title small

# Alt+Enter twice: full screen and back (full screen itself needs a window
# manager, which this X server lacks). Neither Enter may reach the program,
# which would leave the title screen.
press alt+Return
sleep 1
kill -0 "$MORV_PID" || fail "the program ended"
press alt+Return
sleep 1
# Without a window manager SDL keeps its full-screen size after leaving it;
# a resize tells it the window's size again.
xdotool windowsize "$WINDOW" 700 500
sleep 1
screenshot back 700x500
picture_at back 1 30 10
borders_black back 1 30 10
shows_title back

# Smaller than the picture: all of it, scaled down and centred, never cut off.
# Scaled down, its pixels blend, so it is compared with the picture shrunk the
# same way: close to it (the top-left corner alone, as a cut-off window would
# show, is far from it).
close_to_shrunk() {
    local name=$1 geometry=$2
    convert "$WORK/doubled-picture.png" -resize "${geometry%%+*}!" "$WORK/$name-expected.png"
    local error
    error=$(convert "$WORK/$name.png" -crop "$geometry" +repage png:- |
        compare -metric RMSE - "$WORK/$name-expected.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
    awk -v e="$error" 'BEGIN { exit !(e < 0.1) }' || fail "$name: the picture is not the whole screen scaled down (error $error)"
}
xdotool windowsize "$WINDOW" 400 300
sleep 1
screenshot reduced 400x300
close_to_shrunk reduced 400x300+0+0
xdotool windowsize "$WINDOW" 500 300
sleep 1
screenshot reduced-wide 500x300
close_to_shrunk reduced-wide 400x300+50+0
outside=$(convert "$WORK/reduced-wide.png" -fill black -draw "rectangle 50,0 449,299" \
    -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' | tr '\n' ' ')
[ "$outside" = "#000000 " ] || fail "reduced-wide: the border is not black: $outside"
echo "scaled 2 at 1280x960 and 1500x1100, 1 at 900x600, down to 400x300 at 400x300 and 500x300; Alt+Enter kept from the program"
