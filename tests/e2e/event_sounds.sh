#!/usr/bin/env bash
# Starts PulseAudio with a null sink, runs the built chimeplan on a temporary run directory with
# one event a few seconds ahead, records the sink, and checks that the sound begins within half a
# second of the event's second and ends after its play length (3 s of a 6 s piece).
# Usage: event_sounds.sh BUILT_RUN_DIR TOOLS_DIR TONE_DIR SOUND_SPAN
set -euo pipefail
built_run=$1 tools=$2 tones=$3 sound_span=$4

# A private sound server.
source "$(dirname "$0")/../../scripts/private-pulse.sh"

source "$(dirname "$0")/one_event_run.sh"

# One event six seconds from now.
make_one_event_run "$built_run" "$tools" 6 端到端 "$tones/rain1.mp3" 3秒

# A small recording latency, so the recording's end is the moment parec stops.
parec -d cap.monitor --latency-msec=20 --format=s16le --rate=44100 --channels=1 >"$work/rec.raw" &
parec_pid=$!
pids+=($parec_pid)
QT_QPA_PLATFORM=offscreen CHIMEPLAN_AUDIO_DRIVER=pulse \
  "$run/chimeplan" >"$work/chimeplan.log" 2>&1 &
pids+=($!)

# Until the event has sounded and its play length is long over.
while [ "$(date +%s)" -lt $(( event_epoch + 10 )) ]; do sleep 0.2; done
kill "$parec_pid"
stopped=$(date +%s.%N)
wait "$parec_pid" 2>/dev/null || true

read -r samples first last < <("$sound_span" "$work/rec.raw" 1000)
if [ "$first" -lt 0 ]; then
  echo "FAIL: no sound was recorded"; cat "$work/chimeplan.log"; exit 1
fi
# The recording's last sample is the moment parec was stopped.
read -r begin duration < <(awk -v s="$samples" -v f="$first" -v l="$last" -v t="$stopped" \
  -v e="$event_epoch" 'BEGIN { start = t - (s - f) / 44100; end = t - (s - l) / 44100;
                               printf "%.3f %.3f\n", start - e, end - start }')
echo "sound began ${begin} s after the event's second and lasted ${duration} s"
# The event sounds in the pass of its own second (how precisely is for bench/start_precision.sh;
# the recording is placed in time to some tens of milliseconds, either way);
# the player ends the sound at the play length itself, not at the pass after it.
awk -v b="$begin" -v d="$duration" 'BEGIN { exit !(b >= -0.1 && b <= 0.5 && d >= 2.9 && d <= 3.2) }' || {
  echo "FAIL: expected a start within 0.5 s of the event and a length of 2.9-3.2 s"; exit 1; }
echo "PASS"
