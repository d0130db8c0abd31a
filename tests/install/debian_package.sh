#!/usr/bin/env bash
# The Debian package from CPack: its name, its files, its computed dependencies, and what
# lintian still says about it; dpkg installs and removes it in a scratch root.
#   debian_package.sh BUILD_DIR VERSION MODULE_DIR (the modules', under the prefix)
set -uo pipefail
build_dir=$(realpath "$1") version=$2 module_dir=$3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build_dir" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
architecture=$(dpkg --print-architecture)
deb=$scratch/out/morv_${version}_${architecture}.deb
[[ -f $deb ]] || { ls "$scratch/out"; echo "FAIL: no $(basename "$deb")"; exit 1; }

expected="./usr/bin/morv
./usr/$module_dir/morv-capture.so
./usr/$module_dir/morv-sixel.so
./usr/$module_dir/morv-window.so
./usr/share/applications/morv.desktop
./usr/share/bash-completion/completions/morv
./usr/share/doc/morv/README.md
./usr/share/doc/morv/changelog.gz
./usr/share/doc/morv/copyright
./usr/share/doc/morv/docs/player.md
./usr/share/doc/morv/docs/rules.md
./usr/share/doc/morv/docs/rules/battle.png
./usr/share/doc/morv/docs/rules/blinkers.png
./usr/share/doc/morv/docs/rules/edge-fold.png
./usr/share/doc/morv/docs/rules/edge-reach.png
./usr/share/doc/morv/docs/rules/fight-bonus.png
./usr/share/doc/morv/docs/rules/fight-even.png
./usr/share/doc/morv/docs/rules/lone.png
./usr/share/doc/morv/docs/rules/military.png
./usr/share/doc/morv/docs/rules/mobilisation.png
./usr/share/doc/morv/docs/rules/no-insurrection.png
./usr/share/doc/morv/docs/rules/rebel-supported.png
./usr/share/doc/morv/docs/rules/rebel.png
./usr/share/doc/morv/docs/rules/set-borders.gif
./usr/share/doc/morv/docs/rules/set-classic.gif
./usr/share/doc/morv/docs/rules/set-conquest.gif
./usr/share/doc/morv/docs/rules/set-famine.gif
./usr/share/doc/morv/docs/rules/set-front.gif
./usr/share/doc/morv/docs/rules/set-war.gif
./usr/share/doc/morv/docs/rules/small-fight.png
./usr/share/doc/morv/docs/rules/torus.png
./usr/share/doc/morv/docs/tools.md
./usr/share/icons/hicolor/256x256/apps/morv.png
./usr/share/icons/hicolor/48x48/apps/morv.png
./usr/share/icons/hicolor/scalable/apps/morv.svg
./usr/share/lintian/overrides/morv
./usr/share/man/man6/morv.6.gz"
dpkg-deb -x "$deb" "$scratch/tree" || fail "dpkg-deb -x"
files=$(cd "$scratch/tree" && find . -type f -o -type l | LC_ALL=C sort)
[[ $files == "$expected" ]] || fail "the package's files differ:
$(diff <(echo "$expected") <(echo "$files"))"
# Every folder root's and world-readable, as dpkg expects.
odd=$(dpkg-deb -c "$deb" | awk '$1 != "drwxr-xr-x" && $1 !~ /^-rw[x-]r-[x-]r-[x-]$/ || $2 != "root/root"')
[[ -z $odd ]] || fail "entries with odd owners or modes:
$odd"
for binary in usr/bin/morv "usr/$module_dir/morv-capture.so" "usr/$module_dir/morv-sixel.so" \
    "usr/$module_dir/morv-window.so"; do
    file "$scratch/tree/$binary" | grep -q ', stripped' || fail "$binary is not stripped"
done
"$scratch/tree/usr/bin/morv" --version | grep -qx "morv $version" || fail "the packaged program"
zcat "$scratch/tree/usr/share/doc/morv/changelog.gz" | head -1 | grep -q "^morv ($version) " ||
    fail "the changelog's first entry is not version $version"

