# Helpers of bench/run.sh: the virtual desktop, the test media and the figures' summary.

# Starts a program in the background that names its address on descriptor 3 once it serves. Sets
# STARTED_PID and STARTED_LINE (what it named); stops the run when nothing comes within 30 s.
start_announcing() {  # start_announcing <name> <what it is> <program> <arguments...>
  local name=$1 what=$2
  shift 2
  local pipe="$work/$name.pipe"
  mkfifo "$pipe"
  "$@" 3>"$pipe" >"$work/$name.log" 2>&1 &
  STARTED_PID=$!
  if ! read -r -t 30 STARTED_LINE <"$pipe"; then
    echo "ERROR: $what did not start: $(cat "$work/$name.log")" >&2
    exit 1
  fi
}

# Starts a session bus, Xvfb (it picks a free display itself) and openbox; returns once openbox owns the
# screen. Sets DBUS_SESSION_BUS_ADDRESS, DISPLAY and XVFB_PID. A user's desktop has a session bus; without
# one, Qt's accessibility bridge has libdbus fork an autolaunch helper at every start.
start_desktop() {
  start_announcing bus "the session bus" dbus-daemon --session --nofork --print-address=3
  BUS_PID=$STARTED_PID
  export DBUS_SESSION_BUS_ADDRESS="$STARTED_LINE"
  start_announcing xvfb Xvfb Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp
  XVFB_PID=$STARTED_PID
  export DISPLAY=":$STARTED_LINE"
  unset XAUTHORITY
  HOME="$work/openbox-home" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  OPENBOX_PID=$!
  if ! "$watcher" wait-wm --limit 30 >/dev/null; then
    echo "ERROR: openbox did not take over the screen: $(cat "$work/openbox.log")" >&2
    exit 1
  fi
}

stop_desktop() {
  [ -n "${OPENBOX_PID:-}" ] && kill "$OPENBOX_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  [ -n "${BUS_PID:-}" ] && kill "$BUS_PID" 2>/dev/null
  wait 2>/dev/null || true
}

# Test clips: testsrc2 with a large box of pure magenta (the colour the watcher looks for: nothing else on
# the screen has it), a key frame every 10 s (so 16 s lies 6 s after one), sound on every clip.
make_clip() {  # make_clip <file> <size> <rate> <seconds> <video codec options...>
  make_boxed_clip 0xFF00FF "$@"
}

# The same with a box of another colour: the next clip of a play list has a cyan one (0x00FFFF).
make_boxed_clip() {  # make_boxed_clip <box colour> <file> <size> <rate> <seconds> <video codec options...>
  local colour=$1 file=$2 size=$3 rate=$4 seconds=$5
  shift 5
  ffmpeg -loglevel error -nostdin -y -f lavfi -i "testsrc2=size=$size:rate=$rate:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:duration=$seconds" \
    -vf "drawbox=x=iw/4:y=ih/4:w=iw/2:h=ih/2:color=$colour:t=fill" "$@" "$file"
}

make_media() {
  local h264=(-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 250 -keyint_min 250 -sc_threshold 0 -c:a aac)
  make_clip "$media/clip360.mp4" 640x360 25 40 "${h264[@]}"
  make_boxed_clip 0x00FFFF "$media/next360.mp4" 640x360 25 40 "${h264[@]}"
  make_clip "$media/clip720.mp4" 1280x720 25 40 "${h264[@]}"
  make_clip "$media/clip.flv" 320x240 12 40 -c:v flv1 -g 120 -c:a libmp3lame -ar 22050
  # The converter's input: a music video of four minutes.
  make_clip "$media/concert.mp4" 640x360 25 240 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac
  # The same length as a Flash video, its sound an MP3 track at 128 kbit/s, as most FLV files carry.
  make_clip "$media/concert.flv" 320x240 12 240 -c:v flv1 -c:a libmp3lame -b:a 128k -ar 44100
}

# The value of name=value in a watcher or timer line.
field() {  # field <name> <line>
  sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$2"
}

# median, minimum, maximum and 90th percentile (nearest rank) of the numbers on standard input.
summary() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan nan nan nan"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    p = int(0.9 * NR + 0.999999); if (p < 1) p = 1
    printf "%.4g %.4g %.4g %.4g\n", m, v[1], v[NR], v[p] }'
}

# One metric line from two files of figures (one a line): median ratio, min and max of each side.
# metric_line <figures path of the metric> [median|p90]: reads <path>.ours and <path>.mpv
metric_line() {
  local which=${2:-median}
  read -r om omin omax op90 < <(summary <"$1.ours")
  read -r pm pmin pmax pp90 < <(summary <"$1.mpv")
  local o=$om p=$pm
  [ "$which" = p90 ] && o=$op90 && p=$pp90
  local ratio
  ratio=$(awk -v o="$o" -v p="$p" 'BEGIN { if (p > 0) printf "%.2f", o / p; else print "inf" }')
  printf '%s ours=%s mpv=%s ratio=%s ours_min=%s ours_max=%s mpv_min=%s mpv_max=%s n=%s,%s\n' \
    "$(basename "$1")" "$o" "$p" "$ratio" "$omin" "$omax" "$pmin" "$pmax" \
    "$(wc -l <"$1.ours")" "$(wc -l <"$1.mpv")"
}
