#!/usr/bin/env bash
# Runs every benchmark and prints the table of figures that the README shows:
#   - in one process and run, a full search of the lookup window for each group of the fixed
#     sample (bench/sample/) against the same work done by WordNet's own C library, with the
#     ratio of the two; the pieces of a search; start-up; the database build from WordNet 3.0
#   - each search group against its file system calls alone (the floor of a search), and relation
#     lists against the number of related records they read
#   - whole processes: `tavimor WORD` against `wn WORD -over` (hyperfine), and the peak resident
#     memory of each; `tavimor WORD` for six words against a static program that does nothing
#     (tavimor-process-times, side by side), and `--tab hyponyms person` against `person`
#   - the size of the database against the WordNet files it is built from
# Usage: scripts/bench.sh [BUILD_DIR]   (default: build, the release build; made when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc 2>/dev/null || echo 2)
wordnet=/usr/share/wordnet

scripts/install-deps.sh build data bench
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target tavimor_bench tavimor tavimor-peak-rss tavimor_testdb \
  tavimor-process-times tavimor-bench-empty >/dev/null

db=$build/testdb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The command-line host keeps its settings in a directory of this run's own.
export TAVIMOR_WINDIR=$work/settings
mkdir -p "$TAVIMOR_WINDIR"

echo "=== In one process: Tavimor and WordNet's library, pair by pair ==="
# Five repetitions of every benchmark in random order, so that a noisy moment of the machine
# does not fall on one side of a pair only; the table takes the medians.
"$build/bench/tavimor_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --table="$work/table.md"

echo
echo "=== Whole processes: tavimor WORD against wn WORD -over ==="
tavimor=$build/cli/tavimor
# One word of each group of the sample: the one whose number of senses (the numbered lines the
# window shows) comes nearest the group's mean, the first such in the file.
typical() {
  grep -v '^#' "bench/sample/$1.txt" | cut -f1 | while IFS= read -r w; do
    printf '%s\t%s\n' "$("$tavimor" --db "$db" "$w" 2>/dev/null | grep -cE '^ +[0-9]+\. ' || true)" "$w"
  done | awk -F'\t' '{ n[NR] = $1; w[NR] = $2; sum += $1 }
    END { mean = sum / NR; best = 1
          for (i = 1; i <= NR; i++) { d = n[i] - mean; if (d < 0) d = -d
            b = n[best] - mean; if (b < 0) b = -b; if (d < b) best = i }
          print w[best] }'
}
words=()
for group in base inflected phrases absent; do words+=("$(typical "$group")"); done
peak() {  # the largest peak resident memory of five runs, in KiB
  local most=0 kib
  for _ in 1 2 3 4 5; do
    kib=$("$build/bench/tavimor-peak-rss" "$@")
    [ "$kib" -gt "$most" ] && most=$kib
  done
  echo "$most"
}
rows=()
for w in "${words[@]}"; do
  hyperfine -N -i --warmup 20 --runs 300 --export-csv "$work/run.csv" \
    "$tavimor --db $db '$w'" "wn '$w' -over" >/dev/null
  ours=$(awk -F, 'NR==2 {print $4}' "$work/run.csv")
  theirs=$(awk -F, 'NR==3 {print $4}' "$work/run.csv")
  ours_kib=$(peak "$tavimor" --db "$db" "$w")
  theirs_kib=$(peak wn "$w" -over)
  rows+=("$(awk -v w="$w" -v a="$ours" -v b="$theirs" 'BEGIN {
    printf "| Whole process, `tavimor %s` against `wn %s -over` | %.2f ms | %.2f ms | %.2f |", w, w, a * 1000, b * 1000, a / b }')")
  rows+=("$(awk -v w="$w" -v a="$ours_kib" -v b="$theirs_kib" 'BEGIN {
    printf "| Peak resident memory, %s | %.1f MiB | %.1f MiB | %.2f |", w, a / 1024, b / 1024, a / b }')")
  printf '%-20s tavimor %.2f ms, wn %.2f ms; peak memory %d KiB against %d KiB\n' \
    "$w" "$(awk -v a="$ours" 'BEGIN {print a * 1000}')" "$(awk -v b="$theirs" 'BEGIN {print b * 1000}')" \
    "$ours_kib" "$theirs_kib"
