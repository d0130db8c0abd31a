#!/usr/bin/env bash
# `make install` into a scratch DESTDIR with the default PREFIX: the files a user gets, and the
# installed program working from another folder with nothing from the source tree.
#   installed_tree.sh SOURCE_DIR BUILD_DIR MODULE_DIR (the modules', under the prefix)
set -uo pipefail
source_dir=$1 build_dir=$(realpath "$2") module_dir=$3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

make -s -C "$source_dir" install BUILD_DIR="$build_dir" DESTDIR="$root" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; echo "FAIL: make install"; exit 1; }

expected="usr/local/bin/morv
usr/local/$module_dir/morv-capture.so
usr/local/$module_dir/morv-sixel.so
usr/local/$module_dir/morv-window.so
usr/local/share/applications/morv.desktop
usr/local/share/bash-completion/completions/morv
usr/local/share/doc/morv/README.md
usr/local/share/doc/morv/changelog.gz
usr/local/share/doc/morv/copyright
usr/local/share/doc/morv/docs/player.md
usr/local/share/doc/morv/docs/rules.md
usr/local/share/doc/morv/docs/rules/battle.png
usr/local/share/doc/morv/docs/rules/blinkers.png
usr/local/share/doc/morv/docs/rules/edge-fold.png
usr/local/share/doc/morv/docs/rules/edge-reach.png
usr/local/share/doc/morv/docs/rules/fight-bonus.png
usr/local/share/doc/morv/docs/rules/fight-even.png
usr/local/share/doc/morv/docs/rules/lone.png
usr/local/share/doc/morv/docs/rules/military.png
usr/local/share/doc/morv/docs/rules/mobilisation.png
usr/local/share/doc/morv/docs/rules/no-insurrection.png
usr/local/share/doc/morv/docs/rules/rebel-supported.png
usr/local/share/doc/morv/docs/rules/rebel.png
usr/local/share/doc/morv/docs/rules/set-borders.gif
usr/local/share/doc/morv/docs/rules/set-classic.gif
usr/local/share/doc/morv/docs/rules/set-conquest.gif
usr/local/share/doc/morv/docs/rules/set-famine.gif
usr/local/share/doc/morv/docs/rules/set-front.gif
usr/local/share/doc/morv/docs/rules/set-war.gif
usr/local/share/doc/morv/docs/rules/small-fight.png
usr/local/share/doc/morv/docs/rules/torus.png
usr/local/share/doc/morv/docs/tools.md
usr/local/share/icons/hicolor/256x256/apps/morv.png
usr/local/share/icons/hicolor/48x48/apps/morv.png
usr/local/share/icons/hicolor/scalable/apps/morv.svg
usr/local/share/man/man6/morv.6.gz"
# The Python module, where the build has one: where Debian's Python looks under /usr/local.
python_dir=
if [[ -d $build_dir/python/morv ]]; then
    python_version=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
    suffix=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
    python_dir=usr/local/lib/python$python_version/dist-packages
    expected=$(LC_ALL=C sort <<<"$expected
$python_dir/morv/__init__.py
$python_dir/morv/_morv$suffix")
fi
installed=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[[ $installed == "$expected" ]] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed"))"
[[ -x $root/usr/local/bin/morv ]] || fail "the program is not executable"

# The installed files as their tools see them.
desktop-file-validate "$root/usr/local/share/applications/morv.desktop" ||
    fail "desktop-file-validate"
grep -qx 'Exec=morv --window' "$root/usr/local/share/applications/morv.desktop" ||
    fail "the desktop entry does not open the window"
warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/local/share/man/man6/morv.6.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man warns: $warnings"
MANWIDTH=80 man -l "$root/usr/local/share/man/man6/morv.6.gz" 2>/dev/null | grep -q 'morv step' ||
    fail "the manual page does not render"
for size in 48 256; do
    file "$root/usr/local/share/icons/hicolor/${size}x${size}/apps/morv.png" |
        grep -q "PNG image data, $size x $size" || fail "the $size pixel icon"
done

# The program from a folder far from the source tree, with a clean environment.
work=$scratch/work
mkdir -p "$work"
cd "$work" || exit 1
run() { env -i PATH="$root/usr/local/bin:/usr/bin:/bin" HOME="$work" "$@"; }
version=$(run morv --version)
[[ $version == morv\ [0-9]* ]] || fail "morv --version says '$version'"

# A row of three goods at x 10..12, y 10 turns into a column at x 11, y 9..11.
picture() {
    local cells
    cells=$(printf '%*s' 10201 '' | tr ' ' 0)
    for offset in "$@"; do
        cells=${cells:0:offset}1${cells:offset+1}
    done
    printf '%s%s' "$cells" 2333923339
}
picture 1020 1121 1222 >row.mor
picture 1120 1121 1122 >expected.mor
run morv step --generations 1 row.mor column.mor || fail "morv step exits with $?"
cmp -s column.mor expected.mor || fail "morv step did not turn the row"
run morv step --generations 1 row.mor >/dev/null 2>step.err
[[ $? == 64 && $(head -1 step.err) == "morv step: the file OUT is missing" ]] ||
    fail "morv step with one file: $(cat step.err)"

# A short game: the rules typed, three goods drawn, five generations, the picture saved.
keys=$'\ry\rn\r2 3\r3 3\r4\r2 3\r3 3\r4\r\033[2~\033[C\033[2~\033[C\033[2~qy\rsaved.mor\rn\r'
printf '%s' "$keys" | run morv --headless --pause-after 5 --screenshot shot.png >game.out 2>game.err
status=$?
[[ $status == 0 ]] || fail "the headless game exits with $status: $(tail -3 game.out) $(cat game.err)"
tail -1 game.out | grep -q 'Thank you for your collaboration.' || fail "the game did not end in order"
[[ $(stat -c %s saved.mor 2>/dev/null) == 10211 ]] || fail "the game saved no picture"
file shot.png | grep -q 'PNG image data, 640 x 480' || fail "no screenshot of the game"

# The installed module from the same folder, by Debian's Python with the scratch root on its path.
if [[ -n $python_dir ]]; then
    counts=$(run env PYTHONPATH="$root/$python_dir" /usr/bin/python3 -c '
import morv
w = morv.load("row.mor")
w.step(1)
w.save("column-from-python.mor")
print(morv.__file__, w.counts()["goods"])')
    [[ $counts == "$root/$python_dir/morv/__init__.py 3" ]] || fail "the installed module: $counts"
    cmp -s column-from-python.mor expected.mor || fail "the installed module did not turn the row"
fi

if ((failures > 0)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "installed $(wc -l <<<"$installed") files; $version runs from $work"
