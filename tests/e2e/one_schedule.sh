#!/usr/bin/env bash
# Starts two `chimeplan --service` and one windowed chimeplan at the same moment on one run
# directory, with one event a few seconds ahead, and records a private PulseAudio server's sink.
# One schedule runs: exactly one of the three holds the run directory's lock, only that one opens
# a stream on the sound server, the event sounds once and has one row in the play log, and a
# --service that finds the lock taken ends with status 1. The windowed one, when it is not the
# one that runs the schedule, is ended here at the end, whatever it shows meanwhile.
# Usage: one_schedule.sh BUILT_RUN_DIR TOOLS_DIR TONE_DIR SOUND_ONSETS
set -euo pipefail
built_run=$1 tools=$2 tones=$3 sound_onsets=$4

# A private sound server.
source "$(dirname "$0")/../../scripts/private-pulse.sh"

source "$(dirname "$0")/one_event_run.sh"

# One event eight seconds from now: 2 s of a 3 s tone.
make_one_event_run "$built_run" "$tools" 8 一次 "$tones/bell.mp3" 2秒

parec -d cap.monitor --latency-msec=20 --format=s16le --rate=44100 --channels=1 >"$work/rec.raw" &
parec_pid=$!
pids+=($parec_pid)

export CHIMEPLAN_AUDIO_DRIVER=pulse
"$run/chimeplan" --service >"$work/service1.log" 2>&1 &
service1=$!
"$run/chimeplan" --service >"$work/service2.log" 2>&1 &
service2=$!
QT_QPA_PLATFORM=offscreen "$run/chimeplan" >"$work/window.log" 2>&1 &
window=$!
pids+=($service1 $service2 $window)

fail() {
  echo "FAIL: $*"
  for log in service1 service2 window; do echo "--- $log"; cat "$work/$log.log"; done
  exit 1
}

# The processes that hold a lock on the run directory's lock file, from the kernel's list.
lock_holders() {
  local inode
  inode=$(stat -c %i "$run/db/chimeplan.lock" 2>/dev/null) || return 0
  awk -v inode="$inode" '$2 != "->" { split($6, id, ":"); if (id[3] == inode) print $5 }' /proc/locks
}

holders=
for _ in $(seq 100); do
  holders=$(lock_holders)
  [ -n "$holders" ] && break
  sleep 0.1
done
[ "$(wc -w <<<"$holders")" -eq 1 ] || fail "lock holders: '${holders}'"
holder=$holders
case $holder in
  "$service1") echo "the first service runs the schedule" ;;
  "$service2") echo "the second service runs the schedule" ;;
  "$window") echo "the windowed program runs the schedule" ;;
  *) fail "the lock is held by $holder, none of the three" ;;
esac

# Sets `status` to the exit status of a process of this script once it has ended, waiting up to
# ten seconds; to "running" when it has not ended by then.
wait_for_exit() {
  local state=
  for _ in $(seq 100); do
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || break
    [ "$state" = Z ] && break
    sleep 0.1
  done
  status=running
  [ "${state:-Z}" = Z ] || return 0
  status=0
  wait "$1" || status=$?
}

# A service that found the lock taken has ended with status 1.
for service in $service1 $service2; do
  [ "$service" = "$holder" ] && continue
  wait_for_exit "$service"
  [ "$status" = 1 ] || fail "a service beside the one that runs the schedule: status $status"
done

# Until the event has sounded and its play length is long over, note every process that has a
# stream on the sound server.
streams=
while [ "$(date +%s)" -lt $(( event_epoch + 5 )) ]; do
  streams+=" $(pactl list sink-inputs | sed -n 's/.*application\.process\.id = "\([0-9]*\)".*/\1/p')"
  sleep 0.2
done
kill "$parec_pid"
wait "$parec_pid" 2>/dev/null || true

players=$(tr ' ' '\n' <<<"$streams" | sed '/^$/d' | sort -u | tr '\n' ' ')
[ "$players" = "$holder " ] || fail "streams on the sound server came from: '${players}'"
[ "$(lock_holders)" = "$holder" ] || fail "the lock changed hands"

# One sound: the first loud sample after at least half a second of quiet, counted once.
mapfile -t onsets < <("$sound_onsets" "$work/rec.raw" 44100 1000 0.5)
[ "$(( ${#onsets[@]} - 1 ))" -eq 1 ] || fail "$(( ${#onsets[@]} - 1 )) sounds were recorded"

rows=$(sqlite3 -cmd ".timeout 2000" "$run/db/播放记录.db" \
  "select count(*) || ' ' || group_concat(结果) from 播放记录 where 事件名 = '一次'")
[ "$rows" = "1 已播放" ] || fail "the play log holds for the event: '${rows}'"
echo "one sound, one row, played by process $holder alone"
echo "PASS"
