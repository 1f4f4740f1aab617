#!/usr/bin/env bash
# End-to-end tests of the Windows DLL Revodiv32Ivu95.dll under Wine, on a virtual X display.
# Cross-compiles the DLL and its hosts into build-windows/, checks the DLL's exports and
# imports, builds the full database with the release Linux build's tavimor-mkdb, then lets the
# tests' own host (tavimor-testhost.exe) drive the native window through window messages and
# compares what it shows with the headless window of the command-line host. Screenshots go to
# build-windows/screenshots/. Run from anywhere; the release Linux build is build/.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
out=$top/build-windows
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

scripts/install-deps.sh build data windows

passed=0
failed=0
pass() { passed=$((passed + 1)); printf 'ok    %s\n' "$*"; }
fail() { failed=$((failed + 1)); printf 'FAIL  %s\n' "$*"; }

# ---- Build --------------------------------------------------------------------------------------
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  >/dev/null
cmake --build "$out" -j "$jobs"
dll=$out/dll/Revodiv32Ivu95.dll
host=$out/host/tavimor-host.exe
testhost=$out/tests/wine/tavimor-testhost.exe

# The release Linux build (TAVIMOR_LINUX_BUILD names another one) gives the database builder
# and the command-line host with its headless window.
linux=${TAVIMOR_LINUX_BUILD:-build}
if [ ! -x "$linux/cli/tavimor" ] || [ ! -x "$linux/tools/mkdb/tavimor-mkdb" ] ||
   [ ! -f "$linux/help/TAVIMOR.HLP" ]; then
  cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$linux" -j "$jobs" --target tavimor tavimor-mkdb tavimor-help
fi
cli=$(cd "$linux" && pwd)/cli/tavimor
mkdb=$(cd "$linux" && pwd)/tools/mkdb/tavimor-mkdb
help_file=$(cd "$linux" && pwd)/help/TAVIMOR.HLP

# ---- The DLL's format, exports and imports ----------------------------------------------------
objdump=i686-w64-mingw32-objdump
headers=$($objdump -p "$dll")
if grep -q 'Magic.*010b.*(PE32)' <<<"$headers" && file -b "$dll" | grep -q 'Intel 80386'; then
  pass "the DLL is PE32 for i386"
else
  fail "the DLL is not a PE32 i386 image"
fi
if grep -Eq '^Name[[:space:]]+[0-9a-f]+ Revodiv32Ivu95\.dll$' <<<"$headers"; then
  pass "the export table names the module Revodiv32Ivu95.dll"
else
  fail "the export table does not name the module Revodiv32Ivu95.dll"
fi
# The export address table by ordinal and the name table, as objdump prints them.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | grep -E '^\s+\[' |
  sed -E 's/^\s+\[\s*([0-9]+)\] (.*)$/\1 \2/' | sort)
if [ "$exports" = "$(printf '0 ShowTavimor\n1 ShowModalTavimor' | sort)" ] &&
   grep -q 'Ordinal Base[[:space:]]*1' <<<"$headers"; then
  pass "exactly ShowTavimor at ordinal 1 and ShowModalTavimor at ordinal 2, undecorated"
else
  fail "the exports are not exactly ShowTavimor @1 and ShowModalTavimor @2: $exports"
fi
imports=$(grep 'DLL Name:' <<<"$headers" | awk '{print toupper($3)}' | sort -u | tr '\n' ' ')
unexpected=$(tr ' ' '\n' <<<"$imports" |
  grep -Evx '|KERNEL32.DLL|USER32.DLL|GDI32.DLL|COMCTL32.DLL|MSVCRT.DLL|ADVAPI32.DLL' || true)
if [ -z "$unexpected" ]; then
  pass "the DLL imports only system DLLs ($imports)"
else
  fail "the DLL imports DLLs beyond the system's: $unexpected"
fi
if python3 - "$dll" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
want = ["VS_VERSION_INFO", "OriginalFilename", "Revodiv32Ivu95.dll", "ProductName"]
sys.exit(0 if all(w.encode("utf-16-le") in data for w in want) else 1)
EOF
then
  pass "the DLL carries a version resource"
else
  fail "the DLL has no version resource"
fi

# ---- Database and the headless view -----------------------------------------------------------
db=$out/db
if [ ! -f "$db/TAVIMOR.IDX" ] || [ "$mkdb" -nt "$db/TAVIMOR.IDX" ]; then
  rm -rf "$db"
  "$mkdb" --out "$db" >/dev/null
fi
# The help file lies beside the database, as an install puts it.
cp "$help_file" "$db/TAVIMOR.HLP"

# The program directories under Wine: one with the database beside the host programs, one
# without it (the error form's case).
run=$out/wine-run
nodb=$out/wine-run-nodb
rm -rf "$run" "$nodb"
mkdir -p "$run" "$nodb"
cp "$dll" "$host" "$testhost" "$run/"
cp "$db/TAVIMOR.IDX" "$db/TAVIMOR.DAT" "$db/TAVIMOR.HLP" "$run/"
cp "$dll" "$host" "$testhost" "$nodb/"

