#!/usr/bin/env bash
# "cpack -G DEB": a package named kavoflvplayer that installs the same files under /usr, owned by
# root, and depends on FFmpeg's program and on the shared libraries the programs link.
# Usage: debian_package.sh <build folder> <version> <release|sanitized>
. "$(dirname "$0")/common.sh"
build=$1
version=$2
flavour=${3:-release}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian readelf; do need_tool "$tool"; done

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1; then
  cat "$WORK/cpack.log" >&2
  fail "cpack -G DEB failed"
  finish
fi
shopt -s nullglob
packages=("$WORK/out"/*.deb)
[ ${#packages[@]} -eq 1 ] || { fail "expected one package, found: ${packages[*]:-none}"; finish; }
deb=${packages[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "kavoflvplayer_${version}_${arch}.deb" ] || fail "package file named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kavoflvplayer ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Depends: FFmpeg's program, and what dpkg-shlibdeps found for the linked libraries.
depends=$(field Depends)
echo "Depends: $depends"
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for package in ffmpeg libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6xml6 \
               libqt6dbus6 libmpv2 librtmp1 zlib1g; do
  grep -qx "$package" <<<"$names" || fail "Depends lacks $package"
done
grep -qE '(^|, )libc6 \(>= [0-9]' <<<"$depends" || fail "Depends gives no minimum version of libc6: shared-library dependencies were not computed"

# Contents: the same files as an install into /usr, all owned by root, and nothing outside /usr.
dpkg-deb -c "$deb" >"$WORK/contents"
awk '$1 !~ /^d/' "$WORK/contents" | sed -E 's/^([^ ]+ +){5}//; s/ -> .*//; s|^\./usr/||' | LC_ALL=C sort >"$WORK/files"
expected_install_files | LC_ALL=C sort >"$WORK/expected"
diff -u "$WORK/expected" "$WORK/files" >&2 || fail "package contents differ from the expected list (diff above)"
awk '{ print $2 }' "$WORK/contents" | grep -vx 'root/root' && fail "files not owned by root/root"
sed -E 's/^([^ ]+ +){5}//' "$WORK/contents" | grep -vE '^\./(usr/.*)?$' && fail "entries outside /usr"
grep -qF './usr/bin/kavoflvplayer -> ../lib/kavoflvplayer/Kavo FLV Player/kavoflvplayer' "$WORK/contents" ||
  fail "/usr/bin/kavoflvplayer is not a relative link to the program"
grep -qF "./usr/lib/kavoflvplayer/Kavo FLV Player/Bin/ffmpeg -> ../../../../bin/ffmpeg" "$WORK/contents" ||
  fail "Bin/ffmpeg is not a relative link to /usr/bin/ffmpeg"

# Recommended: xdg-open shows a new MP3 file's folder where no file manager answers.
tr ',' '\n' <<<"$(field Recommends)" | sed 's/^ *//; s/[ (].*//' | grep -qx xdg-utils || fail "Recommends lacks xdg-utils"

# The programs in the package are stripped, built with Debian's hardening flags, and still answer.
dpkg-deb -x "$deb" "$WORK/root"
for program in "Kavo FLV Player/kavoflvplayer" "Kavo FLV Player/Bin/kavomp3converter"; do
  path="$WORK/root/usr/lib/kavoflvplayer/$program"
  file -b "$path" | grep -q 'not stripped' && fail "$program is not stripped"
  grep -q GNU_RELRO <<<"$(readelf -lW "$path")" || fail "$program has no read-only relocations (relro)"
  grep -qE 'BIND_NOW|FLAGS_1.* NOW' <<<"$(readelf -dW "$path")" || fail "$program does not bind its symbols at start (now)"
  symbols=$(readelf --dyn-syms -W "$path")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protection"
  # A sanitized build checks those calls itself, in place of the checked functions.
  if [ "$flavour" = sanitized ]; then
    grep -q '__asan_init' <<<"$symbols" || fail "$program of a sanitized build carries no AddressSanitizer"
  else
    grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "$program uses no checked (fortified) functions"
  fi
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$path" --version >/dev/null 2>&1 || fail "$program --version fails in the package"
done

# What a Debian maintainer checks first: lintian, with no error and no warning.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$WORK/lintian" 2>&1 ||
  fail "lintian finds errors or warnings: $(cat "$WORK/lintian")"

finish
