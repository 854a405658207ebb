#!/usr/bin/env bash
# How soon after its second an event is heard. Starts a private PulseAudio server with a null
# sink, runs the built chimeplan on a run directory of its own whose list has an event every two
# seconds, records the sink's monitor, finds where each sound begins and prints how long after
# its event's second that was: p50, p99 and the largest, in milliseconds.
# With CUT=1 every other event plays a quiet piece still playing when the next falls due: the
# loud events, which are measured, each cut the sound before them.
# The recording is placed in time by the moment parec stops. parec's own latency (20 ms asked) and
# the null sink, which mixes ahead in blocks, make that good to some tens of milliseconds either
# way; the play log's 开始 (when the first samples went to the server) is shown beside it.
# Usage: bash bench/start_precision.sh [BUILD_DIR] [EVENTS]   (defaults: build, 60)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
events=${2:-60}
cut=${CUT:-0}
for needed in "$build/run/chimeplan" "$build/bench/sound-onsets" "$build/tones/bell.mp3"; do
  [[ -e $needed ]] || { echo "missing $needed: build the project first" >&2; exit 1; }
done
for tool in pulseaudio pactl parec pacat sqlite3 iconv; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

# A private sound server.
source scripts/private-pulse.sh

# The whole run falls on one date: the events must all be on today's list.
span=$(( events * 2 + 30 ))
while [ $(( 10#$(date +%H) * 3600 + 10#$(date +%M) * 60 + 10#$(date +%S) + span )) -ge 86400 ]; do
  sleep 5
done

run=$work/run
mkdir -p "$run/setup"
cp "$build/run/chimeplan" "$run/"
ln -s "$build/run/setup/tickdown.so" "$run/setup/tickdown.so"
"$build/tools/chimeplan-layout" "$run" >/dev/null
printf '[当前时令]\r\n时令名=夏令\r\n' | iconv -f UTF-8 -t GBK >"$run/setup/pz.ini"
first_epoch=$(( $(date +%s) + 10 ))
weekdays=(星期日 星期一 星期二 星期三 星期四 星期五 星期六)
weekday=${weekdays[$(date -d "@$first_epoch" +%w)]}
{
  echo "begin;"
  for ((i = 0; i < events; i++)); do
    time=$(( 10#$(date -d "@$(( first_epoch + 2 * i ))" +%H%M%S) ))
    piece=$build/tones/bell.mp3 length=1秒
    if [ "$cut" = 1 ] && [ $(( i % 2 )) = 0 ]; then piece=$build/tones/quiet.mp3 length=5秒; fi
    echo "insert into 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令)
          values ('铃$i', $time, '$piece', '$length', '1', '', '', '$weekday', '夏令');"
  done
  echo "commit;"
} | sqlite3 "$run/db/事件列表.mdb"

parec -d cap.monitor --latency-msec=20 --format=s16le --rate=44100 --channels=1 >"$work/rec.raw" &
parec_pid=$!
pids+=($parec_pid)
QT_QPA_PLATFORM=offscreen CHIMEPLAN_AUDIO_DRIVER=pulse "$run/chimeplan" >"$work/chimeplan.log" 2>&1 &
pids+=($!)

last_epoch=$(( first_epoch + 2 * (events - 1) ))
echo "$events events, one every 2 s, from $(date -d "@$first_epoch" +%T) to $(date -d "@$last_epoch" +%T)"
while [ "$(date +%s)" -lt $(( last_epoch + 3 )) ]; do sleep 0.2; done
kill "$parec_pid"
stopped=$(date +%s.%N)
wait "$parec_pid" 2>/dev/null || true

# A sound begins where the level first passes the threshold after at least 0.1 s below it: the
# bell is at half of full scale, the quiet piece at an eighth, below the threshold.
"$build/bench/sound-onsets" "$work/rec.raw" 44100 8000 0.1 >"$work/onsets"
# Each sound belongs to the event whose second is nearest; its delay in milliseconds.
awk -v t="$stopped" -v first="$first_epoch" -v n="$events" -v cut="$cut" '
  NR == 1 { samples = $1; next }
  {
    heard = t - (samples - $1) / 44100
    i = int((heard - first) / 2 + 0.5)
    if (i >= 0 && i < n && !seen[i]++ && (!cut || i % 2)) printf "%.1f\n", (heard - (first + 2 * i)) * 1000
  }' "$work/onsets" | sort -n >"$work/delays"
# The same for the moment the program handed the first samples to the server, from the play log:
# what is left is the server's latency.
sqlite3 "$run/db/播放记录.db" "select printf('%.1f', ((substr(开始, 12, 2) * 3600 + substr(开始, 15, 2) * 60
    + substr(开始, 18, 6)) - (计划时刻 / 10000 * 3600 + 计划时刻 / 100 % 100 * 60 + 计划时刻 % 100)) * 1000)
  from 播放记录 where 开始 is not null and 文件路径 like '%bell.mp3'" | sort -n >"$work/written"

# min, p50, p99 and max of a sorted file of figures.
figures() {
  local n; n=$(wc -l <"$1")
  [ "$n" -gt 0 ] || { echo "none"; return; }
  rank() { sed -n "$(( ($1 * n + 99) / 100 ))p" "$2"; }
  echo "min $(head -1 "$1")  p50 $(rank 50 "$1")  p99 $(rank 99 "$1")  max $(tail -1 "$1")" \
    " (largest five: $(tail -5 "$1" | tr '\n' ' '))"
}
heard=$(wc -l <"$work/delays")
loud=$(( cut == 1 ? events / 2 : events ))
echo "heard $heard of $loud loud events ($(( $(wc -l <"$work/onsets") - 1 - heard )) other sounds)"
echo "heard after the second, ms:   $(figures "$work/delays")"
echo "written after the second, ms: $(figures "$work/written")"
[ "$heard" -eq "$loud" ] || { echo "chimeplan said:"; cat "$work/chimeplan.log"; exit 1; }
