#!/usr/bin/env bash
# Installs what is needed, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# The test preset runs every test on Qt's offscreen platform, two at a time.
unset QT_QPA_PLATFORMTHEME
ctest --preset default
