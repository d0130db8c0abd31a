#!/usr/bin/env bash
# The title tune through the sound card: its first notes at their pitches and
# lengths. Closing the window then ends the program as Ctrl-Break does (255).
source "$(dirname "$0")/window_support.bash"

start_x_server
start_morv
wait_for_text title 'HAVE A GOOD FUN!'
sleep 3.5
request_close
wait_for_exit
[ "$EXIT_CODE" = 255 ] || fail "closing the window ended with $EXIT_CODE, not 255"

# The notes as the sound card got them: the tone between rising zero crossings,
# runs of the same pitch joined into notes ("Hz ms" per line). Runs shorter than
# 30 ms are the crossings where one note turned into the next.
od -An -v -tf4 -w4 "$WORK/audio.raw" | awk '
    function close_note() {
        if (start >= 0 && last - start >= 0.030 * 48000)
            printf "%.1f %.0f\n", periods / (last - start) * 48000, (last - start) / 48
    }
    BEGIN { start = -1; previous = 0 }
    {
        sample = $1 + 0
        if (previous < 0 && sample >= 0) {
            crossing = NR - 1 - sample / (sample - previous)   # where it crossed zero
            if (lastCrossing > 0) {
                hz = 48000 / (crossing - lastCrossing)
                if (start < 0 || hz < noteHz * 0.97 || hz > noteHz * 1.03) {
                    close_note()
                    start = lastCrossing; periods = 0; noteHz = hz
                }
                ++periods; last = crossing
            }
            lastCrossing = crossing
        }
        previous = sample
    }
    END { close_note() }' >"$WORK/notes.txt"

# The tune begins: pitch in Hz, length in ms.
expected="349 200
440 200
349 200
523 200
349 200
698 200
659 100
587 100
523 100
466 100
440 100
466 100
523 100
440 100
349 200"
paste -d ' ' <(echo "$expected") <(head -n 15 "$WORK/notes.txt") | awk '
    NF != 4 { print "missing note " NR; bad = 1; next }
    # The pitch within 1%, the length within 15% (the disk driver paces its
    # writes by the millisecond, so its file runs a few percent slow).
    ($3 - $1) / $1 > 0.01 || ($1 - $3) / $1 > 0.01 ||
    ($4 - $2) / $2 > 0.15 || ($2 - $4) / $2 > 0.15 {
        printf "note %d: %s Hz %s ms heard as %s Hz %s ms\n", NR, $1, $2, $3, $4; bad = 1
    }
    END { exit bad }' || { cat "$WORK/notes.txt" >&2; fail "the tune does not begin as written"; }
cat "$WORK/notes.txt" | head -n 15 | tr "\n" ";"; echo
echo "tune heard; closing the window ended with 255"
