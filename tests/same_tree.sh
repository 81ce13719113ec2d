#!/usr/bin/env bash
# The Windows command line under wine writes the very tree the Linux one writes, byte for byte:
# both game versions of the sample image, with the default BMP files and with PNG files and the
# manifest beside them.
# Usage: same_tree.sh LINUX-CLI LINUX-SAMPLE RUNNER WINDOWS-CLI WORK-FOLDER
set -euo pipefail
linux_cli="$1" linux_sample="$2" runner="$3" windows_cli="$4" work="$5"
rm -rf "$work"
mkdir -p "$work"
for game in jp us; do
  "$linux_sample" --game "$game" "$work/sample-$game.smc"
  for options in "" "--format both --manifest"; do
    name="$game${options:+-png}"
    # shellcheck disable=SC2086
    "$linux_cli" --game "$game" $options "$work/sample-$game.smc" "$work/linux-$name" >/dev/null
    # shellcheck disable=SC2086
    "$runner" "$windows_cli" --game "$game" $options "$work/sample-$game.smc" "$work/windows-$name" >/dev/null
    diff -r "$work/linux-$name" "$work/windows-$name"
    files=$(find "$work/windows-$name" -type f | wc -l)
    [ "$files" -gt 1000 ] || { echo "only $files files in windows-$name"; exit 1; }
    echo "$name: $files files, the same"
  done
done
