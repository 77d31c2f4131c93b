#!/usr/bin/env bash
# Installs a build to a temporary prefix, checks what the package holds, builds
# examples/minimal-game against it with CMake and with pkg-config (plain and --static), then, in a
# mount namespace with a tmpfs over the source and the build tree, runs each build with --automate
# against the installed keltar-devserver (login, role report, purchase and logout) and the
# installed keltar-codec.
# Usage: install-test.sh SOURCE_DIR BUILD_DIR
# Exit code: 0 passed, 1 failed, 77 skipped (the trees cannot be hidden without root).
set -uo pipefail

fail() {
  echo "FAILED: $1"
  [ -n "${2:-}" ] && [ -f "$2" ] && tail -n 30 "$2"
  exit 1
}

# --- In the mount namespace: the trees hidden, the games played ---------------------------------
if [ "${1:-}" = "--hidden" ]; then
  src=$2 build=$3 work=$4
  prefix=$work/prefix
  if ! mount -t tmpfs tmpfs "$build" || ! mount -t tmpfs tmpfs "$src"; then
    echo "SKIPPED: no tmpfs can be mounted over the trees here; the games were built but not played"
    exit 77
  fi
  [ -e "$src/CMakeLists.txt" ] && fail "the source tree is still visible"
  coproc DEVSERVER { exec "$prefix/bin/keltar-devserver" --port 0 --db "$work/devserver.db" 2>"$work/devserver.err"; }
  trap 'kill "$DEVSERVER_PID" 2>/dev/null; wait "$DEVSERVER_PID" 2>/dev/null' EXIT
  read -r -t 30 url <&"${DEVSERVER[0]}" || fail "the installed keltar-devserver did not start" "$work/devserver.err"
  echo "keltar-devserver from the prefix at $url"
  echo '{"z":"player1"}' | "$prefix/bin/keltar-codec" encode | "$prefix/bin/keltar-codec" decode | grep -q player1 ||
    fail "the installed keltar-codec cannot encode and decode a body"
  for game in cmake-game pc-game pc-static-game; do
    log=$work/$game.log
    "$work/$game/minimal-game" --automate --server "$url" --data "$work/$game-data" >"$log" 2>&1 ||
      fail "$game did not play its session" "$log"
    for line in "game: login success: keltar_adult" "game: role report: 1" "game: payment result: 1 购买成功" \
                "game: logged out"; do
      grep -qF "$line" "$log" || fail "$game: \"$line\" missing" "$log"
    done
    grep -q "cannot\|error" "$log" && fail "$game reported a problem" "$log"
    echo "$game: login, role report, purchase and logout"
  done
  exit 0
fi

src=$(realpath "$1") build=$(realpath "$2")
work=$(mktemp -d /tmp/keltar-install-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
example=$src/examples/minimal-game

# --- The package --------------------------------------------------------------------------------
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed" "$work/install.log"
for file in include/keltar/KeltarSDK.h include/keltar/Version.h lib/libkeltar-sdk.a \
            lib/cmake/KeltarSDK/KeltarSDKConfig.cmake lib/cmake/KeltarSDK/KeltarSDKConfigVersion.cmake \
            lib/pkgconfig/keltar-sdk.pc bin/keltar-devserver bin/keltar-codec share/keltar/StoreSimulation.plist \
            share/keltar/VQSDK.bundle/VQSDKSettings.plist share/keltar/seed/DemoGame.json; do
  [ -e "$prefix/$file" ] || fail "the package lacks $file"
done
grep -lE '#include ["<](platform|sdk|server|host|nlohmann)/' "$prefix"/include/keltar/*.h &&
  fail "a public header includes an internal one"
grep -q '"1.0.0"' "$prefix/include/keltar/Version.h" || fail "keltar/Version.h does not say 1.0.0"
echo "installed to $prefix: $(cd "$prefix/include/keltar" && echo *.h)"

# --- The example, built three ways --------------------------------------------------------------
cmake -S "$example" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake-build" >>"$work/cmake.log" 2>&1 || fail "the CMake build of the example failed" "$work/cmake.log"
# What the package hands a game is its own: none of this build's flags or trees.
leaked() { grep -EI -e '-fuse-ld=mold|-Werror|-fsanitize' -e "-I *$src/|-isystem *$src/|$build" "$@"; }
leaked "$work/cmake-build/build.ninja" "$work/cmake-build/CMakeFiles/rules.ninja" &&
  fail "the CMake package passes a flag or a path of this build to the game"
echo "$(pkg-config --cflags --libs --static keltar-sdk --with-path="$prefix/lib/pkgconfig")" | leaked &&
  fail "keltar-sdk.pc passes a flag or a path of this build to the game"
mkdir -p "$work/cmake-game" && cp -r "$work/cmake-build/minimal-game" "$work/cmake-build/MinimalGame.app" "$work/cmake-game/"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
for variant in pc-game pc-static-game; do
  static=""
  [ "$variant" = pc-static-game ] && static=--static
  mkdir -p "$work/$variant"
  # shellcheck disable=SC2046  # pkg-config's flags are words
  c++ -std=c++20 "$example/main.cpp" -o "$work/$variant/minimal-game" $(pkg-config --cflags $static --libs keltar-sdk) \
    >"$work/$variant.build.log" 2>&1 || fail "the pkg-config build ($variant) of the example failed" "$work/$variant.build.log"
  cp -r "$example/MinimalGame.app" "$work/$variant/"
done
for game in cmake-game pc-game pc-static-game; do
  ldd "$work/$game/minimal-game" | grep -E 'libgtk|libgdk|libwebkit' && fail "$game loads the desktop window's libraries"
done
echo "minimal-game built with CMake, with pkg-config and with pkg-config --static, without GTK"

# --- Played with the trees out of reach ---------------------------------------------------------
if [ "$(id -u)" -ne 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
  echo "SKIPPED: hiding the source and build trees needs root (unshare -m); the games were built but not played"
  exit 77
fi
unshare -m --propagation private bash "$0" --hidden "$src" "$build" "$work"
