#!/bin/sh
# Runs a render test with a display: the one there is, else a virtual one from xvfb-run;
# with neither, exits 77, which CTest reports as skipped.
if [ -n "$DISPLAY" ] && command -v xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "render test skipped: no display and no xvfb-run" >&2
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1400x24" "$@"
