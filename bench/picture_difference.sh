#!/usr/bin/env bash
# Prints how far pictures of the same window lie apart: for each pair, the mean absolute
# difference per pixel and channel and the largest one, on the 0-255 scale (ImageMagick's compare).
# Usage: bench/picture_difference.sh BEFORE.png AFTER.png [BEFORE.png AFTER.png ...]
set -euo pipefail
if [ $# -eq 0 ] || [ $(($# % 2)) -ne 0 ]; then
  echo "usage: bench/picture_difference.sh BEFORE.png AFTER.png [BEFORE.png AFTER.png ...]" >&2
  exit 2
fi

# compare prints "absolute (normalised)" on stderr and exits 1 when the pictures differ.
normalised() {
  local out
  out=$(compare -metric "$1" "$2" "$3" null: 2>&1 >/dev/null || true)
  case $out in
    *'('*')'*) out=${out##*(}; echo "${out%%)*}" ;;
    *) echo "picture_difference.sh: $2, $3: $out" >&2; return 1 ;;
  esac
}

printf '%-8s %-8s %s\n' mean max pictures
while [ $# -gt 0 ]; do
  mean=$(normalised MAE "$1" "$2")
  max=$(normalised PAE "$1" "$2")
  awk -v m="$mean" -v p="$max" -v a="$1" -v b="$2" 'BEGIN { printf "%-8.3f %-8.0f %s -> %s\n", m * 255, p * 255, a, b }'
  shift 2
done
