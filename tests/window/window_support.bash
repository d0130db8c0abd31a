# Shared by the window tests (sourced, not a test itself): a private X server,
# the program in its window, keys typed into it, screenshots of it, and the
# text screen read back from a screenshot through the console font.
set -euo pipefail

MORV=${1:?usage: $0 path/to/morv}
FONT=/usr/share/consolefonts/cp850-8x16.psf.gz
WORK=$(mktemp -d "${TMPDIR:-/tmp}/morv-window.XXXXXX")
# A picture the program keeps at a stop goes to the test's own folder, whatever starts it.
export XDG_STATE_HOME="$WORK/state"
SERVER_PID=
MORV_PID=
WINDOW=

finish() {
    local status=$?
    # Each process has a few seconds to end on SIGTERM; one that does not is
    # named and killed, so that a test ends with its reason instead of hanging.
    local pid
    for pid in $MORV_PID $SERVER_PID; do
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "process $pid ($(ps -o args= -p "$pid")) did not end on SIGTERM" >&2
            kill -KILL "$pid" 2>/dev/null || true
            status=1
        fi
    done
    wait 2>/dev/null || true
    if [ "$status" -eq 0 ]; then
        rm -rf "$WORK"
    else
        echo "screenshots and output kept in $WORK" >&2
    fi
    exit "$status"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# An X server of our own on a display number it picks itself; its screen is
# 1024 x 768 unless a size is given.
start_x_server() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    SERVER_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    # é gets a key of its own: xdotool would otherwise map it to a spare key for
    # a moment, which a busy machine can undo before the program reads the key.
    local spare
    spare=$(xmodmap -pke | awk 'NF == 3 && $2 > 8 { spare = $2 } END { print spare }')
    xmodmap -e "keycode $spare = eacute Eacute"
}

# Starts the program in a window (more arguments are passed on); its sound goes
# to $WORK/audio.raw as 32-bit float mono samples at 48 kHz, a picture it keeps
# at a stop to $WORK/state/morv.
start_morv() {
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" XDG_STATE_HOME="$WORK/state" \
        "$MORV" --window "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
    MORV_PID=$!
    WINDOW=$(timeout 20 xdotool search --sync --name '^MORV$' | head -n 1) ||
        fail "no window appeared: $(cat "$WORK/stderr")"
}

# Waits for the program to end; its exit code goes to EXIT_CODE.
wait_for_exit() {
    for _ in $(seq 200); do
        kill -0 "$MORV_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$MORV_PID" 2>/dev/null && fail "the program did not end"
    EXIT_CODE=0
    wait "$MORV_PID" || EXIT_CODE=$?
    MORV_PID=
}

# Keys for the window: text as typed, and key names (Return, Up, Insert...).
type_text() {
    xdotool type --window "$WINDOW" --delay 30 "$1"
}
press() {
    xdotool key --window "$WINDOW" --delay 30 "$@"
}

# A screenshot of the window as $WORK/NAME.png; it must be 640 x 480 unless
# another size is given.
screenshot() {
    import -window "$WINDOW" "$WORK/$1.png"
    local size
    size=$(identify -format '%wx%h' "$WORK/$1.png")
    [ "$size" = "${2:-640x480}" ] || fail "the window shows $size, not ${2:-640x480}"
}

# The window's size as WIDTHxHEIGHT.
window_size() {
    xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: //p'
}

# The colours in a screenshot, as "#RRGGBB #RRGGBB ...", sorted.
colours() {
    convert "$WORK/$1.png" -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ' | sed 's/ $//'
}

# The colour of one pixel of a screenshot as RRGGBB.
pixel() {
    convert "$WORK/$1.png" -format "%[hex:p{$2,$3}]" info:
}

# The text screen of a screenshot: 25 lines of what the cells show ('?' for a
# cell that is no character of the font), then "cursor ROW COLUMN" when a cell
# shows the cursor's two lines under its character.
screen_text() {
    awk -v fontfile=<(gzip -dc "$FONT" | od -An -v -tu1 -w1) '
        BEGIN {
            n = 0
            while ((getline b < fontfile) > 0) font[n++] = b + 0
            if (font[0] != 54 || font[1] != 4 || font[3] != 16) { print "not a PSF1 8x16 font"; exit 2 }
            # Printable ASCII first, so that a blank cell reads as a space.
            for (pass = 0; pass < 2; ++pass) {
                for (g = 0; g < 256; ++g) {
                    if ((pass == 0) != (g >= 32 && g < 127)) continue
                    key = ""; uncovered = ""
                    for (l = 0; l < 16; ++l) {
                        key = key "," font[4 + g * 16 + l]
                        if (l != 13 && l != 14) uncovered = uncovered "," font[4 + g * 16 + l]
                    }
                    if (!(key in glyph)) glyph[key] = g
                    if (!(uncovered in underCursor)) underCursor[uncovered] = g
                }
            }
            for (g = 32; g < 127; ++g) character[g] = sprintf("%c", g)
        }
        # One row of grey levels per line.
        { for (i = 1; i <= NF; ++i) lit[NR - 1, i - 1] = ($i > 85) }
        END {
            cursorRow = -1
            for (row = 0; row < 25; ++row) {
                line = ""
                for (column = 0; column < 80; ++column) {
                    key = ""; uncovered = ""; cursorLines = 0
                    for (l = 0; l < 16; ++l) {
                        # The first window row that shows text pixel row 16 row + l.
                        y = int(((16 * row + l) * 6 + 4) / 5)
                        byte = 0
                        for (x = 0; x < 8; ++x) byte = byte * 2 + lit[y, 8 * column + x]
                        key = key "," byte
                        if (l != 13 && l != 14) uncovered = uncovered "," byte
                        else if (byte == 255) ++cursorLines
                    }
                    if (key in glyph) g = glyph[key]
                    else if (cursorLines == 2 && (uncovered in underCursor)) {
                        g = underCursor[uncovered]; cursorRow = row; cursorColumn = column
                    } else g = -1
                    line = line ((g in character) ? character[g] : "?")
                }
                sub(/ +$/, "", line)
                print line
            }
            if (cursorRow >= 0) print "cursor " cursorRow " " cursorColumn
        }
    ' <(convert "$WORK/$1.png" -colorspace gray -depth 8 gray:- | od -An -v -tu1 -w640)
}

