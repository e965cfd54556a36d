#!/usr/bin/env bash
# scripts/check-layers passes a tree whose includes keep the layers and names every crossing
# of one that does not: each kind of crossing in a file of its own, beside allowed includes.
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
put() {  # file include...
  local f=$tree/src/$1
  shift
  mkdir -p "$(dirname "$f")"
  for i in "$@"; do echo "#include $i"; done >"$f"
}
# Allowed: every layer including what it may.
put platform/engine.cpp '"platform/engine.h"' '<vector>'
put platform/sdl/sdl_window.cpp '"platform/sdl/sdl_window.h"' '"platform/input.h"' '<SDL.h>'
put platform/bullet/world.cpp '<btBulletDynamicsCommon.h>' '<BulletCollision/x.h>'
put level/steering.cpp '"level/steering.h"' '"platform/engine.h"'
put content/scene.cpp '"level/steering.h"' '"screens/menu.h"' '"platform/ui.h"'
put app/main.cpp '"app/session.h"' '"platform/sdl/sdl_window.h"' '"content/scene.h"' '<SDL.h>'
fail=0
if ! out=$("$check" "$tree" 2>&1); then
  echo "a tree that keeps the layers failed:"; echo "$out"; fail=1
fi
# Each crossing the check must name.
put level/bad.cpp '"platform/sdl/sdl_window.h"'
put screens/bad.cpp '"level/steering.h"'
put platform/bad.cpp '"platform/headless/recording.h"'
put platform/web/bad.cpp '"app/session.h"' '"platform/gl/gl_renderer.h"' '<SDL.h>'
put content/bad.cpp '"platform/bullet/world.h"' '"app/options.h"'
put platform/bad_library.cpp '<emscripten/html5.h>'
if out=$("$check" "$tree" 2>&1); then
  echo "a tree with crossings passed:"; echo "$out"; fail=1
fi
for want in "src/level/bad.cpp:1: level includes platform/sdl/sdl_window.h" \
            "src/screens/bad.cpp:1: screens includes level/steering.h" \
            "src/platform/bad.cpp:1: core includes platform/headless/recording.h" \
            "src/platform/web/bad.cpp:1: platform/web includes app/session.h" \
            "src/platform/web/bad.cpp:2: platform/web includes platform/gl/gl_renderer.h" \
            "src/platform/web/bad.cpp:3: platform/web includes <SDL.h>" \
            "src/content/bad.cpp:1: content includes platform/bullet/world.h" \
            "src/content/bad.cpp:2: content includes app/options.h" \
            "src/platform/bad_library.cpp:1: core includes <emscripten/html5.h>" \
            "9 include(s) cross a layer"; do
  if ! grep -qF "$want" <<<"$out"; then echo "not named: $want"; fail=1; fi
done
[ $fail -eq 0 ] || { echo "--- check-layers said:"; echo "$out"; }
exit $fail