depends=$(dpkg-deb -f "$deb" Depends)
for package in console-data libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 zlib1g libgif7 libwebp7 \
    libcairo2 libsixel1; do
    [[ ", $depends," == *", $package "[\(]* || ", $depends," == *", $package,"* ]] ||
        fail "Depends lacks $package: $depends"
done
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "the section is not games"
[[ $(dpkg-deb -f "$deb" Recommends) == fonts-dejavu-core ]] || fail "the chart's font is not recommended"

# dpkg installs the package into a scratch root with a dpkg database of its own (the libraries
# it depends on come from this machine), and removing it leaves no file behind.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$scratch/elsewhere"
touch "$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --log=/dev/null --force-not-root --force-depends "$@"; }
dpkg_root -i "$deb" >"$scratch/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$scratch/dpkg.log")"
owned=$(dpkg_root -L morv | while read -r path; do [[ -d $root$path ]] || echo ".$path"; done |
    LC_ALL=C sort)
[[ $owned == "$expected" ]] || fail "dpkg -L differs from the package's files:
$(diff <(echo "$expected") <(echo "$owned"))"
(cd "$scratch/elsewhere" && "$root/usr/bin/morv" --version) | grep -qx "morv $version" ||
    fail "the program dpkg installed"
dpkg_root -r morv >>"$scratch/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$scratch/dpkg.log")"
left=$(cd "$root" && find . -path ./var -prune -o ! -name . -print)
[[ -z $left ]] || fail "dpkg -r left behind:
$left"

# Lintian's findings down to the informational ones are shown; errors and warnings fail the test.
if command -v lintian >/dev/null; then
    lintian --display-info --pedantic --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1
    cat "$scratch/lintian.txt"
    grep -qE '^[EW]: ' "$scratch/lintian.txt" && fail "lintian reports errors or warnings"
fi

# The Python module's package, where the build has the module: its files, its dependencies,
# the module dpkg installed imported by Debian's Python, and lintian.
summary="$(basename "$deb"): $(wc -l <<<"$files") files; Depends: $depends"
if [[ -d $build_dir/python/morv ]]; then
    python_deb=$scratch/out/python3-morv_${version}_${architecture}.deb
    suffix=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
    python_expected="./usr/lib/python3/dist-packages/morv/__init__.py
./usr/lib/python3/dist-packages/morv/_morv$suffix
./usr/share/doc/python3-morv/changelog.gz
./usr/share/doc/python3-morv/copyright"
    if [[ ! -f $python_deb ]]; then
        fail "no $(basename "$python_deb"): $(ls "$scratch/out")"
    else
        python_files=$(dpkg-deb -c "$python_deb" | awk '$6 !~ /\/$/ {print $6}' | LC_ALL=C sort)
        [[ $python_files == "$python_expected" ]] || fail "python3-morv's files differ:
$(diff <(echo "$python_expected") <(echo "$python_files"))"
        python_depends=$(dpkg-deb -f "$python_deb" Depends)
        for package in python3 python3-numpy libc6 libstdc++6 libxxhash0; do
            [[ ", $python_depends," == *", $package "[\(]* || ", $python_depends," == *", $package,"* ]] ||
                fail "python3-morv's Depends lacks $package: $python_depends"
        done
        [[ $(dpkg-deb -f "$python_deb" Section) == python ]] || fail "python3-morv's section"
        dpkg_root -i "$python_deb" >"$scratch/dpkg.log" 2>&1 || fail "dpkg -i python3-morv: $(cat "$scratch/dpkg.log")"
        imported=$(cd "$scratch/elsewhere" && PYTHONPATH="$root/usr/lib/python3/dist-packages" \
            /usr/bin/python3 -c 'import morv; w = morv.random_world(0.3, seed=1); w.step(5); print(morv.__file__)')
        [[ $imported == "$root/usr/lib/python3/dist-packages/morv/__init__.py" ]] ||
            fail "the module dpkg installed: $imported"
        dpkg_root -r python3-morv >>"$scratch/dpkg.log" 2>&1 || fail "dpkg -r python3-morv"
        if command -v lintian >/dev/null; then
            lintian --display-info --pedantic --tag-display-limit 0 "$python_deb" >"$scratch/lintian.txt" 2>&1
            cat "$scratch/lintian.txt"
            grep -qE '^[EW]: ' "$scratch/lintian.txt" && fail "lintian reports errors or warnings on python3-morv"
        fi
        summary+="; $(basename "$python_deb"): Depends: $python_depends"
    fi
fi

if ((failures > 0)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "$summary"
