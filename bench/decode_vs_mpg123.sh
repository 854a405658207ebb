#!/bin/bash
# Decoding speed of the five-minute tone: the mpg123 program in test mode (decode, no output)
# next to our decoder's benchmark. Usage: bench/decode_vs_mpg123.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=${1:-$(dirname "$0")/../build}
runs=${2:-5}
tone=$build/tones/long.mp3
bench=$build/bench/bench_audio
for needed in "$tone" "$bench"; do
  [[ -e $needed ]] || { echo "missing $needed (build the tones and bench_audio first)" >&2; exit 1; }
done
command -v mpg123 >/dev/null || { echo "mpg123 is not installed" >&2; exit 1; }

echo "mpg123 -t -q, $runs runs on $(basename "$tone"):"
times=()
for ((i = 1; i <= runs; i++)); do
  start=$(date +%s%N)
  mpg123 -t -q "$tone"
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
  echo "  run $i: ${times[-1]} ms"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
total=0
for ms in "${times[@]}"; do total=$((total + ms)); done
echo "  median: ${sorted[runs / 2]} ms per file, mean: $((total / runs)) ms (includes starting the program)"

echo
echo "bench_audio, decoding the same file:"
"$bench" --benchmark_filter='Decode|Player' --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^BM_'
