# Shared by the install checks: a temporary folder removed on exit, and a failure that names its cause.
set -uo pipefail

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kavo-install-test.XXXXXX") || exit 1
trap 'rm -rf "$WORK"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

need_tool() {
  command -v "$1" >/dev/null 2>&1 || { echo "FAIL: $1 is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# The files an install writes under its prefix, one a line, as "find -printf '%P'" lists them.
expected_install_files() {
  local program_dir="lib/kavoflvplayer/Kavo FLV Player"
  printf '%s\n' \
    "bin/kavoflvplayer" \
    "bin/kavomp3converter" \
    "$program_dir/kavoflvplayer" \
    "$program_dir/Bin/kavomp3converter" \
    "$program_dir/Bin/ffmpeg" \
    "$program_dir/Bin/ffprobe" \
    "share/applications/example.kavolabs.KavoFlvPlayer.desktop" \
    "share/applications/example.kavolabs.KavoMp3Converter.desktop" \
    "share/metainfo/example.kavolabs.KavoFlvPlayer.metainfo.xml" \
    "share/man/man1/kavoflvplayer.1.gz" \
    "share/man/man1/kavomp3converter.1.gz" \
    "share/doc/kavoflvplayer/copyright" \
    "share/doc/kavoflvplayer/changelog.gz" \
    "share/icons/hicolor/scalable/apps/kavoflvplayer.svg"
  for size in 16 22 24 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x${size}/apps/kavoflvplayer.png"
  done
}