# Takes screenshots until the text screen shows a line matching the pattern
# (grep -E); the last one is $WORK/$1.png, its text $WORK/$1.txt.
wait_for_text() {
    local name=$1 pattern=$2
    for _ in $(seq 100); do
        screenshot "$name"
        screen_text "$name" >"$WORK/$name.txt"
        grep -Eq -- "$pattern" "$WORK/$name.txt" && return 0
        sleep 0.2
    done
    cat "$WORK/$name.txt" >&2
    fail "the screen never showed /$pattern/"
}

# Asks the window to close, as a window manager's close button does.
request_close() {
    cat >"$WORK/close.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL || argc != 2) return 1;
    Window window = (Window)strtoul(argv[1], NULL, 0);
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}
EOF
    cc -o "$WORK/close" "$WORK/close.c" -lX11 || fail "cannot build the close request"
    "$WORK/close" "$WINDOW"
}

# From the title screen to the question whether to load a picture, the
# insurrection rule kept (y, the default) or not (n).
play_to_load_question() {
    wait_for_text title 'HAVE A GOOD FUN!'
    press Return
    wait_for_text banner 'insurrection option\?\(y,n\)$'
    type_text "${1:-y}"
    press Return
    wait_for_text load 'load the picture from a file\?\(y,n\)$'
}

# On from the title screen, no picture loaded, to the first rule question.
play_to_rules() {
    play_to_load_question "$@"
    type_text n
    press Return
    wait_for_text rules 'existence interval of the life of the goods'
}

# At the question whether to load a picture: the one in that file, on to the
# question whether to change the options.
load_picture() {
    type_text y
    press Return
    type_text "$1"
    press Return
    wait_for_text options 'change the options\?\(y,n\)$'
}

# Each answer typed and entered in turn.
answer() {
    local line
    for line in "$@"; do
        type_text "$line"
        press Return
    done
}

# At the continue question (or before it shows): no, then the key the closing
# line waits for. Returns once the program has ended, its exit code in EXIT_CODE.
stop_at_continue() {
    wait_for_text continue 'Do you want to continue\?\(y,n\)$'
    type_text n
    press Return
    wait_for_text end '^Thank you for your collaboration\.$'
    press space 2>/dev/null || true
    wait_for_exit
}

# At the pause's save question: nothing saved, and on as stop_at_continue.
stop_at_pause() {
    type_text n
    press Return
    stop_at_continue
}

# The editor's keys of a game, in one burst, as xdotool names them (in
# EDITOR_KEYS): a block of four goods at (10..11, 10..11), one of four bads at
# (20..21, 10..11); a good put at (21, 5) and taken back with Backspace; a good
# at (22, 6) reached with PgDn; Home, End and PgUp bring the cursor back to
# (21, 5).
editor_keys() {
    EDITOR_KEYS=()
    for _ in $(seq 10); do EDITOR_KEYS+=(Down); done
    for _ in $(seq 10); do EDITOR_KEYS+=(Right); done
    EDITOR_KEYS+=(Insert Right Insert Down Insert Left Insert)
    for _ in $(seq 10); do EDITOR_KEYS+=(Right); done
    EDITOR_KEYS+=(Delete Right Delete Up Delete Left Delete)
    for _ in $(seq 5); do EDITOR_KEYS+=(Up); done
    EDITOR_KEYS+=(Right Insert Right BackSpace Next Insert Home End Prior)
}

# From the title screen to the editor: the insurrection rule kept, no picture
# loaded, both sides' rules existence 2..3, birth 3..3, military 8. Returns
# once the editor's yellow cursor shows at the top-left cell.
play_to_editor() {
    play_to_rules
    answer "2 3" "3 3" 8 "2 3" "3 3" 8
    for _ in $(seq 100); do
        screenshot editor
        [ "$(pixel editor 1 1)" = FFFF55 ] && return
        sleep 0.1
    done
    fail "the editor did not open"
}

# The pointer over field cell (x, y), by the test's own cell_point X Y (the
# window's pixel under that cell); a click of a button there; a drag with a
# button held from one cell to another.
move_to() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$WINDOW" $(cell_point "$1" "$2")
    sleep 0.05
}
click_cell() {
    move_to "$2" "$3"
    xdotool click "$1"
    sleep 0.05
}
drag() {
    local button=$1
    move_to "$2" "$3"
    xdotool mousedown "$button"
    sleep 0.05
    move_to "$4" "$5"
    xdotool mouseup "$button"
    sleep 0.05
}
