#!/usr/bin/env bash
# The Windows command line under wine packs the very image the Linux one packs, byte for byte:
# both game versions of the sample image, with and without the copier header, from a PNG tree
# with one picture drawn over by another of its size, one sound replaced by another at a rate
# the pack resamples and one raw item replaced; and the same BPS and IPS patches.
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
    # Sound 585 saved at 22,051 Hz over 583: the pack resamples it to 22,050 Hz and searches
    # its blocks, floating-point work that must come out the same on both.
    sox "$work/tree-$name/Snd/585.wav" -r 22051 "$work/tree-$name/Snd/583.wav"
    printf 'QUILLMERE' >"$work/tree-$name/Raw/001.bin"
    for system in linux windows; do
      run=("$linux_cli")
      [ "$system" = windows ] && run=("$runner" "$windows_cli")
      "${run[@]}" pack -o "$work/$system-$name.$form" --patch "$work/$system-$name.bps" \
        --patch "$work/$system-$name.ips" "$image" "$work/tree-$name" >/dev/null
    done
    for ending in "$form" bps ips; do
      cmp "$work/linux-$name.$ending" "$work/windows-$name.$ending"
    done
    if cmp -s "$image" "$work/linux-$name.$form"; then
      echo "$name: the pack changed nothing"
      exit 1
    fi
    echo "$name: the same image and patches"
  done
done
