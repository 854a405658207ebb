#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. Does nothing when they are all there already.
# Usage: scripts/install-deps.sh [all|package]
#   all      (default) to build, run and test everything
#   package  only what building and checking the Debian package needs (scripts/package.sh),
#            lintian among it
set -euo pipefail

# To build the programs, the plug-ins and the files the build makes (tones, icons).
build=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libsqlite3-dev libmpg123-dev libical-dev libebur128-dev libsystemd-dev lame
)
# To make the .deb and check it.
package=(dpkg-dev file lintian desktop-file-utils)
# To run the programs and the tests: the sound output modules, Qt's Chinese texts, a Chinese
# font, a sound server for the end-to-end test, the test and benchmark libraries, the check of
# the launchers' entries, the format check (scripts/check-format.sh). (lintian only comes with
# "package": no test needs it.)
run_and_test=(
  git dpkg-dev file sqlite3 mpg123 sox clang-format
  qt6-translations-l10n fonts-noto-cjk desktop-file-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  pulseaudio pulseaudio-utils
)

case "${1:-all}" in
  all) packages=("${build[@]}" "${run_and_test[@]}") ;;
  package) packages=("${build[@]}" "${package[@]}") ;;
  *) echo "usage: $0 [all|package]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
