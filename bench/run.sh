#!/usr/bin/env bash
# Measures the player and the converter side by side with mpv and bare FFmpeg on media made here, on a
# virtual desktop of its own (Xvfb with openbox), and ends with one line per metric:
#   <metric> ours=<value> mpv=<value> ratio=<ours/mpv> ours_min= ours_max= mpv_min= mpv_max= n=<rounds>
# Rounds alternate between the two sides. ROUNDS (default 5) sets the rounds per metric; first_frame runs
# twice as many for its 90th percentile. bench/RESULTS.md says what each metric measures.
# ONLY="convert convert_copy" (metric names; cpu, idle and seek stand for their groups) measures only those.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${ROUNDS:-5}

# On a machine whose builds share a lock, this build takes its turn. BUILT=1: the caller has built and
# holds the lock for the whole run.
if [ -n "${BUILT:-}" ]; then
  :
elif [ -e /tmp/kavo-build.lock ]; then
  flock /tmp/kavo-build.lock scripts/build.sh build >/dev/null
else
  scripts/build.sh build >/dev/null
fi
bin=$root/build/bench
watcher=$bin/watcher/watcher
player="$root/build/Kavo FLV Player/kavoflvplayer"
converter="$root/build/Kavo FLV Player/Bin/kavomp3converter"
ffmpeg_bin="$root/build/Kavo FLV Player/Bin/ffmpeg"

work=$(mktemp -d)
media=$work/media
figures=$work/figures
mkdir -p "$media" "$figures"
source bench/lib.sh
wants() {  # wants <section>: the section is measured in this run
  [ -z "${ONLY:-}" ] || [[ " $ONLY " == *" $1 "* ]]
}
# FIGURES=<folder> keeps every round's figures there.
trap 'stop_desktop; [ -n "${FIGURES:-}" ] && cp -r "$figures" "$FIGURES"; rm -rf "$work"' EXIT

echo "==> Making the test media"
make_media
start_desktop
echo "==> Desktop $DISPLAY (Xvfb $XVFB_PID, openbox)"

# The player shows each clip a little smaller than its own size (inside its frame); mpv's window is given
# the same picture size, measured from screenshots of both (the magenta box and the red bar).
declare -A shown=([clip360.mp4]=631x355 [clip720.mp4]=1271x715 [clip.flv]=311x233)
mpv_x11=(mpv --no-config --vo=x11 --ao=null)

# Runs the watcher; its figures line goes to stdout. A failed run is told and tried once more; a second
# failure stops the benchmark.
observe() {
  local line status try
  for try in 1 2; do
    status=0
    line=$("$watcher" "$@") || status=$?
    if [ -n "$(field seconds "$line")" ]; then
      echo "$line"
      return
    fi
    echo "    watcher $* failed (exit status $status): $line" >&2
  done
  echo "ERROR: the watcher failed twice" >&2
  exit 1
}

# A program run with a fresh home folder of its own; its standard output is the caller's.
fresh_home() {
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  HOME=$home XDG_RUNTIME_DIR=$home "$@"
  rm -rf "$home"
}

record() {  # record <metric> <side> <value>
  echo "$3" >>"$figures/$1.$2"
}

if wants first_frame; then
echo "==> first_frame: start to the first picture on the screen (clip360.mp4, $((2 * rounds)) rounds) [${SECONDS}s]"
for ((round = 0; round < 2 * rounds; ++round)); do
  record first_frame ours "$(field seconds "$(observe frame -- "$player" "$media/clip360.mp4")")"
  record first_frame mpv "$(field seconds "$(observe frame -- "${mpv_x11[@]}" --geometry=${shown[clip360.mp4]} \
    "$media/clip360.mp4")")"
done
cp "$figures/first_frame.ours" "$figures/first_frame_p90.ours"
cp "$figures/first_frame.mpv" "$figures/first_frame_p90.mpv"
fi

if wants start_window; then
echo "==> start_window: start to the first drawing in the program's window, no file [${SECONDS}s]"
for ((round = 0; round < rounds; ++round)); do
  record start_window ours "$(field seconds "$(observe window -- "$player")")"
  record start_window mpv "$(field seconds "$(observe window -- "${mpv_x11[@]}" --idle --force-window)")"
done
fi

