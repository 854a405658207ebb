#!/usr/bin/env bash
# Runs the whole-program figures and prints them as the rows of README.md's "Figures" table:
# the idle scheduler's CPU, start-up to the first paint, resident memory of chimeplan and of
# quickcue with 100 clips, and quickcue's seek latency (bench_seek).
# Usage: bash bench/figures.sh [BUILDDIR]     (default build/; IDLE_SECONDS=60 by default)
# Everything runs on Qt's offscreen platform in a demo run directory of its own, removed after.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
idle_seconds="${IDLE_SECONDS:-60}"
export QT_QPA_PLATFORM=offscreen
# Nothing is meant to sound here; the idle figure does not depend on the output.
export CHIMEPLAN_AUDIO_DRIVER="${CHIMEPLAN_AUDIO_DRIVER:-dummy}"

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A run directory of its own: the built programs and plug-ins, the demo data.
run="$work/run"
mkdir -p "$run/setup" "$run/ls/music"
cp "$build/run/chimeplan" "$run/"
cp "$build/run/setup/"*.so "$run/setup/"
cp "$build/run/ls/quickcue" "$run/ls/"
"$build/tools/chimeplan-layout" "$run" >/dev/null
"$build/tools/chimeplan-demo" "$run" "$build/tones" >/dev/null

ticks="$(getconf CLK_TCK)"
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }  # utime + stime
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# chimeplan left alone: memory after 5 s, CPU over the next idle_seconds.
"$run/chimeplan" >/dev/null 2>&1 &
pid=$!; pids+=("$pid")
sleep 5
chimeplan_rss="$(rss_kib "$pid")"
t0="$(cpu_ticks "$pid")"
sleep "$idle_seconds"
t1="$(cpu_ticks "$pid")"
kill "$pid"; wait "$pid" 2>/dev/null || true
idle_pct="$(awk -v d="$((t1 - t0))" -v hz="$ticks" -v s="$idle_seconds" \
  'BEGIN { printf "%.3f", d / hz / s * 100 }')"

# Start-up to the first paint, ten runs, median.
startup_in=(); startup_exec=()
for _ in 1 2 3 4 5 6 7 8 9 10; do
  out="$("$build/bench/bench_startup" "$run" "$(date +%s%N)" 2>/dev/null)"
  startup_in+=("$(awk '/^in_process_ms/ { print $2 }' <<<"$out")")
  startup_exec+=("$(awk '/^from_exec_ms/ { print $2 }' <<<"$out")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
startup_in_ms="$(median "${startup_in[@]}")"
startup_exec_ms="$(median "${startup_exec[@]}")"

# quickcue with 100 clips: memory after 5 s.
for i in $(seq -w 1 100); do cp "$build/tones/bell.mp3" "$run/ls/music/clip$i.mp3"; done
{
  echo "BEGIN;"
  for i in $(seq -w 1 100); do echo "INSERT INTO 表1 (歌曲文件名,简称) VALUES ('clip$i.mp3','片段$i');"; done
  echo "COMMIT;"
} | sqlite3 "$run/ls/mdb.mdb"
"$run/ls/quickcue" >/dev/null 2>&1 &
pid=$!; pids+=("$pid")
sleep 5
quickcue_rss="$(rss_kib "$pid")"
kill "$pid"; wait "$pid" 2>/dev/null || true

# Seek latency (Google Benchmark, manual time: play() to the first bytes written).
seek="$("$build/bench/bench_seek" --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_SeekToFirstSound/ { split($1, n, "/"); printf "%s%% %.1f ms, ", n[2], $3 }')"
seek="${seek%, }"

mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
echo "| What | Figure | Command |"
echo "|---|---|---|"
echo "| Idle scheduler, CPU over ${idle_seconds} s (demo timetable, offscreen) | ${idle_pct} % of a core (goal ≤ 0.2 %) | \`bash bench/figures.sh build\` |"
echo "| Start to the main window's first paint (offscreen, median of 10) | ${startup_in_ms} ms in the process, ${startup_exec_ms} ms from exec | \`build/bench/bench_startup RUNDIR \$(date +%s%N)\` |"
echo "| Resident memory of \`chimeplan\` (VmRSS after 5 s, offscreen) | $(mib "$chimeplan_rss") | \`bash bench/figures.sh build\` |"
echo "| Resident memory of \`quickcue\` with 100 clips (VmRSS after 5 s, offscreen) | $(mib "$quickcue_rss") | \`bash bench/figures.sh build\` |"
echo "| quickcue seek: play from a percentage of a 5-minute clip to its first sound written | ${seek} | \`build/bench/bench_seek\` |"
