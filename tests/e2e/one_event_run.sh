# Sourced by the end-to-end tests: a run directory of their own in $work with the built program,
# the countdown plug-in, the season 夏令 and one event a few seconds ahead.
# Usage: make_one_event_run BUILT_RUN_DIR TOOLS_DIR SECONDS_AHEAD NAME FILE PLAY_LENGTH
# Sets: run (the run directory), event_epoch (the event's second, in seconds since 1970).
make_one_event_run() {
  local built_run=$1 tools=$2 ahead=$3 name=$4 file=$5 length=$6
  # Not across midnight: the event must fall on today's list.
  while [ "$(date +%H%M%S)" -ge 235940 ]; do sleep 5; done
  run=$work/run
  mkdir -p "$run/setup"
  cp "$built_run/chimeplan" "$run/"
  ln -s "$built_run/setup/tickdown.so" "$run/setup/tickdown.so"
  "$tools/chimeplan-layout" "$run"
  printf '[当前时令]\r\n时令名=夏令\r\n' | iconv -f UTF-8 -t GBK >"$run/setup/pz.ini"
  event_epoch=$(( $(date +%s) + ahead ))
  local event_time weekday
  event_time=$(( 10#$(date -d "@$event_epoch" +%H%M%S) ))
  local weekdays=(星期日 星期一 星期二 星期三 星期四 星期五 星期六)
  weekday=${weekdays[$(date -d "@$event_epoch" +%w)]}
  sqlite3 "$run/db/事件列表.mdb" "insert into 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令)
    values ('$name', $event_time, '$file', '$length', '1', '', '', '$weekday', '夏令')"
}
