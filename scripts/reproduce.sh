#!/usr/bin/env bash
# Builds the release of one commit twice, in two folders of different names and depths (the second
# with blanks and non-ASCII letters in its path), and compares Setup.exe, Ombrisk.dll, Pictavo.dll
# and SetupCheck.exe byte for byte: "identical" per file, or where the first differing byte lies
# (the header field, the section, the resource), and then exit code 1.
#
#   scripts/reproduce.sh [commit]      (default HEAD: what is committed, not the working tree)
#
# Each folder gets the commit's files (git archive) and is built by the commit's own
# scripts/build-release.sh, as scripts/build.sh builds the release. The work folder (REPRODUCE_DIR,
# or a new folder in /tmp) is removed when all four are identical and kept otherwise. Not part of
# the test suite: it builds everything twice.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify "${1:-HEAD}^{commit}")
work=${REPRODUCE_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/setup-reproduce.XXXXXX")}
folders=("$work/one/setup" "$work/Two Builds/zweite Übersetzung/setup copy")

bash "$root/scripts/install-deps.sh"
echo "== commit $commit ($(git -C "$root" log -1 --format=%cd --date=iso-strict "$commit"))"
for folder in "${folders[@]}"; do
  rm -rf "$folder"
  mkdir -p "$folder"
  git -C "$root" archive "$commit" | tar -x -C "$folder"
  echo "== building in $folder"
  if [ ! -f "$folder/scripts/build-release.sh" ]; then
    echo "reproduce: the commit has no scripts/build-release.sh" >&2
    exit 2
  fi
  if ! bash "$folder/scripts/build-release.sh" > "$folder.log" 2>&1; then
    tail -n 30 "$folder.log" >&2
    echo "reproduce: the build in $folder failed (log: $folder.log)" >&2
    exit 2
  fi
done

echo "== comparing"
status=0
for file in Setup.exe Ombrisk.dll Pictavo.dll SetupCheck.exe; do
  python3 "$root/scripts/pe_compare.py" "${folders[0]}/build-release/bin/$file" \
    "${folders[1]}/build-release/bin/$file" "$file" || status=1
done
if [ "$status" = 0 ]; then
  echo "== the two builds are identical"
  [ -n "${REPRODUCE_DIR:-}" ] || rm -rf "$work"
else
  echo "== the two builds differ; both are kept in $work" >&2
fi
exit $status
