#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each one for a bounded time on top of its seed corpus in fuzz/corpus/.
# Fails on a crash, a sanitizer report, a hang or a failed consistency check of a target.
#
#   scripts/test-fuzz.sh            20 seconds per target (what ./test runs)
#   scripts/test-fuzz.sh 600        a longer run: 600 seconds per target
#   scripts/test-fuzz.sh 600 fuzz_window   one target only
#
# What a run finds is left in build-fuzz/fuzz-findings/<target>/ (the input that failed, as
# crash-*, timeout-* or oom-*); reproduce it with build-fuzz/fuzz/<target> FILE. The inputs a
# run adds to the corpus stay in build-fuzz/fuzz-work/<target>/ and are not written into the
# repository.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:-20}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh build data fuzz

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVIMOR_FUZZ=ON -DTAVIMOR_TESTS=OFF -DTAVIMOR_BENCH=OFF >/dev/null
if ! cmake --build build-fuzz -j "$jobs" >build-fuzz/build.log 2>&1; then
  tail -n 60 build-fuzz/build.log >&2
  echo "building the fuzz targets failed (build-fuzz/build.log)" >&2
  exit 1
fi

# fuzz_window runs over the real database, built from WordNet by the tavimor-mkdb of the normal
# build (build/, which ./test has built before it runs this script), again whenever the builder
# is newer than the database.
fuzzdb=build-fuzz/fuzzdb
mkdb=build/tools/mkdb/tavimor-mkdb
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target tavimor-mkdb >/dev/null
if [ ! -f "$fuzzdb/TAVIMOR.IDX" ] || [ ! -f "$fuzzdb/TAVIMOR.DAT" ] ||
   [ "$mkdb" -nt "$fuzzdb/TAVIMOR.IDX" ]; then
  rm -rf "$fuzzdb.tmp"
  "$mkdb" --out "$fuzzdb.tmp" >/dev/null
  rm -rf "$fuzzdb" && mv "$fuzzdb.tmp" "$fuzzdb"
fi
export TAVIMOR_FUZZ_DB="$top/$fuzzdb"

# The seed corpora are what the generator writes: no opaque blobs in the repository.
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
ASAN_OPTIONS=detect_leaks=1 build-fuzz/fuzz/tavimor-fuzz-corpus "$fresh"
if ! diff -r "$fresh" fuzz/corpus >/dev/null; then
  echo "fuzz/corpus differs from what fuzz/make_corpus.cc writes; regenerate it with" >&2
  echo "  rm -rf fuzz/corpus && build-fuzz/fuzz/tavimor-fuzz-corpus fuzz/corpus" >&2
  diff -r "$fresh" fuzz/corpus >&2 || true
  exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in build-fuzz/fuzz/fuzz_*; do [ -x "$f" ] && targets+=("$(basename "$f")"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  work=build-fuzz/fuzz-work/$t
  findings=build-fuzz/fuzz-findings/$t
  mkdir -p "$work" "$findings"
  echo "--- $t: ${seconds}s"
  # libFuzzer stops itself after max_total_time; the timeout only guards against a run that
  # does not (a hang outside an input, a stuck start-up).
  if ! timeout --kill-after=30 $((seconds + 120)) build-fuzz/fuzz/"$t" \
      -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$findings/" \
      "$work" "fuzz/corpus/$t" >"build-fuzz/fuzz-$t.log" 2>&1; then
    echo "$t FAILED; the end of its log (build-fuzz/fuzz-$t.log):" >&2
    tail -n 60 "build-fuzz/fuzz-$t.log" >&2
    ls -l "$findings" >&2 || true
    failed+=("$t")
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "build-fuzz/fuzz-$t.log" | tail -n 2
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found failures in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: no failures in ${targets[*]}"
