#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player, with the file given if any: ./run.sh [FILE]
set -uo pipefail
# A file given on the command line is named from where the user stands, before this script moves.
arguments=()
for argument in "$@"; do
  case "$argument" in
    /*) ;;
    *) [ -e "$argument" ] && argument="$PWD/$argument" ;;
  esac
  arguments+=("$argument")
done
cd "$(dirname "$0")"
scripts/setup.sh || exit 1
scripts/build.sh build || exit 1
player="build/Kavo FLV Player/kavoflvplayer"
echo "==> Starting the player"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "    (no display: running it on a virtual screen through xvfb-run)"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$player" "${arguments[@]}"
fi
exec "$player" "${arguments[@]}"
