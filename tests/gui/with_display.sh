#!/bin/bash
# Runs a test program on a display: the current one when there is one, else a virtual display
# of its own on a free number of its own choosing, so parallel tests stay apart.
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
work=$(mktemp -d)
# Not the lowest free number: a program started without DISPLAY (JUCE in a plug-in inside a
# headless host, for one) falls back to :0 and would lose its connection when this display goes.
# A number taken by another server makes Xvfb exit at once; then try another. Nothing here
# draws with OpenGL, so the server starts without loading it.
for _ in $(seq 20); do
  : >"$work/display"
  Xvfb :$((100 + RANDOM % 800)) -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp -extension GLX \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 500); do
    [ -s "$work/display" ] && break
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.01
  done
  [ -s "$work/display" ] && break
  kill $xvfb 2>/dev/null
  wait $xvfb 2>/dev/null
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  kill $xvfb 2>/dev/null; rm -rf "$work"; exit 1
fi
export DISPLAY=:$(cat "$work/display")
# The window-manager names JUCE expects are created by the test program itself
# (JuceGuiEnvironment.cpp): one connection instead of a program start per name.
"$@"
status=$?
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
rm -rf "$work"
exit $status
