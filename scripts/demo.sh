#!/usr/bin/env bash
# Installs what is needed, builds, fills the run directory build/run with a demo timetable and
# starts chimeplan on it. Demo data already there is kept.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/tools/chimeplan-demo build/run build/tones
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting chimeplan on Qt's offscreen platform (no window to see;"
  echo "the timetable still plays through the sound server). Stop it with Ctrl+C."
  export QT_QPA_PLATFORM=offscreen
fi
exec build/run/chimeplan
