#!/usr/bin/env bash
# Makes the game's packages from this build tree (CPack packs what the build made), unpacks them
# as a user without root rights would, and runs the installed game from another folder: it must
# find its assets and baked pictures in the install, not in the checkout, keep its settings in
# the user's data folder, and draw its first frames; its menu entry must be valid and its icon
# there in every size.
# Run as: installed_game_test.sh <cpack> <build folder> <scratch folder>
set -euo pipefail
cpack="$1"
build="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/home"
work="$(realpath "$work")"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! "$cpack" --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$work/packages" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not make the packages" >&2
  exit 1
fi
deb="$(ls "$work"/packages/kiddoc_*.deb)"
tgz="$(ls "$work"/packages/kiddoc-*.tar.gz)"
echo "packages: $(du -k "$deb" | cut -f1) KiB .deb, $(du -k "$tgz" | cut -f1) KiB .tar.gz"

# The Debian package asks for the libraries the game links and the ones it opens while it runs.
depends="$(dpkg-deb --field "$deb" Depends)"
for package in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 fonts-dejavu-core libc6; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the .deb does not depend on $package (Depends: $depends)"
done

root="$work/deb-root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for file in bin/kiddoc share/kiddoc/scenes share/kiddoc/sprites share/kiddoc/sounds share/doc/kiddoc/copyright \
    share/applications/kiddoc.desktop share/icons/hicolor/scalable/apps/kiddoc.svg; do
  [ -e "$usr/$file" ] || fail "the .deb has no $file"
done
[ -x "$usr/bin/kiddoc" ] || fail "bin/kiddoc is not a program"

# Every sprite is installed baked, and each size of the icon a desktop looks for is there.
svgs=$(find "$usr/share/kiddoc/sprites" -name '*.svg' | wc -l)
baked=$(find "$usr/share/kiddoc/built/baked_sprites" -name '*.png' 2>/dev/null | wc -l)
[ "$baked" -eq "$svgs" ] || fail "$baked baked pictures installed for $svgs sprites"
# And every score is installed rendered, where the installed game looks for its sounds.
scores=$(find "$usr/share/kiddoc/sounds" -name '*.score' | wc -l)
rendered=$(find "$usr/share/kiddoc/built/sounds" -name '*.ogg' 2>/dev/null | wc -l)
[ "$rendered" -eq "$scores" ] || fail "$rendered rendered sounds installed for $scores scores"
for size in 16 24 32 48 64 128 256; do
  [ -s "$usr/share/icons/hicolor/${size}x${size}/apps/kiddoc.png" ] || fail "no ${size}x${size} icon"
done

desktop="$usr/share/applications/kiddoc.desktop"
if ! command -v desktop-file-validate >/dev/null; then
  fail "desktop-file-validate is missing (Debian: desktop-file-utils, scripts/deps installs it)"
elif ! desktop-file-validate "$desktop"; then
  fail "desktop-file-validate rejects kiddoc.desktop"
fi
grep -qx 'Exec=kiddoc' "$desktop" || fail "the menu entry does not start kiddoc from the PATH"
grep -qx 'Icon=kiddoc' "$desktop" || fail "the menu entry does not show the installed icon"

# The installed program, started from an unrelated folder with none of the overrides set and a
# home of its own: it reads the install's files and writes to the user's data folder.
run_installed() {
  (cd "$work/elsewhere" && env -u KIDDOC_ASSETS -u KIDDOC_BAKED_SPRITES -u XDG_DATA_HOME HOME="$work/home" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@")
}
expect_paths() {
  local program="$1" share="$2" out
  out="$(run_installed "$program" --paths)"
  local expected="assets: $share
baked pictures: $share/built/baked_sprites
settings: $work/home/.local/share/kiddoc"
  [ "$out" = "$expected" ] || fail "$program --paths gave
$out
instead of
$expected"
}
expect_paths "$usr/bin/kiddoc" "$usr/share/kiddoc"

shot="$work/installed.png"
if run_installed "$usr/bin/kiddoc" --headless --frames 60 --screenshot "$shot" >"$work/run.log" 2>&1; then
  [ -s "$shot" ] || fail "the installed game wrote no screenshot"
  [ -n "$(ls -A "$work/home/.local/share/kiddoc" 2>/dev/null)" ] ||
    fail "the installed game kept no settings in \$HOME/.local/share/kiddoc"
else
  cat "$work/run.log" >&2
  fail "the installed game did not run"
fi

# The .tar.gz unpacks anywhere and runs from there too.
mkdir -p "$work/tgz-root"
tar -xzf "$tgz" -C "$work/tgz-root"
top="$(find "$work/tgz-root" -mindepth 1 -maxdepth 1 -type d)"
expect_paths "$top/bin/kiddoc" "$top/share/kiddoc"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) of the installed game failed" >&2
  exit 1
fi
echo "the installed game runs from anywhere (screenshot: $shot)"
