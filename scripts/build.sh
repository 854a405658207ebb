#!/usr/bin/env bash
# Configures and builds the project in build/ (the run directory is build/run): the preset
# "default" of CMakePresets.json. A compiler launcher comes from the environment, e.g.
# CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache on the first configure.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default
cmake --build --preset default
