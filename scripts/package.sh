#!/usr/bin/env bash
# Builds the Debian package chimeplan_<version>-1_<arch>.deb in the build folder (default
# build-deb/, a Release build installed under /usr), checks it with desktop-file-validate and
# lintian (any error fails the script), and prints its path.
# Usage: scripts/package.sh [BUILDDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-deb}"
scripts/install-deps.sh package
# Debian's build flags with every hardening feature (fortify, stack protector, relro, bindnow);
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS but not CPPFLAGS, which carries the fortify define.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
# The preset "package": Release, installed under /usr, no tests or benchmarks.
cmake --preset package -B "$build"
cmake --build "$build" ${CHIMEPLAN_BUILD_JOBS:+-j "$CHIMEPLAN_BUILD_JOBS"}
rm -f "$build"/chimeplan_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls -1 "$build"/chimeplan_*.deb)"

desktop-file-validate packaging/*.desktop
# Errors fail; warnings and notes are shown for the maintainer to judge.
lintian --fail-on error --display-info "$deb" >&2
echo "$deb"