if wants cpu; then
echo "==> cpu: CPU seconds of the whole program over 10 s of steady playback, from 2 s after its first picture [${SECONDS}s]"
for clip in clip360.mp4 clip720.mp4 clip.flv; do
  metric=cpu_360p
  [ "$clip" = clip720.mp4 ] && metric=cpu_720p
  [ "$clip" = clip.flv ] && metric=cpu_flv
  for ((round = 0; round < rounds; ++round)); do
    line=$(observe frame --settle 2 --measure 10 --xserver "$XVFB_PID" -- "$player" "$media/$clip")
    record "$metric" ours "$(field cpu "$line")"
    record "x_$metric" ours "$(field xcpu "$line")"
    line=$(observe frame --settle 2 --measure 10 --xserver "$XVFB_PID" -- "${mpv_x11[@]}" --geometry="${shown[$clip]}" \
      "$media/$clip")
    record "$metric" mpv "$(field cpu "$line")"
    record "x_$metric" mpv "$(field xcpu "$line")"
    # The floor: decoding alone, as fast as it goes, no sound, for the same 10 s of video.
    record "floor_$metric" mpv "$(field cpu "$(observe exit -- mpv --no-config --vo=null --untimed --no-audio \
      --length=10 "$media/$clip")")"
    # The price of the window fit, paid once per opened file: the player's FFmpeg probe of the file, run alone.
    record "probe_$metric" ours "$(field cpu "$(observe exit -- "$ffmpeg_bin" -i "$media/$clip")")"
  done
done

fi

if wants next_file; then
echo "==> next_file: the key that opens a play list's next file to that file's first picture [${SECONDS}s]"
echo "    (clip360.mp4 then next360.mp4, the same size; the key 1 s after the first picture; ours: N, mpv: Return,"
echo "    its playlist-next)"
for ((round = 0; round < rounds; ++round)); do
  record next_file ours "$(field from_key "$(observe next --settle 1 --key 0x6e -- "$player" "$media/clip360.mp4" \
    "$media/next360.mp4")")"
  record next_file mpv "$(field from_key "$(observe next --settle 1 --key 0xff0d -- "${mpv_x11[@]}" \
    --geometry=${shown[clip360.mp4]} "$media/clip360.mp4" "$media/next360.mp4")")"
done
fi

if wants idle; then
echo "==> idle: time on a processor and wake-ups over 5 s, 1 s after pausing / after the window shows [${SECONDS}s]"
# Threads' run time from /proc/<pid>/task/*/schedstat (to the nanosecond: the 10 ms ticks of user+sys cannot
# tell 0.01 s apart), given per 10 s.
idle() {  # idle <metric> <side> <watcher arguments...>
  local metric=$1 side=$2 line
  shift 2
  line=$(observe "$@")
  record "$metric" "$side" "$(awk -v r="$(field run "$line")" 'BEGIN { printf "%.4f", r * 10 / 5 }')"
  record "wakeups_$metric" "$side" "$(field wakeups "$line")"
}
for ((round = 0; round < rounds; ++round)); do
  # The player pauses on the space bar (as its pause button does); mpv starts paused.
  idle idle_paused ours frame --key 0x20 --settle 1 --measure 5 -- "$player" "$media/clip360.mp4"
  idle idle_paused mpv frame --settle 1 --measure 5 -- "${mpv_x11[@]}" --geometry=${shown[clip360.mp4]} --pause \
    "$media/clip360.mp4"
  idle idle_empty ours window --settle 1 --measure 5 -- "$player"
  idle idle_empty mpv window --settle 1 --measure 5 -- "${mpv_x11[@]}" --idle --force-window
done

fi

if wants seek; then
echo "==> seek: seek command to the sought picture, from 1 s to 10 s (key frame) and to 16 s (6 s after one) [${SECONDS}s]"
seek_kinds=(keyframe_playing midgop_playing keyframe_paused midgop_paused)
for ((round = 0; round < rounds; ++round)); do
  ours=$(fresh_home "$bin/seek_bench" "$media/clip360.mp4" 10 16)
  peer=$(fresh_home "${mpv_x11[@]}" --geometry=${shown[clip360.mp4]} --really-quiet --script="$root/bench/seek_timer.lua" \
    --script-opts=seek_timer-keyframe=10,seek_timer-midgop=16 "$media/clip360.mp4")
  null=$(fresh_home mpv --no-config --vo=null --ao=null --really-quiet --script="$root/bench/seek_timer.lua" \
    --script-opts=seek_timer-keyframe=10,seek_timer-midgop=16 "$media/clip360.mp4")
  echo "    ours: $ours"
  for kind in "${seek_kinds[@]}"; do
    record "seek_$kind" ours "$(field "$kind" "$ours")"
    record "seek_$kind" mpv "$(field "$kind" "$peer")"
    record "seek_null_$kind" mpv "$(field "$kind" "$null")"
    record "seek_${kind%%_*}" ours "$(field "$kind" "$ours")"
    record "seek_${kind%%_*}" mpv "$(field "$kind" "$peer")"
  done
