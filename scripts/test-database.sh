#!/usr/bin/env bash
# Builds the full database from WordNet 3.0 (Debian's wordnet-base) into build/db-verify and
# reads it back through the library's own readers: tavimor-mkdb --verify fails on any
# difference. Run from the repository root with the release build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh data
mkdb=build/tools/mkdb/tavimor-mkdb
[ -x "$mkdb" ] || cmake --build build --target tavimor-mkdb
rm -rf build/db-verify
"$mkdb" --out build/db-verify
"$mkdb" --verify build/db-verify
