#!/usr/bin/env bash
# Every option and subcommand that `morv --help` lists is documented in the manual page and
# offered by the bash completion, in the right place: the game's options for `morv`, a
# subcommand's own options after that subcommand. The help, the manual page's synopsis and
# options and the completion are all made from the option tables, so this follows the
# whole way from the tables to what the user reads and what bash offers; what is still
# written by hand is checked against the help too: the manual's subcommands, environment
# variables and exit codes.
#   help_drift.sh MORV MANUAL_PAGE(roff) COMPLETION
set -uo pipefail
morv=$1 manual=$2 completion=$(realpath "$3")
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

help=$("$morv" --help) || fail "morv --help exits with $?"

# The help's own layout: "  -OPTION ..." under "Options:", "  NAME ..." under
# "Subcommands:" with its options as "    -OPTION ...".
declare -a game_options=() subcommands=()
declare -A subcommand_options=()
section="" subcommand=""
while IFS= read -r line; do
    case $line in
        Options:) section=options ;;
        Subcommands:) section=subcommands ;;
        [A-Za-z]*) section="" ;;
    esac
    # The option column ends at the first run of two blanks.
    if [[ $section == options && $line =~ ^\ \ -([^ ]| [^ ])* ]]; then
        for word in ${BASH_REMATCH[0]//,/ }; do
            [[ $word == -* ]] && game_options+=("$word")
        done
    elif [[ $section == subcommands && $line =~ ^\ \ ([a-z][a-z-]*)\  ]]; then
        subcommand=${BASH_REMATCH[1]}
        subcommands+=("$subcommand")
    elif [[ $section == subcommands && -n $subcommand && $line =~ ^\ \ \ \ -([^ ]| [^ ])* ]]; then
        for word in ${BASH_REMATCH[0]//,/ }; do
            [[ $word == -* ]] && subcommand_options[$subcommand]+=" $word"
        done
    fi
done <<<"$help"

[[ ${#game_options[@]} -ge 5 ]] || fail "found only ${#game_options[*]} options in the help"
[[ " ${subcommands[*]} " == *" step "* ]] || fail "the help lists no step subcommand"
[[ " ${subcommand_options[step]:-} " == *" --generations "* ]] ||
    fail "the help lists no --generations for step"

# Every option named anywhere in the help (usage lines and prose too) is one of the listed ones.
listed=" ${game_options[*]} ${subcommand_options[*]} "
for word in $(grep -oE '(^|[][ |(,])--?[a-z][a-z0-9-]*' <<<"$help" | sed 's/^[][ |(,]//'); do
    [[ $listed == *" $word "* ]] || fail "the help names $word but does not explain it"
done

# The manual page shows each option in bold in its section.
section_of() { # the roff text of section $1
    awk -v name="$1" '/^\.SH /{on = ($0 == ".SH " name)} on' "$manual"
}
options_section=$(section_of OPTIONS)
subcommands_section=$(section_of SUBCOMMANDS)
for option in "${game_options[@]}"; do
    grep -qF "\\fB$option\\fR" <<<"$options_section" || fail "the manual's OPTIONS lack $option"
done
for subcommand in "${subcommands[@]}"; do
    grep -qF "\\fB$subcommand\\fR" <<<"$subcommands_section" ||
        fail "the manual's SUBCOMMANDS lack $subcommand"
    for option in ${subcommand_options[$subcommand]:-}; do
        grep -qF "\\fB$option\\fR" <<<"$subcommands_section" ||
            fail "the manual's SUBCOMMANDS lack $option of $subcommand"
    done
done
# The environment variables and exit codes the help names, in their sections.
environment_section=$(section_of ENVIRONMENT)
for variable in $(sed -n '/^Environment:/,/^$/p' <<<"$help" | grep -oE '\bMORV_[A-Z_]+'); do
    grep -qF "\fB$variable\fR" <<<"$environment_section" ||
        fail "the manual's ENVIRONMENT lacks $variable"
done
exit_section=$(section_of "EXIT STATUS")
codes=$(sed -n '/^Exit codes:/,/^$/p' <<<"$help" | grep -oE '\b[0-9]+ [a-zA-Z]' | grep -oE '^[0-9]+')
[[ -n $codes ]] || fail "the help names no exit codes"
for code in $codes; do
    grep -qF "\fB$code\fR" <<<"$exit_section" || fail "the manual's EXIT STATUS lacks $code"
done
version=$("$morv" --version)
grep -qF "\"${version}\"" "$manual" || fail "the manual page is not the one of $version"

# What the completion offers, as bash asks it after each word of the command line.
complete_words() {
    bash --norc --noprofile -c '
        source "$1" || exit 1
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        _morv
        printf "%s\n" "${COMPREPLY[@]}"' complete "$completion" "$@"
}
offered=" $(complete_words morv '' | tr '\n' ' ') "
for word in "${game_options[@]}" "${subcommands[@]}"; do
    [[ $offered == *" $word "* ]] || fail "completing 'morv ' does not offer $word"
done
offered=$(complete_words morv --h | tr '\n' '|')
[[ $offered == "--headless|--help|" ]] || fail "completing 'morv --h' offers '$offered'"
for subcommand in "${subcommands[@]}"; do
    offered=" $(complete_words morv "$subcommand" - | tr '\n' ' ') "
    for option in ${subcommand_options[$subcommand]:-}; do
        [[ $offered == *" $option "* ]] ||
            fail "completing 'morv $subcommand -' does not offer $option"
    done
    for option in -h --help; do
        [[ $offered == *" $option "* ]] || fail "completing 'morv $subcommand -' does not offer $option"
    done
    for option in "${game_options[@]}"; do
        [[ " ${subcommand_options[$subcommand]:-} -h --help " == *" $option "* ]] && continue
        [[ $offered != *" $option "* ]] ||
            fail "completing 'morv $subcommand -' offers the game's $option"
    done
done

# Values: file names for the files, nothing but max for the speed.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/shot one.png" "$scratch/tune.wav" "$scratch/notes.txt"
offered=$(cd "$scratch" && complete_words morv --screenshot '' | sort | tr '\n' '|')
[[ $offered == "shot one.png|" ]] || fail "completing --screenshot offers '$offered'"
offered=$(cd "$scratch" && complete_words morv --audio '' | tr '\n' '|')
[[ $offered == "tune.wav|" ]] || fail "completing --audio offers '$offered'"
offered=$(complete_words morv --speed '' | tr '\n' '|')
[[ $offered == "max|" ]] || fail "completing --speed offers '$offered'"
offered=$(cd "$scratch" && complete_words morv step --generations 3 n | tr '\n' '|')
[[ $offered == "notes.txt|" ]] || fail "completing a picture file of step offers '$offered'"

if ((failures > 0)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "help, manual page and completion agree on ${#game_options[@]} options and" \
    "${#subcommands[@]} subcommand(s)"
