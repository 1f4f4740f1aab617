#!/usr/bin/env bash
# Installs the Debian packages a part of the project needs, when they are missing.
# Usage: scripts/install-deps.sh GROUP...   (groups: build, data, test, windows, bench)
# As root it runs apt-get; otherwise it prints the one apt-get line to run and fails.
set -euo pipefail

pkgs=()
for group in "$@"; do
  case "$group" in
    build)   pkgs+=(g++ cmake make pkg-config halibut lld) ;;
    data)    pkgs+=(wordnet-base scowl) ;;
    test)    pkgs+=(libgtest-dev libgmock-dev) ;;
    windows) pkgs+=(g++-mingw-w64-i686 wine wine32:i386 fonts-wine fonts-liberation xvfb xauth imagemagick x11-utils python3 file) ;;
    bench)   pkgs+=(libbenchmark-dev wordnet-dev wordnet hyperfine) ;;
    fuzz)    pkgs+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

needs_i386=0
for p in "${missing[@]}"; do [[ "$p" == *:i386 ]] && needs_i386=1; done

if [ "$(id -u)" -ne 0 ]; then
  echo "Tavimor needs these packages: ${missing[*]}" >&2
  if [ $needs_i386 -eq 1 ]; then
    echo "Run: sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  else
    echo "Run: sudo apt-get install -y ${missing[*]}" >&2
  fi
  exit 1
fi

echo "Installing: ${missing[*]}" >&2
if [ $needs_i386 -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