done

echo
echo "=== Whole processes: tavimor WORD against a static program that does nothing ==="
# All commands run in turn, round after round (tavimor-process-times), so that the machine's
# busy moments fall on all of them alike. The programs run from fresh copies in the run's own
# directory, as an installed program would: a binary just written by the linker lies in the
# page cache in small pieces, which costs a process start about 0.1 ms more page faults.
cp "$tavimor" "$work/tavimor"
cp "$build/bench/tavimor-bench-empty" "$work/empty"
floor_words=(set cat geese walked "ice cream" plempmoustglain)
times_args=(--runs=300 --warmup=20 -- "$work/empty")
for w in "${floor_words[@]}"; do times_args+=(-- "$work/tavimor" --db "$db" "$w"); done
times_args+=(-- "$work/tavimor" --db "$db" person -- "$work/tavimor" --db "$db" --tab hyponyms person)
"$build/bench/tavimor-process-times" "${times_args[@]}" | tee "$work/process.tsv"
# Lines: median µs, fastest µs, page faults, ratio to the empty program, command.
empty_us=$(awk -F'\t' 'NR==1 {print $1}' "$work/process.tsv")
empty_faults=$(awk -F'\t' 'NR==1 {print $3}' "$work/process.tsv")
n=${#floor_words[@]}
median_ratio=$(sed -n "2,$((n + 1))p" "$work/process.tsv" | cut -f4 | sort -n |
  awk '{ r[NR] = $1 } END { print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
word_ms=$(sed -n "2,$((n + 1))p" "$work/process.tsv" | awk -F'\t' '{ printf "%s%.2f", (NR > 1 ? ", " : ""), $1 / 1000 }')
word_faults=$(sed -n "2,$((n + 1))p" "$work/process.tsv" | awk -F'\t' '{ printf "%s%s", (NR > 1 ? ", " : ""), $3 }')
rows+=("$(awk -v us="$word_ms" -v f="$word_faults" -v e="$empty_us" -v ef="$empty_faults" -v m="$median_ratio" 'BEGIN {
  printf "| Whole process, `tavimor WORD` (set, cat, geese, walked, ice cream, a non-word) against a static program that does nothing: median times, page faults, median ratio | %s ms; %s faults | %.2f ms; %s faults | %.2f |", us, f, e / 1000, ef, m }')")
rows+=("$(awk -F'\t' -v n="$n" 'NR == n + 2 { plain = $1 } NR == n + 3 { tab = $1 }
  END { printf "| Whole process, `tavimor --tab hyponyms person` against `tavimor person` | %.2f ms | %.2f ms | %.2f |", tab / 1000, plain / 1000, tab / plain }' "$work/process.tsv")")

size_of() { local total=0 f; for f in "$@"; do total=$((total + $(stat -c %s "$f"))); done; echo "$total"; }
ours_bytes=$(size_of "$db/TAVIMOR.IDX" "$db/TAVIMOR.DAT")
theirs_bytes=$(size_of "$wordnet"/data.{noun,verb,adj,adv} "$wordnet"/index.{noun,verb,adj,adv} \
                       "$wordnet"/{noun,verb,adj,adv}.exc)
rows+=("$(awk -v a="$ours_bytes" -v b="$theirs_bytes" 'BEGIN {
  printf "| Database size (TAVIMOR.IDX + TAVIMOR.DAT against WordNet'"'"'s data.*, index.* and *.exc) | %.1f MB | %.1f MB | %.2f |", a / 1e6, b / 1e6, a / b }')")

echo
echo "=== Table ==="
echo
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "Machine: $cpu, $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo) RAM, $(uname -sr), Debian $(cat /etc/debian_version)."
echo
cat "$work/table.md"
printf '%s\n' "${rows[@]}"
