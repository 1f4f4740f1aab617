#!/usr/bin/env bash
# Writes cli/link_order.txt: the functions that look-ups of the command-line host run, by their
# link names, which the host's link places together at the front of its text
# (cmake/host_link.cmake). Run it again after a change that adds or renames much of what a
# look-up calls: a stale list costs a process a few page faults, never a wrong result.
# Usage: scripts/link-order.sh [BUILD_DIR]   (default: build-order; needs valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-order}
jobs=$(nproc 2>/dev/null || echo 2)

command -v valgrind >/dev/null || { echo "link-order: needs valgrind" >&2; exit 1; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVIMOR_TESTS=OFF -DTAVIMOR_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target tavimor tavimor_database_files >/dev/null
host=$build/cli/tavimor
db=$build/share/tavimor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TAVIMOR_WINDIR=$work/windir
mkdir -p "$TAVIMOR_WINDIR"

# The kinds of look-up people make: base forms, inflected forms, a phrase, a word the database
# lacks (the suggestions), a relation's list, the JSON output, the help. The arguments of one
# run are separated by "|".
runs=(
  "set" "cat" "geese" "walked" "happier" "ice cream" "plempmoustglain"
  "--tab|hyponyms|person" "--json|walked" "--help"
)
n=0
for r in "${runs[@]}"; do
  n=$((n + 1))
  IFS='|' read -r -a args <<<"$r"
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.$n" \
    "$host" --db "$db" "${args[@]}" >/dev/null 2>&1 || true
done

{
  echo "# The functions that look-ups of the command-line host run, placed together at the front"
  echo "# of its text when it is linked (cmake/host_link.cmake). Written by scripts/link-order.sh."
  # Callgrind names each function once in full ("fn=(id) name"), then by its id alone; names
  # it makes up for code without a symbol ("0x...", "(below main)") and its marks of recursion
  # ("'2") are no link names.
  cat "$work"/cg.* | sed -nE 's/^c?fn=\([0-9]+\) (.+)$/\1/p' | sed -E "s/'[0-9]+$//" |
    grep -vE '^(0x[0-9a-f]+|\(below main\))$' | LC_ALL=C sort -u
} >cli/link_order.txt
echo "link-order: $(grep -vc '^#' cli/link_order.txt) functions in cli/link_order.txt" >&2
