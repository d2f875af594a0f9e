#!/usr/bin/env bash
# The command line of both programs without a display: Qt's options, unknown options, files that start
# with "-", and no display at all. Each answer is one line on the right stream with the right status, and
# nothing aborts (status 134) or dumps core.
# Usage: command_line.sh <build folder> <version>
. "$(dirname "$0")/common.sh"
build=$(cd "$1" && pwd)
player="$build/Kavo FLV Player/kavoflvplayer"
converter="$build/Kavo FLV Player/Bin/kavomp3converter"

mkdir -p "$WORK/home" "$WORK/cwd"
: >"$WORK/cwd/-clip.flv"
# Runs a program in a folder that holds a file named "-clip.flv", with the given DISPLAY (empty: none).
run() {
  local display=$1 program=$2
  shift 2
  (cd "$WORK/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${display:+DISPLAY=$display} \
     HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" timeout 20 "$program" "$@" >"$WORK/out" 2>"$WORK/err")
}

unknown() {
  echo "$1: unknown option \"$2\"; to name a file that starts with \"-\", write \"--\" before it; see \"$1 --help\""
}
no_display="cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)"

# program | status | the whole of standard error | arguments (one a line in the table's last column, "|" between)
while IFS='|' read -r name status expected arguments; do
  path=$player
  [ "$name" = kavomp3converter ] && path=$converter
  IFS=$'\x1f' read -r -a args <<<"${arguments//;/$'\x1f'}"
  run "" "$path" "${args[@]}"
  got=$?
  [ "$got" -eq "$status" ] || fail "$name ${args[*]}: exit status $got, expected $status (stderr: $(cat "$WORK/err"))"
  [ "$(cat "$WORK/err")" = "$expected" ] || fail "$name ${args[*]}: stderr '$(cat "$WORK/err")', expected '$expected'"
  [ -s "$WORK/out" ] && fail "$name ${args[*]}: wrote to standard output: $(cat "$WORK/out")"
done <<TABLE
kavoflvplayer|2|$(unknown kavoflvplayer --fullscreen)|--fullscreen
kavoflvplayer|2|$(unknown kavoflvplayer -x)|clip.flv;-x
kavoflvplayer|2|$(unknown kavoflvplayer -clip.flv)|-clip.flv
kavomp3converter|2|$(unknown kavomp3converter -clip.flv)|-clip.flv;/tmp;128k;false
kavomp3converter|2|$(unknown kavomp3converter --bogus)|--bogus
kavoflvplayer|2|kavoflvplayer: option "-style" needs a value; see "kavoflvplayer --help"|-style
kavoflvplayer|1|kavoflvplayer: $no_display|
kavoflvplayer|1|kavoflvplayer: $no_display|--;-clip.flv
kavoflvplayer|1|kavoflvplayer: $no_display|-style;fusion;-reverse;--;-clip.flv
kavomp3converter|1|kavomp3converter: $no_display|
kavomp3converter|1|kavomp3converter: $no_display|/v/clip.flv;;128k;true
kavoflvplayer|1|kavoflvplayer: cannot open a window: no display (DISPLAY is not set)|-platform;xcb
TABLE

# A display that does not answer: one line and status 1 instead of Qt's abort and core dump.
for path in "$player" "$converter"; do
  name=$(basename "$path")
  run ":65000" "$path"
  got=$?
  [ "$got" -eq 1 ] || fail "$name on a display that does not answer: exit status $got, expected 1"
  [ "$(tail -n 1 "$WORK/err")" = "$name: cannot open a window: the display could not be opened (DISPLAY=\":65000\", WAYLAND_DISPLAY=\"\")" ] ||
    fail "$name on a display that does not answer: last stderr line '$(tail -n 1 "$WORK/err")'"
done

finish