done

fi

if wants rss_100; then
echo "==> rss_100: resident size at the first picture of the 100th load of clip360.mp4 (ours: 100 streams in turn, mpv: one process) [${SECONDS}s]"
mebibytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
for ((round = 0; round < rounds; ++round)); do
  ours=$(fresh_home "$bin/rss_bench" "$media/clip360.mp4")
  # Like ours, mpv turns every picture into RGB in software (--vo=x11); --vo=null renders nothing.
  peer=$(fresh_home "${mpv_x11[@]}" --geometry=${shown[clip360.mp4]} --really-quiet \
    --script="$root/bench/rss_counter.lua" "$media/clip360.mp4")
  null=$(fresh_home mpv --no-config --vo=null --ao=null --really-quiet --script="$root/bench/rss_counter.lua" \
    "$media/clip360.mp4")
  record rss_100 ours "$(mebibytes "$(field rss_100_kb "$ours")")"
  record rss_100 mpv "$(mebibytes "$(field rss_100_kb "$peer")")"
  record rss_100_null mpv "$(mebibytes "$(field rss_100_kb "$null")")"
  record rss_50 ours "$(mebibytes "$(field rss_50_kb "$ours")")"
  record rss_50 mpv "$(mebibytes "$(field rss_50_kb "$peer")")"
  record open_to_picture ours "$(field open_to_picture_s "$ours")"
  record close_to_gone ours "$(field close_to_gone_s "$ours")"
done

fi

if wants convert; then
echo "==> convert: the converter from the START click to its result message [${SECONDS}s]"
echo "    against the same ffmpeg command run bare (concert.mp4, 4 minutes of 360p with AAC sound)"
for ((round = 0; round < rounds; ++round)); do
  rm -rf "$work/out" && mkdir -p "$work/out"
  # The Start button lies at (191, 95) and is 91x33 in the converter's window.
  record convert ours "$(field from_click "$(observe convert --click 236,111 --limit 120 -- "$converter" \
    "$media/concert.mp4" "$work/out" 192k false)")"
  [ -s "$work/out/concert.mp3" ] || { echo "ERROR: the converter wrote no concert.mp3" >&2; exit 1; }
  record convert mpv "$(field seconds "$(observe exit --limit 120 -- "$ffmpeg_bin" -y -i "$media/concert.mp4" \
    -acodec libmp3lame -ab 192k "$work/out/bare.mp3")")"
done
fi

if wants convert_copy; then
echo "==> convert_copy: the converter copying an MP3 track as it is, from the START click to its result message [${SECONDS}s]"
echo "    against bare ffmpeg encoding the same track at 128k (concert.flv, 4 minutes with 128 kbit/s MP3 sound)"
for ((round = 0; round < rounds; ++round)); do
  rm -rf "$work/out" && mkdir -p "$work/out"
  # Handed 128k, the converter picks the track's own 128 Kbps entry: encoding again could only lose.
  record convert_copy ours "$(field from_click "$(observe convert --click 236,111 --limit 120 -- "$converter" \
    "$media/concert.flv" "$work/out" 128k false)")"
  [ -s "$work/out/concert.mp3" ] || { echo "ERROR: the converter wrote no concert.mp3" >&2; exit 1; }
  record convert_copy mpv "$(field seconds "$(observe exit --limit 120 -- "$ffmpeg_bin" -y -i "$media/concert.flv" \
    -acodec libmp3lame -ab 128k "$work/out/bare.mp3")")"
done
fi

if wants convert_batch; then
echo "==> convert_batch: one --files run of eight videos from the START click to its summary [${SECONDS}s]"
echo "    against the same ffmpeg commands run bare one after another (1-minute 360p videos with AAC sound)"
mkdir -p "$media/batch"
for ((i = 1; i <= 8; ++i)); do
  # Eight different videos: each its own tone and picture.
  ffmpeg -loglevel error -nostdin -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=$((200 + 50 * i)):duration=60" -vf "hue=h=$((40 * i))" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$media/batch/talk $i.mp4"
