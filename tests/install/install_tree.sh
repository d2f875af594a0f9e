#!/usr/bin/env bash
# "cmake --install" into a temporary prefix: exactly the expected files, launchers that reach the
# programs, valid desktop entries, AppStream metainfo, icons and manual pages.
# Usage: install_tree.sh <build folder> <version>
. "$(dirname "$0")/common.sh"
build=$1
version=$2
for tool in desktop-file-validate appstreamcli groff identify file gzip; do need_tool "$tool"; done

prefix="$WORK/prefix with space & more"
if ! cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1; then
  cat "$WORK/install.log" >&2
  fail "cmake --install failed"
  finish
fi

# Exactly the expected files, and every one of them in place.
(cd "$prefix" && find . ! -type d -printf '%P\n' | LC_ALL=C sort) >"$WORK/installed"
expected_install_files | LC_ALL=C sort >"$WORK/expected"
diff -u "$WORK/expected" "$WORK/installed" >&2 || fail "installed files differ from the expected list (diff above)"

# Launchers: relative links on the PATH that end at the programs in their program folder.
program_dir="$prefix/lib/kavoflvplayer/Kavo FLV Player"
while read -r launcher target; do
  link="$prefix/bin/$launcher"
  [ -L "$link" ] || { fail "$link is not a link"; continue; }
  case "$(readlink "$link")" in /*) fail "$link points to an absolute path: $(readlink "$link")" ;; esac
  [ "$(readlink -f "$link")" = "$(readlink -f "$program_dir/$target")" ] || fail "$link leads to $(readlink -f "$link")"
  [ -x "$program_dir/$target" ] && [ ! -L "$program_dir/$target" ] || fail "$program_dir/$target is not a program"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH="$prefix/bin:$PATH" timeout 20 "$launcher" --version 2>&1)
  [ "$(head -n 1 <<<"$out")" = "$launcher $version (Build 1011)" ] || fail "$launcher --version through the PATH gave: $out"
done <<'TABLE'
kavoflvplayer kavoflvplayer
kavomp3converter Bin/kavomp3converter
TABLE
[ "$(readlink "$program_dir/Bin/ffmpeg")" = "$(command -v ffmpeg)" ] || fail "Bin/ffmpeg does not link to the system's ffmpeg"
[ "$(readlink "$program_dir/Bin/ffprobe")" = "$(command -v ffprobe)" ] || fail "Bin/ffprobe does not link to the system's ffprobe"

# Desktop entries.
applications="$prefix/share/applications"
for entry in "$applications"/*.desktop; do
  desktop-file-validate "$entry" >"$WORK/validate" 2>&1 || fail "desktop-file-validate $(basename "$entry"): $(cat "$WORK/validate")"
  [ -s "$WORK/validate" ] && fail "desktop-file-validate $(basename "$entry") has remarks: $(cat "$WORK/validate")"
  command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -e "$prefix/bin/$command" ] || fail "$(basename "$entry"): Exec names '$command', which is not in $prefix/bin"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -e "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "$(basename "$entry"): no icon named '$icon'"
done
player_entry="$applications/example.kavolabs.KavoFlvPlayer.desktop"
grep -qx 'Exec=kavoflvplayer -- %F' "$player_entry" || fail "the player's entry does not pass the files with -- %F"
grep -qx 'Categories=AudioVideo;Video;Player;' "$player_entry" || fail "the player's entry lacks its categories"
for type in video/x-flv video/flv video/mp4; do
  grep '^MimeType=' "$player_entry" | tr '=;' '\n\n' | grep -qx "$type" || fail "the player's entry does not list $type"
done
converter_entry="$applications/example.kavolabs.KavoMp3Converter.desktop"
grep -q '^NoDisplay=' "$converter_entry" && fail "the converter's entry is hidden from menus"
grep -qx 'Name=Kavo MP3 Converter' "$converter_entry" || fail "the converter's entry lacks its name"
grep -qx 'Comment=Extract the sound of videos as MP3' "$converter_entry" || fail "the converter's entry lacks its comment"
grep -qx 'Exec=kavomp3converter --files %F' "$converter_entry" || fail "the converter's entry does not take files with --files %F"
for type in video/x-flv video/flv video/mp4; do
  grep '^MimeType=' "$converter_entry" | tr '=;' '\n\n' | grep -qx "$type" || fail "the converter's entry does not list $type"
done

# AppStream: valid, with no remark at all except that ".example" is not a top-level domain it knows.
metainfo="$prefix/share/metainfo/example.kavolabs.KavoFlvPlayer.metainfo.xml"
appstreamcli validate --no-net --strict --override=cid-maybe-not-rdns=pedantic "$metainfo" >"$WORK/as" 2>&1 ||
  fail "appstreamcli validate: $(cat "$WORK/as")"
# The whole tree too: the metainfo's desktop entry must be installed beside it.
appstreamcli validate-tree --no-net --strict --override=cid-maybe-not-rdns=pedantic "$prefix" >"$WORK/as" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$WORK/as")"
grep -q '<description>' "$metainfo" || fail "the metainfo has no description"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no default screenshot"
grep -q '<launchable type="desktop-id">example.kavolabs.KavoFlvPlayer.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not name the player's desktop entry"

# Icons: each size is a picture of that size.
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/kavoflvplayer.png"
  [ "$(identify -format '%wx%h' "$png" 2>&1)" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/kavoflvplayer.svg" || fail "the scalable icon is no SVG"

# Manual pages: compressed as Debian keeps them, groff reads them without a warning and they name their program.
for page in kavoflvplayer kavomp3converter; do
  file="$prefix/share/man/man1/$page.1.gz"
  gzip -t "$file" 2>/dev/null || { fail "$page.1.gz is no gzip file"; continue; }
  warnings=$(gzip -dc "$file" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
  gzip -dc "$file" | LC_ALL=C.UTF-8 groff -man -Tutf8 -P -cbou 2>/dev/null | grep -q "^ *$page - " ||
    fail "$page.1 has no NAME line for $page"
done

# An install is a release install: the programs carry no debugging data.
for program in "kavoflvplayer" "Bin/kavomp3converter"; do
  file -b "$program_dir/$program" | grep -q ', stripped' || fail "the installed $program is not stripped: $(file -b "$program_dir/$program")"
done

# The copyright file names the project's licence and FFmpeg's, in Debian's machine-readable form.
copyright="$prefix/share/doc/kavoflvplayer/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Kavo-Freeware' "$copyright" || fail "the copyright file does not name the project's licence"
grep -qx 'License: LGPL-2.1+' "$copyright" || fail "the copyright file does not name FFmpeg's licence"
gzip -dc "$prefix/share/doc/kavoflvplayer/changelog.gz" | head -n 1 | grep -q "^kavoflvplayer ($version) " ||
  fail "the change log does not start with this version"

finish
