#!/usr/bin/env bash
# Checks that the benchmarks build and run: one short pass of every benchmark but the database
# build, over the first five words of each sample group. It measures nothing worth reading;
# scripts/bench.sh does. Run from the repository root with the release build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TAVIMOR_BUILD_DIR:-build}
scripts/install-deps.sh bench
cmake --build "$build" --target tavimor_bench tavimor-peak-rss tavimor-bench-sample tavimor >/dev/null
"$build/bench/tavimor_bench" --sample_limit=5 --benchmark_min_time=0.0001 \
  --benchmark_filter='^(Search|WordNet|Floor|Split|Memory|Piece|Startup)'
# The helper that measures peak memory runs a program and reports a size.
rss=$("$build/bench/tavimor-peak-rss" "$build/cli/tavimor" --db "$build/testdb" walked || true)
case "$rss" in
  ''|*[!0-9]*) echo "test-bench: tavimor-peak-rss gave no size ('$rss')" >&2; exit 1 ;;
esac
echo "test-bench: the benchmarks ran"
