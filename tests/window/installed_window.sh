#!/usr/bin/env bash
# The installed program opens its window from any prefix: it finds its window module from its
# own folder and its fonts as usual, with nothing from the build or source tree.
source "$(dirname "$0")/window_support.bash"

build=$(dirname "$(realpath "$MORV")")
DESTDIR="$WORK/root" cmake --install "$build" --prefix /opt/morv >"$WORK/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$WORK/install.log")"
MORV=$WORK/root/opt/morv/bin/morv
module=$(find "$WORK/root/opt/morv/lib" -name morv-window.so)
[ -n "$module" ] || fail "no window module under the prefix"
[ ! -e "$(dirname "$MORV")/morv-window.so" ] || fail "the module is beside the installed program"

start_x_server
mkdir "$WORK/elsewhere"
cd "$WORK/elsewhere"
start_morv --mute
wait_for_text title 'HAVE A GOOD FUN!'
[ ! -s "$WORK/stderr" ] || fail "the installed program complains: $(cat "$WORK/stderr")"
request_close
wait_for_exit
[ "$EXIT_CODE" = 255 ] || fail "closing the window ended the program with $EXIT_CODE, not 255"
echo "the installed program under /opt/morv opened its window"
