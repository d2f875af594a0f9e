#!/usr/bin/env bash
# --help and --version of both programs: printed to standard output, exit 0, no display needed.
# Usage: information_options.sh <build folder> <version>
. "$(dirname "$0")/common.sh"
build=$1
version=$2
player="$build/Kavo FLV Player/kavoflvplayer"
converter="$build/Kavo FLV Player/Bin/kavomp3converter"

# Runs a program with no display at all: a program that made its QApplication would fail here.
without_display() {
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
    timeout 20 "$@"
}

mkdir -p "$WORK/home"
while read -r name program option first_line must_contain; do
  path=$player
  [ "$program" = converter ] && path=$converter
  without_display "$path" "$option" >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -eq 0 ] || fail "$name $option: exit status $status ($(cat "$WORK/err"))"
  [ -s "$WORK/err" ] && fail "$name $option wrote to standard error: $(cat "$WORK/err")"
  [ "$(head -n 1 "$WORK/out")" = "${first_line//_/ }" ] || fail "$name $option: first line '$(head -n 1 "$WORK/out")'"
  grep -qF -- "${must_contain//_/ }" "$WORK/out" || fail "$name $option: no '${must_contain//_/ }' in: $(cat "$WORK/out")"
done <<TABLE
kavoflvplayer    player    --version kavoflvplayer_${version}_(Build_1011)    Kavo_FLV_Player
kavoflvplayer    player    --help    kavoflvplayer_${version}_(Build_1011)    Usage:_kavoflvplayer_[FILE]
kavoflvplayer    player    --help    kavoflvplayer_${version}_(Build_1011)    F,_F11,_Alt+Return,_double-click_on_the_picture
kavoflvplayer    player    --help    kavoflvplayer_${version}_(Build_1011)    Q,_Ctrl+Q,_Ctrl+W
kavomp3converter converter --version kavomp3converter_${version}_(Build_1011) Kavo_MP3_Converter
kavomp3converter converter --help    kavomp3converter_${version}_(Build_1011) Usage:_kavomp3converter_VIDEO_OUTPUT-FOLDER_QUALITY_SHOW-AFTERWARDS
kavoflvplayer    player    -h        kavoflvplayer_${version}_(Build_1011)    Usage:_kavoflvplayer_[FILE]
kavomp3converter converter -h        kavomp3converter_${version}_(Build_1011) Usage:_kavomp3converter_VIDEO_OUTPUT-FOLDER_QUALITY_SHOW-AFTERWARDS
TABLE

# A failed write to standard output is not a success.
for path in "$player" "$converter"; do
  if without_display "$path" --help >/dev/full 2>/dev/null; then
    fail "$(basename "$path") --help reported success although standard output could not be written"
  fi
done

# As in other programs, --help and --version count wherever they stand before "--", also among the
# converter's arguments; after "--" they are arguments like any other (here: a video to convert, whose
# window then finds no display).
without_display "$converter" /tmp/clip.flv --version /tmp >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" -eq 0 ] || fail "kavomp3converter /tmp/clip.flv --version /tmp: exit status $status ($(cat "$WORK/err"))"
[ "$(head -n 1 "$WORK/out")" = "kavomp3converter $version (Build 1011)" ] ||
  fail "kavomp3converter /tmp/clip.flv --version /tmp did not print the version: $(cat "$WORK/out")"
without_display "$converter" -- --version /tmp >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" -ne 0 ] || fail "kavomp3converter -- --version /tmp: expected the window to be attempted, got exit 0"
grep -q "Build" "$WORK/out" && fail "kavomp3converter -- --version /tmp printed the version"
grep -qi "display" "$WORK/err" || fail "kavomp3converter -- --version /tmp: expected the no-display error, got: $(cat "$WORK/err")"

finish
