#!/usr/bin/env bash
# Installs what is missing, builds and starts Oscilab on the simulated bench:
#   scripts/run.sh [bench description]     (default: dsox2002a,33220a,rc-lowpass)
# Without a display, it starts one with Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
bench=${1:-dsox2002a,33220a,rc-lowpass}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/src/app/oscilab" --simulation="$bench"
fi
exec "$root/build/src/app/oscilab" --simulation="$bench"
