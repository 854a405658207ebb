#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs them.
#
#   scripts/fuzz.sh MINUTES [TARGET...]
#
# Every target (or the ones named) runs for MINUTES minutes, two at a time and niced, on its own
# working corpus in build-fuzz/corpus/<target>, which starts as a copy of the committed seeds in
# tests/fuzz/corpus/<target> and keeps growing from one run to the next; the seeds themselves are
# never changed. Inputs that fail land in build-fuzz/artifacts/<target>/, full logs in
# build-fuzz/logs/. One summary line per target at the end; the exit status is 1 when any target
# failed. FUZZ_BUILD_DIR puts all of it in another folder (for a second run alongside).
set -euo pipefail

usage() {
  echo "usage: $0 MINUTES [TARGET...]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
minutes=$1
shift
[[ "$minutes" =~ ^[0-9]+$ ]] && [ "$minutes" -gt 0 ] || usage

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
all_targets=(fuzz_private_profile fuzz_leading_number fuzz_time_text fuzz_tickdown fuzz_gbk
  fuzz_calendar_csv)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $t "* ]] || { echo "unknown target: $t" >&2; usage; }
done

# Debian 12: clang-14 compiles, libclang-rt-14-dev holds the runtime behind
# -fsanitize=fuzzer,address,undefined, libfuzzer-14-dev the libFuzzer library itself.
packages=(clang-14 libclang-rt-14-dev libfuzzer-14-dev cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The preset "fuzz": the top folder configured to build only tests/fuzz, with clang 14.
(cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
nice -n 10 cmake --build "$build" --target "${targets[@]}"

# The settings file target rewrites a file on every input; a memory-backed folder keeps fsync
# cheap. Falls back to the ordinary temporary folder.
if [ -z "${FUZZ_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then FUZZ_TMPDIR=/dev/shm; fi
if [ -n "${FUZZ_TMPDIR:-}" ]; then
  scratch=$(mktemp -d "$FUZZ_TMPDIR/chimeplan-fuzz.XXXXXX")
else
  scratch=$(mktemp -d -t chimeplan-fuzz.XXXXXX)
fi
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$build/logs"
seconds=$((minutes * 60))

run_target() {
  local t=$1
  local corpus="$build/corpus/$t" artifacts="$build/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  cp -n "$root/tests/fuzz/corpus/$t/"* "$corpus/" 2>/dev/null || true
  TMPDIR="$scratch" ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    nice -n 10 "$build/$t" "$corpus" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
      >"$build/logs/$t.log" 2>&1 || true
}

summary() {
  local t=$1 log="$build/logs/$t.log"
  local runs cov ft corpus crashes
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  ft=$(grep -o 'ft: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  corpus=$(find "$build/corpus/$t" -type f | wc -l)
  crashes=$(find "$build/artifacts/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o \
    -name 'timeout-*' -o -name 'oom-*' \) -newer "$log.start" 2>/dev/null | sort)
  printf '%-22s %s min  runs %s  cov %s  ft %s  corpus %s  ' "$t" "$minutes" "${runs:-?}" \
    "${cov:-?}" "${ft:-?}" "$corpus"
  if [ -n "$crashes" ]; then
    echo "FAILED: $(echo "$crashes" | tr '\n' ' ')"
    return 1
  fi
  echo "crashes: none"
}

# Two at a time: the machine is shared.
running=0
for t in "${targets[@]}"; do
  touch "$build/logs/$t.log.start"
  echo "running $t for $minutes min"
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge 2 ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
echo
echo "fuzzing summary ($minutes min per target):"
for t in "${targets[@]}"; do summary "$t" || status=1; done
exit $status