done
batch_home=$work/batch-home
for ((round = 0; round < rounds; ++round)); do
  rm -rf "$batch_home" "$work/out" && mkdir -p "$batch_home/.config" "$work/out"
  # The player's settings the converter takes: the output folder, 192k, no file manager afterwards.
  printf '[Software%%5C%%5CKavo%%20FLV%%20Player]\nDefault%%20Output%%20Directory=%s\nMP3%%20Quality=192k\nOpen%%20MP3%%20Folder=false\n' \
    "$work/out" >"$batch_home/.config/kavoflvplayer.ini"
  # The START button lies at (530, 387) and is 91x33 in the 720x460 window of many videos.
  # The watcher gives the program a fresh home; env (which becomes the converter) points it at these settings.
  record convert_batch ours "$(field from_click "$(observe convert --click 575,403 --limit 300 -- \
    env XDG_CONFIG_HOME="$batch_home/.config" "$converter" --files "$media/batch")")"
  made=$(find "$work/out" -name '*.mp3' -size +100k | wc -l)
  [ "$made" = 8 ] || { echo "ERROR: the converter wrote $made of the 8 MP3 files" >&2; exit 1; }
  record convert_batch mpv "$(field seconds "$(observe exit --limit 300 -- bash -c 'for f in "$1"/*.mp4; do
      "$2" -y -i "$f" -acodec libmp3lame -ab 192k "$3/bare.mp3" 2>/dev/null || exit 1; done' bare "$media/batch" \
    "$ffmpeg_bin" "$work/out")")"
done
fi

if [ -z "${ONLY:-}" ]; then
echo
echo "==> Other figures (not metrics) [${SECONDS}s]"
for metric in cpu_360p cpu_720p cpu_flv; do
  read -r xo _ < <(summary <"$figures/x_$metric.ours")
  read -r xp _ < <(summary <"$figures/x_$metric.mpv")
  read -r floor floor_min floor_max _ < <(summary <"$figures/floor_$metric.mpv")
  echo "x_server_$metric ours=$xo mpv=$xp (Xvfb's CPU seconds over the same 10 s)"
  echo "decode_floor_$metric mpv=$floor min=$floor_min max=$floor_max (mpv --vo=null --untimed --no-audio, 10 s of video)"
done
for kind in idle_paused idle_empty; do
  read -r wo wo_min wo_max _ < <(summary <"$figures/wakeups_$kind.ours")
  read -r wp wp_min wp_max _ < <(summary <"$figures/wakeups_$kind.mpv")
  echo "wakeups_$kind ours=$wo/s ($wo_min..$wo_max) mpv=$wp/s ($wp_min..$wp_max)"
done
for kind in "${seek_kinds[@]}"; do
  metric_line "$figures/seek_$kind" | sed 's/^/sub: /'
  read -r sn _ < <(summary <"$figures/seek_null_$kind.mpv")
  echo "sub: seek_$kind with mpv --vo=null: $sn"
done
metric_line "$figures/rss_50" | sed 's/^/sub: /'
read -r rn rn_min rn_max _ < <(summary <"$figures/rss_100_null.mpv")
echo "sub: rss_100 with mpv --vo=null: $rn (min $rn_min, max $rn_max)"
read -r open_s _ < <(summary <"$figures/open_to_picture.ours")
read -r gone_s _ < <(summary <"$figures/close_to_gone.ours")
echo "rss_bench per load: ${open_s} s from a new stream to its first picture, ${gone_s} s from close() to destroyed"
fi

echo
if [ -e "$figures/probe_cpu_360p.ours" ]; then
  read -r probe probe_min probe_max _ < <(cat "$figures"/probe_cpu_*.ours | summary)
  echo "probe_cpu ours=$probe ours_min=$probe_min ours_max=$probe_max (CPU seconds of the window fit's FFmpeg probe per opened file, all three clips)"
fi
for metric in first_frame first_frame_p90 start_window next_file cpu_360p cpu_720p cpu_flv seek_keyframe seek_midgop \
  idle_paused idle_empty rss_100 convert convert_copy convert_batch; do
  which=median
  [ "$metric" = first_frame_p90 ] && which=p90
  if [ -e "$figures/$metric.ours" ]; then
    metric_line "$figures/$metric" "$which"
  fi
done