# ---- Wine on a virtual display ----------------------------------------------------------------
export WINEPREFIX=$out/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
display=
for n in $(seq 91 160); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=:$n
    break
  fi
done
[ -n "$display" ] || { echo "test-windows: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() {
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "test-windows: Xvfb did not start on $display" >&2; exit 1; }

windir=$WINEPREFIX/drive_c/windows
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 180 wineboot --init >/dev/null 2>&1 || { echo "test-windows: wineboot failed" >&2; exit 1; }
  timeout 60 wineserver -w || true
fi
# One desktop window holds every window, with title bars drawn by Wine itself (Xvfb has no
# window manager); Wine's own fonts (System, MS Sans Serif, Marlett for the title-bar buttons)
# go where the prefix looks for fonts.
timeout 60 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
timeout 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f \
  >/dev/null 2>&1
if [ -d /usr/share/wine/fonts ]; then
  cp -n /usr/share/wine/fonts/* "$windir/Fonts/" 2>/dev/null || true
fi

shots=$out/screenshots
mkdir -p "$shots"
rm -f "$shots"/*.ready "$shots"/*.done
export TAVIMOR_SHOT_DIR="Z:${shots//\//\\}"
logs=$out/wine-logs
rm -rf "$logs"
mkdir -p "$logs"

# Takes the screenshots that a running scenario asks for.
watch_shots() {
  while :; do
    for ready in "$shots"/*.ready; do
      [ -e "$ready" ] || continue
      name=$(basename "$ready" .ready)
      import -display "$display" -window root "$shots/$name.png" 2>>"$logs/import.log" ||
        xwd -display "$display" -root -silent | convert xwd:- "$shots/$name.png" || true
      rm -f "$ready"
      touch "$shots/$name.done"
    done
    sleep 0.2
  done
}

# Runs one scenario of the tests' host in a program directory; its checks count as tests.
scenario() {
  local dir=$1 name=$2
  shift 2
  local log=$logs/$name.log
  watch_shots &
  local watcher=$!
  local status=0
  (cd "$dir" && timeout 660 wine tavimor-testhost.exe "$@") >"$log" 2>&1 || status=$?
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  timeout 30 wineserver -w || true
  score "$name" "$status"
}

# Counts the checks of a scenario's log ($logs/NAME.log) that ended with the given status.
score() {
  local name=$1 status=$2
  local log=$logs/$name.log
  local oks fails
  oks=$(grep -c '^ok ' "$log" || true)
  fails=$(grep -c '^FAIL ' "$log" || true)
  passed=$((passed + oks))
  failed=$((failed + fails))
  if [ "$fails" -gt 0 ] || { [ "$status" -ne 0 ] && [ "$fails" -eq 0 ]; }; then
    if [ "$fails" -eq 0 ]; then failed=$((failed + 1)); fi
    printf 'FAIL  %s (exit %s):\n' "$name" "$status"
    grep -E '^(FAIL|  )' "$log" | sed 's/^/        /' || true
    if [ "$status" -eq 124 ]; then
      echo "        the run timed out; last lines:"
      tail -5 "$log" | sed 's/^/        /'
    fi
  else
    printf 'ok    %s (%s checks)\n' "$name" "$oks"
  fi
}

reset_settings() { rm -f "$windir/KPZ.INI" "$windir/kpz.ini"; }

# The native window shows what the headless window shows for the same word and clicks.
compare_view() {
  local name=$1 word=$2
  shift 2
  local cli_args=() host_args=()
  while [ $# -gt 0 ]; do
    [ "$1" = --shot ] || cli_args+=("$1" "$2")
    host_args+=("$1" "$2")
    shift 2
  done
  reset_settings
  scenario "$run" "view-$name" view "$word" "${host_args[@]}"
  local native=$logs/view-$name.native.json headless=$logs/view-$name.headless.json
  sed -n '/^BEGIN VIEW/,/^END VIEW/p' "$logs/view-$name.log" | sed '1d;$d' | tr -d '\r' >"$native"
  TAVIMOR_WINDIR=$logs "$cli" --json --db "$db" "$word" "${cli_args[@]}" >"$headless" || true
  if python3 - "$native" "$headless" <<'EOF'
import json, sys
native = json.load(open(sys.argv[1]))
headless = json.load(open(sys.argv[2]))
# The host's JSON (version 1) names tabs and parts of speech; the tests' host gives the tab
# captions and the names of the enabled buttons, as the native window has them.
captions = {t["name"]: t["caption"] for t in headless.get("tabs", [])}
headless["tabs"] = [t["caption"] for t in headless.get("tabs", [])]
headless["tab"] = captions.get(headless.get("tab"))
buttons = {"noun": "NounButton", "verb": "VerbButton", "adjective": "AdjButton",
           "adverb": "AdvButton"}
headless["pos"] = [buttons[p] for p in headless.get("pos", [])]
bad = [k for k in ("caption", "definition", "tabs", "tab", "list", "pos")
       if native.get(k) != headless.get(k)]
for k in bad:
    print("        %s: native %r, headless %r" % (k, native.get(k), headless.get(k)))
sys.exit(1 if bad else 0)
EOF
  then
    pass "view $name: caption, definition, tabs, list and buttons as in the headless window"
  else
    fail "view $name differs from the headless window"
  fi
}

echo "--- Wine on $display, logs in $logs, screenshots in $shots"
compare_view walk walk --shot modal-search
compare_view walk-hypernyms walk --tab hypernyms --shot relation-tab
compare_view walk-verbs walk --pos verb
compare_view walk-verb-sense walk --sense verb:2
compare_view leaves-hyponyms leaves --tab hyponyms
compare_view happier happier
compare_view bore-verbs bore --pos verb --shot form-of
compare_view bore-verb-sense bore --sense verb:1
compare_view direct-entry of
compare_view adverb between

reset_settings
scenario "$run" return-word return-word walk
scenario "$run" return-text return-text walk
scenario "$run" return-long-text return-long-text walk
scenario "$run" close close walk
scenario "$run" copy-mode copy-mode walk
scenario "$run" initial-null initial-null
scenario "$run" initial-empty initial-empty
scenario "$run" initial-one initial-one
scenario "$run" parents parents
reset_settings
scenario "$run" modeless modeless walk
# The position that the modeless windows left is read by the next load.
scenario "$run" position position --expect 123,87
reset_settings
scenario "$run" layout layout
reset_settings
scenario "$run" options options walk --toggle 1 --expect-on-top 0 --shot about-box --hint-shot hint
scenario "$run" options-stored options walk --expect-on-top 1

# The help: F1, Help > Contents and the About box's second button open the help viewer at their
# topics, and the window goes on working; with no help file beside the database they do nothing.
help_tests() {
  local nohelp=$out/wine-run-nohelp
  rm -rf "$nohelp"
  mkdir -p "$nohelp"
  cp "$dll" "$host" "$testhost" "$db/TAVIMOR.IDX" "$db/TAVIMOR.DAT" "$nohelp/"
  reset_settings
  scenario "$run" help help walk
  reset_settings
  scenario "$nohelp" help-missing help walk --help-file none
}
help_tests

# The keyboard as a user drives it.
reset_settings
scenario "$run" tab-copy tab-copy walk
scenario "$run" enter-sense enter-sense walk

# A host that loads, calls and frees the library again and again, on a worker thread and on
# its main thread.
reset_settings
scenario "$run" load-pattern load-pattern --rounds 100

# Two programs search one database at once (each also loading the library meanwhile), while a
# third holds the data file open for reading.
reset_settings
rm -f "$run/hold.stop"
(cd "$run" && timeout 660 wine tavimor-testhost.exe hold --file TAVIMOR.DAT --until hold.stop) \
  >"$logs/hold.log" 2>&1 &
holder=$!
searchers=()
for n in 1 2; do
  (cd "$run" && timeout 660 wine tavimor-testhost.exe search-loop --rounds 150) \
    >"$logs/search-loop-$n.log" 2>&1 &
  searchers+=($!)
done
for n in 1 2; do
  status=0
  wait "${searchers[$((n - 1))]}" || status=$?
  score "search-loop-$n" "$status"
done
touch "$run/hold.stop"
status=0
wait "$holder" || status=$?
score hold "$status"
timeout 30 wineserver -w || true

# The launcher host: loads the DLL by name, calls an export and prints what it returned. The
# tests' host, as another program, closes the launcher's window as a user would.
launcher() {
  local name=$1 action=$2
  shift 2
  reset_settings
  (cd "$run" && timeout 90 wine tavimor-host.exe "$@") >"$logs/launcher-$name.log" 2>&1 &
  local pid=$!
  scenario "$run" "launcher-$name-user" poke walk --action "$action"
  wait "$pid" || true
  tr -d '\r' <"$logs/launcher-$name.log" >"$logs/launcher-$name.txt"
}
launcher modal close --modal --return walk
if grep -qx 'load: ok' "$logs/launcher-modal.txt" && grep -qx 'result: 0' "$logs/launcher-modal.txt" &&
   grep -qx 'word: (untouched)' "$logs/launcher-modal.txt"; then
  pass "tavimor-host --modal: the closed dialogue returns 0 and leaves the buffer"
else
  fail "tavimor-host --modal printed: $(tr '\n' '|' <"$logs/launcher-modal.txt")"
fi
launcher modeless close-button --modeless --parent walk
if grep -Eqx 'handle: 0*[1-9a-fA-F][0-9a-fA-F]*' "$logs/launcher-modeless.txt" &&
   grep -qx 'closed: hidden' "$logs/launcher-modeless.txt"; then
  pass "tavimor-host --modeless: a window handle, and Close hides the window"
else
  fail "tavimor-host --modeless printed: $(tr '\n' '|' <"$logs/launcher-modeless.txt")"
fi

# No database: the error form.
reset_settings
scenario "$nodb" error-form-cancel error-form --shot error-form
reset_settings
scenario "$nodb" error-form-escape error-form --escape 1
reset_settings
scenario "$nodb" error-form-typed error-form --type "Z:${run//\//\\}"

echo
printf '%d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
