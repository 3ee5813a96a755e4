#!/usr/bin/env bash
# Prints the sizes of the three files every suite carries, their sum against the 800 KB the three
# may weigh together, and Setup.exe against its own budget of 450 KB.
# Usage: bench/sizes.sh [folder with Setup.exe, Ombrisk.dll, Pictavo.dll] (default out/)
set -euo pipefail
dir=${1:-out}
setup_budget=$((450 * 1024))
suite_budget=$((800 * 1024))

against() {
  awk -v name="$1" -v s="$2" -v b="$3" 'BEGIN { printf "%s / budget: %.2f (%d of %d bytes)\n", name, s / b, s, b }'
}

printf '%-12s %10s\n' file bytes
sum=0
for f in Setup.exe Ombrisk.dll Pictavo.dll; do
  if [ ! -f "$dir/$f" ]; then
    echo "sizes.sh: $dir/$f is missing" >&2
    exit 1
  fi
  size=$(stat -c %s "$dir/$f")
  sum=$((sum + size))
  printf '%-12s %10d\n' "$f" "$size"
done
printf '%-12s %10d\n' 'the three' "$sum"
against 'Setup.exe' "$(stat -c %s "$dir/Setup.exe")" "$setup_budget"
against 'The three files' "$sum" "$suite_budget"
