#!/usr/bin/env bash
# Usage: manual_check.sh PROGRAM PAGE.1
# Every option PROGRAM's --help lists, and every command with each option its --help lists, is in
# the manual page as man shows it.
set -euo pipefail
program=$1 page=$2
fail() { echo "manual check: $*" >&2; exit 1; }
text=$(LC_ALL=C MANWIDTH=1000 man -l "$page" | col -b)
[ -n "$text" ] || fail "man shows nothing of $page"

# The options a help text lists: "-h", "--game", ... wherever a word begins with a dash.
options() { grep -oE -- '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed 's/^[ ,]//' | sort -u; }
has() { grep -qE -- "(^|[^A-Za-z-])$1([^A-Za-z-]|$)" <<<"$2"; }

# The program's own options in the page's first part, before the commands and the added sections.
help=$("$program" --help)
own=$(awk '/^(COMMANDS|EXIT STATUS|FILES|EXAMPLES|SEE ALSO)$/ { exit } 1' <<<"$text")
for option in $(options <<<"$help"); do
  has "$option" "$own" || fail "$option of --help is not in the options of $page"
done
commands=$(sed -n '/^Subcommands:$/,/^$/{s/^  \([a-z][a-z-]*\) .*/\1/p}' <<<"$help")
name=$(basename "$program")
for command in $commands; do
  has "$name $command" "$text" || fail "the command $command is not in $page"
  for option in $(options < <("$program" "$command" --help)); do
    # The option in the command's own part of the page, which runs to the next command's heading.
    part=$(awk -v head="$name $command " 'index($0, head) == 4 { on = 1; next }
                                           on && /^(   )?[A-Za-z]/ { on = 0 } on' <<<"$text")
    has "$option" "$part" ||
      fail "$option of $command --help is not in the part of $page on $command"
  done
done
echo "manual check: $page tells $(options <<<"$help" | wc -l) options and the commands: $(echo ${commands:-none})"
