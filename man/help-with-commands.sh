#!/usr/bin/env bash
# Usage: help-with-commands.sh PROGRAM --help | --version
# What help2man reads to write a program's manual page: PROGRAM's own --help, then a COMMANDS
# section with each command's --help as a subsection headed by its usage line, so that the page
# tells every command and option the program has, whichever are added later.
set -euo pipefail
program=$1
shift
[ "${1:-}" = --help ] || exec "$program" "$@"
help=$("$program" --help)
printf '%s\n' "$help"
commands=$(sed -n '/^Subcommands:$/,/^$/{s/^  \([a-z][a-z-]*\) .*/\1/p}' <<<"$help")
[ -n "$commands" ] || exit 0
printf '\n*Commands*\n'
for command in $commands; do
  # "Usage: NAME COMMAND ARGS" becomes the heading; the rest, indented, stays under it without
  # the "Positionals:" and "Options:" lines that would start sections of their own.
  "$program" "$command" --help | awk '
    NR == 1 { about = $0; next }
    /^Usage: / { sub(/^Usage: /, ""); usage = $0 ":"; next }
    /^(Positionals|Options):$/ || /^$/ { next }
    { lines[++count] = $0 }
    END {
      print ""; print usage; print "  " about; print ""
      for (i = 1; i <= count; i++) print lines[i]
    }'
done
