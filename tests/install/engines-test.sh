#!/usr/bin/env bash
# The C interface as engines get it from the installed package: installs a build to a temporary
# prefix, builds examples/sdl-game with CMake (find_package(KeltarSDK), Keltar::C), the C test with
# pkg-config (keltar) and examples/csharp with mcs, then, in a mount namespace with a tmpfs over
# the source and the build tree, runs all three against the installed keltar-devserver.
# Usage: engines-test.sh SOURCE_DIR BUILD_DIR
# Exit code: 0 passed, 1 failed, 77 skipped (the trees cannot be hidden without root).
set -uo pipefail

fail() {
  echo "FAILED: $1"
  [ -n "${2:-}" ] && [ -f "$2" ] && tail -n 30 "$2"
  exit 1
}

expect_lines() { # LOG WHO LINE...
  local log=$1 who=$2
  shift 2
  for line in "$@"; do grep -qF "$line" "$log" || fail "$who: \"$line\" missing" "$log"; done
}

# --- In the mount namespace: the trees hidden, the programs run ----------------------------------
if [ "${1:-}" = "--hidden" ]; then
  src=$2 build=$3 work=$4
  prefix=$work/prefix
  mount -t tmpfs tmpfs "$build" && mount -t tmpfs tmpfs "$src" || fail "cannot mount a tmpfs over the trees"
  [ -e "$src/CMakeLists.txt" ] && fail "the source tree is still visible"
  coproc DEVSERVER { exec "$prefix/bin/keltar-devserver" --port 0 --seed --db "$work/devserver.db" 2>"$work/devserver.err"; }
  trap 'kill "$DEVSERVER_PID" 2>/dev/null; wait "$DEVSERVER_PID" 2>/dev/null' EXIT
  read -r -t 30 url <&"${DEVSERVER[0]}" || fail "the installed keltar-devserver did not start" "$work/devserver.err"
  echo "keltar-devserver from the prefix at $url"

  for case in options older_struct callbacks_in_tick render flow destroy_in_flight; do
    log=$work/c-test-$case.log
    LD_LIBRARY_PATH=$prefix/lib "$work/c-test/keltar_c_test" "$case" "$url" "$work/c-test/SdlGame.app" \
      "$work/c-test-data-$case" >"$log" 2>&1 || fail "the C test's case $case failed" "$log"
  done
  echo "the C test (pkg-config): every case passed"

  log=$work/sdl-game.log
  for driver in offscreen dummy; do
    SDL_VIDEODRIVER=$driver "$work/sdl-game/sdl-game" --automate --server "$url" --data "$work/sdl-game-data" \
      --png "$work/sdl-game.png" >"$log" 2>&1 && break
    grep -q "no window to draw in\|SDL cannot start" "$log" || break
  done
  [ -s "$work/sdl-game.png" ] && head -c 8 "$work/sdl-game.png" | grep -q PNG || fail "sdl-game wrote no PNG" "$log"
  expect_lines "$log" sdl-game "game: login success: keltar_adult" "game: role report: 1" \
    "game: payment result: 1 购买成功" "game: logged out" "overlay uploads"
  echo "sdl-game (CMake, Keltar::C): $(grep -o 'renderer .*' "$log" | head -n 1); $(grep 'overlay uploads' "$log")"

  log=$work/csharp.log
  LD_LIBRARY_PATH=$prefix/lib mono "$work/csharp/keltar-csharp.exe" --server "$url" --data "$work/csharp-data" \
    >"$log" 2>&1 || fail "the C# example failed" "$log"
  expect_lines "$log" csharp "csharp: login success: keltar_adult" "csharp: role report: 1" \
    "csharp: payment result: 1 购买成功" "csharp: logged out" "csharp: idle frames drawn: 0 of 30"
  echo "the C# example (mono): $(grep 'csharp: frames' "$log")"
  exit 0
fi

src=$(realpath "$1") build=$(realpath "$2")
work=$(mktemp -d /tmp/keltar-engines-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

for tool in cc pkg-config mcs mono; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup"
done

# --- The package ----------------------------------------------------------------------------------
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed" "$work/install.log"
for file in include/keltar/keltar.h lib/libkeltar.so lib/pkgconfig/keltar.pc lib/cmake/KeltarSDK/KeltarSDKConfig.cmake \
            bin/keltar-devserver; do
  [ -e "$prefix/$file" ] || fail "the package lacks $file"
done
exported=$(nm -D --defined-only "$prefix/lib/libkeltar.so" | awk '{print $3}' | grep -v '^keltar_' |
           grep -v '^__[lt]san_default_suppressions$')
[ -z "$exported" ] || fail "libkeltar.so exports more than keltar_ functions: $(echo "$exported" | head -n 5 | tr '\n' ' ')"

# --- The three programs, built against the prefix -------------------------------------------------
cmake -S "$src/examples/sdl-game" -B "$work/sdl-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/sdl.log" 2>&1 &&
  cmake --build "$work/sdl-build" >>"$work/sdl.log" 2>&1 || fail "the CMake build of sdl-game failed" "$work/sdl.log"
mkdir -p "$work/sdl-game" && cp -r "$work/sdl-build/sdl-game" "$work/sdl-build/SdlGame.app" "$work/sdl-game/"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
mkdir -p "$work/c-test"
# shellcheck disable=SC2046  # pkg-config's flags are words
cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$src/tests/capi/keltar_c_test.c" -o "$work/c-test/keltar_c_test" \
  $(pkg-config --cflags --libs keltar) >"$work/c-test.build.log" 2>&1 ||
  fail "the pkg-config build of the C test failed" "$work/c-test.build.log"
cp -r "$src/examples/sdl-game/SdlGame.app" "$work/c-test/"

mkdir -p "$work/csharp"
mcs -warnaserror -out:"$work/csharp/keltar-csharp.exe" "$src"/examples/csharp/*.cs >"$work/csharp.build.log" 2>&1 ||
  fail "mcs could not build the C# example" "$work/csharp.build.log"
cp -r "$src/examples/csharp/CSharpGame.app" "$work/csharp/"
echo "built against $prefix: sdl-game with CMake, the C test with pkg-config, the C# example with mcs"

# --- Run with the trees out of reach --------------------------------------------------------------
if [ "$(id -u)" -ne 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
  echo "SKIPPED: hiding the source and build trees needs root (unshare -m); the programs were built but not run"
  exit 77
fi
unshare -m --propagation private bash "$0" --hidden "$src" "$build" "$work"
