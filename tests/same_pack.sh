#!/usr/bin/env bash
# The Windows command line under wine packs the very image the Linux one packs, byte for byte:
# both game versions of the sample image, with and without the copier header, from a PNG tree
# with one picture drawn over by another of its size and one raw item replaced.
# Usage: same_pack.sh LINUX-CLI LINUX-SAMPLE RUNNER WINDOWS-CLI WORK-FOLDER
set -euo pipefail
linux_cli="$1" linux_sample="$2" runner="$3" windows_cli="$4" work="$5"
rm -rf "$work"
mkdir -p "$work"
for game in jp us; do
  for form in smc sfc; do
    name="$game-$form"
    image="$work/sample-$name.$form"
    headerless=()
    [ "$form" = sfc ] && headerless=(--headerless)
    "$linux_sample" --game "$game" "${headerless[@]}" "$image" >/dev/null
    "$linux_cli" extract --format png "$image" "$work/tree-$name" >/dev/null
    # Misc 228 and 229 are both 72 x 88.
    cp "$work/tree-$name/Misc/229.png" "$work/tree-$name/Misc/228.png"
    printf 'QUILLMERE' >"$work/tree-$name/Raw/001.bin"
    "$linux_cli" pack -o "$work/linux-$name.$form" "$image" "$work/tree-$name" >/dev/null
    "$runner" "$windows_cli" pack -o "$work/windows-$name.$form" "$image" "$work/tree-$name" >/dev/null
    cmp "$work/linux-$name.$form" "$work/windows-$name.$form"
    if cmp -s "$image" "$work/linux-$name.$form"; then
      echo "$name: the pack changed nothing"
      exit 1
    fi
    echo "$name: the same image"
  done
done
