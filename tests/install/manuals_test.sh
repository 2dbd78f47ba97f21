#!/usr/bin/env bash
# The installed manual pages and bash completions. `man NAME` finds each
# program's page in the tree and renders it without a warning; every option
# the program's --help lists is in its page and among its completions; the
# completions answer as the table below says. The desktop program's --help
# needs a display (run_under_xvfb.sh).
#
#   manuals_test.sh PREFIX PROGRAM...
set -uo pipefail
prefix=$1
shift
programs=("$@")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export MANPATH=$prefix/share/man LC_ALL=C.UTF-8
completions=$prefix/share/bash-completion/completions

# What bash completes for the words given (the last one being completed),
# one a line, sorted, with the installed completion of the first word.
complete_words() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    registration=$(complete -p "$1") || exit 1
    function=${registration#*-F }
    function=${function%% *}
    COMPREPLY=()
    # (compopt complains outside a real completion, and changes nothing here)
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}" | sort
  ' _ "$completions/$1" "$@"
}

for program in "${programs[@]}"; do
  page=$(man -w "$program" 2>/dev/null)
  [ "$page" = "$prefix/share/man/man1/$program.1.gz" ] || { fail "man -w $program: '$page'"; continue; }
  warnings=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$program.1: $warnings"
  [ -f "$completions/$program" ] || { fail "no completion for $program"; continue; }

  # The options --help names: in the page, and among the completions of "--".
  help=$("$prefix/bin/$program" --help 2>&1)
  options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
  [ -n "$options" ] || fail "$program --help names no option: $help"
  source_text=$(zcat "$page" | sed 's/\\-/-/g')
  offered=$(complete_words "$program" --)
  for option in $options; do
    grep -qE -- "${option}([^a-z-]|$)" <<<"$source_text" || fail "$program.1 lacks $option"
    grep -qxF -- "$option" <<<"$offered" || fail "the completion of $program lacks $option"
  done
done

# Completion cases: the words typed (the last being completed), then what is
# offered, space-separated.
cases=(
  "vellumine-search --mo|--mode"
  "vellumine-search --json|--json --json-lines"
  "vellumine-search --mode |and or"
  "vellumine-search --part m|main"
  "vellumine-search --by |book category volume"
  "vellumine-search --order c|contents"
  "vellumine-search --within |"
  "vellumine-build --v|--variants --verify --version"
  "vellumine-build --books sh|shijing"
  "vellumine-build --books lunyu,m|lunyu,mengzi"
  "vellumine --d|--data"
)
for entry in "${cases[@]}"; do
  typed=${entry%%|*}
  expected=${entry#*|}
  read -r -a words <<<"$typed"
  [[ $typed == *" " ]] && words+=("")
  [[ " ${programs[*]} " == *" ${words[0]} "* ]] || continue
  got=$(complete_words "${words[@]}" | tr '\n' ' ')
  [ "${got% }" = "$expected" ] || fail "completing '$typed': '${got% }', not '$expected'"
done

[ "$failures" -eq 0 ] && echo "manual pages and completions passed"
exit $((failures > 0))
