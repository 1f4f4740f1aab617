#!/usr/bin/env bash
# Compares what two builds of the command-line host print for the benchmark sample's words:
#   scripts/compare-output.sh OLD_TAVIMOR OLD_DB_DIR NEW_TAVIMOR NEW_DB_DIR [SAMPLE_DIR]
# Every word of SAMPLE_DIR/*.txt (default bench/sample) is looked up plain, with --json, with
# --roots-only and with --tab for each of the thirteen tabs; the exit status of each run is
# compared with its output. Prints the first differences and exits 1 when there are any, 0 when
# both hosts printed the same everywhere, 2 on a usage error. Each job runs on a copy of its
# database (a search holds the files exclusively) in a settings directory of its own, so the
# user's KPZ.INI is neither read nor changed; the copy's path reads DB in the output.
set -euo pipefail

if [ $# -lt 4 ] || [ $# -gt 5 ]; then
  echo "usage: $0 OLD_TAVIMOR OLD_DB_DIR NEW_TAVIMOR NEW_DB_DIR [SAMPLE_DIR]" >&2
  exit 2
fi
sample=${5:-$(dirname "$0")/../bench/sample}
for f in "$1" "$3"; do
  [ -x "$f" ] || { echo "$0: $f is not an executable" >&2; exit 2; }
done
for d in "$2" "$4"; do
  [ -f "$d/TAVIMOR.IDX" ] || { echo "$0: no TAVIMOR.IDX in $d" >&2; exit 2; }
done
ls "$sample"/*.txt >/dev/null 2>&1 || { echo "$0: no word lists in $sample" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -hv '^#' "$sample"/*.txt | grep . >"$work/words"

modes=(plain --json --roots-only)
for tab in antonyms attribs causes derived entails meronyms hypernyms hyponyms holonyms \
           participle "see also" similar synonyms; do
  modes+=("--tab=$tab")
done

# One job per side and mode: runs the host once for each word and writes every run's output,
# its error output and its exit status under a header line.
run_mode() {  # side bin db mode_index
  local side=$1 bin=$2 db=$3 m=$4 mode=${modes[$4]} word status
  local dir="$work/$side/$m"
  mkdir -p "$dir/settings" "$dir/db"
  cp "$db"/TAVIMOR.* "$dir/db/"  # the index, the data file and the word ranks
  local args=(--db "$dir/db")
  [ "$mode" = plain ] || args+=("$mode")
  while IFS= read -r word; do
    printf '=== %s: %s\n' "$mode" "$word"
    status=0
    TAVIMOR_WINDIR="$dir/settings" XDG_CONFIG_HOME="$dir/settings" \
      "$bin" "${args[@]}" -- "$word" 2>&1 </dev/null || status=$?
    printf '=== exit %s\n' "$status"
  done <"$work/words" | sed "s|$dir/db|DB|g" >"$dir/out"
  rm -rf "$dir/db"
}

jobs=${COMPARE_JOBS:-8}
pids=()
for m in "${!modes[@]}"; do
  for side in old new; do
    if [ "$side" = old ]; then run_mode old "$1" "$2" "$m" & else run_mode new "$3" "$4" "$m" & fi
    pids+=($!)
    if [ "${#pids[@]}" -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  done
done
for p in "${pids[@]}"; do wait "$p"; done

differ=0
for m in "${!modes[@]}"; do
  if ! cmp -s "$work/old/$m/out" "$work/new/$m/out"; then
    differ=$((differ + 1))
    echo "--- differences with mode ${modes[$m]} (first 40 lines of the diff):"
    diff -u "$work/old/$m/out" "$work/new/$m/out" | sed -n '3,42p' || true
  fi
done
runs=$(($(wc -l <"$work/words") * ${#modes[@]}))
if [ "$differ" -gt 0 ]; then
  echo "compare-output: $differ of ${#modes[@]} modes differ ($runs runs a side)" >&2
  exit 1
fi
echo "compare-output: identical output in ${#modes[@]} modes over $(wc -l <"$work/words") words ($runs runs a side)"
