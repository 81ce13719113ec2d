#!/usr/bin/env bash
# Usage: completion_check.sh COMPLETION-SCRIPT PROGRAM
# Drives the bash completion of quillmere-cli as bash would, one command line at a time, in a
# scratch folder of image files and folders; then checks that it offers every option that the
# program's --help and each command's --help list.
set -euo pipefail
script=$(realpath "$1") program=$(realpath "$2")
fail() { echo "completion check: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
touch dm.smc dm.sfc notes.txt
mkdir out old

# The completions of a command line, sorted, one line; the cursor stands at its end. bash splits
# "--game=j" into "--game", "=" and "j", and a line that ends in a space has an empty last word.
complete_line() {
  bash -c '
    source "$1"
    read -ra COMP_WORDS <<<"${2//=/ = }"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _quillmere_cli
    printf "%s\n" "${COMPREPLY[@]}"' _ "$script" "$1" | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

# Command line | the completions, sorted.
cases='
quillmere-cli |dm.sfc dm.smc extract info notes.txt old out pack
quillmere-cli e|extract
quillmere-cli extract --fo|--format
quillmere-cli extract --format |bmp both png
quillmere-cli extract --format=p|png
quillmere-cli extract --game |auto jp us
quillmere-cli extract --game=|auto jp us
quillmere-cli extract --transparent 1|1 10 11 12 13 14 15
quillmere-cli extract --copier-header |auto no yes
quillmere-cli extract dm|dm.sfc dm.smc
quillmere-cli extract dm.smc |old out
quillmere-cli extract --game jp --format png dm.smc o|old out
quillmere-cli extract dm.smc out |
quillmere-cli info --copier-header=|auto no yes
quillmere-cli info dm.sfc |
quillmere-cli pack --game u|us
quillmere-cli pack -o |dm.sfc dm.smc notes.txt old out
quillmere-cli pack --patch n|notes.txt
quillmere-cli pack -o new.smc dm.smc |old out
quillmere-cli --game us d|dm.sfc dm.smc
quillmere-cli dm.smc |old out
quillmere-cli dm.smc e|
'
while IFS='|' read -r line expected; do
  [ -n "$line" ] || continue
  got=$(complete_line "$line")
  [ "$got" = "$expected" ] || fail "'$line' completes to '$got', not '$expected'"
done <<<"$cases"

# Every option --help lists, for the form without a command and for each command.
options() { grep -oE -- '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed 's/^[ ,]//' | sort -u; }
help=$("$program" --help)
commands=$(sed -n '/^Subcommands:$/,/^$/{s/^  \([a-z][a-z-]*\) .*/\1/p}' <<<"$help")
for command in "" $commands; do
  offered=" $(complete_line "quillmere-cli ${command:+$command }-") "
  for option in $(options < <("$program" $command --help)); do
    [[ $offered == *" $option "* ]] || fail "quillmere-cli ${command:+$command }-<Tab> does not offer $option"
  done
done
echo "completion check: $(grep -c '|' <<<"$cases") command lines, and every option of --help for:" \
  "the program" $commands
