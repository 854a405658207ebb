# Sourced by the scripts that play through a real sound server (the end-to-end test, the start
# precision benchmark): a temporary folder, a private PulseAudio server with a null sink "cap"
# whose monitor can be recorded, and the clean-up of both when the script exits.
# Sets: work (the temporary folder), pids (processes killed at exit; add yours).

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/xdg HOME=$work/home
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$HOME"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
  --load="module-null-sink sink_name=cap" \
  --load="module-native-protocol-unix auth-anonymous=1" >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null || { echo "PulseAudio did not start:"; cat "$work/pulse.log"; exit 1; }
pactl set-default-sink cap
# The first stream after the server starts is taken up late; a moment of silence gets that over.
timeout 1.5 pacat --format=s16le --rate=44100 --channels=1 /dev/zero || true
