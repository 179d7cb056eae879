#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: scripts/test.sh [build-dir] [cmake options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir=${1:-"$root/build"}
shift || true
"$root/scripts/build.sh" "$dir" "$@"

# Tests that cross processes through the clipboard or show real windows need a display.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
    sleep 1
fi
cd "$dir"
ctest --output-on-failure -j"$(nproc)" --timeout 600
