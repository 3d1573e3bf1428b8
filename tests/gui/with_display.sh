#!/bin/bash
# Runs a test program on a display: the current one when there is one, else a virtual display
# of its own (Xvfb picks a free number and reports it, so parallel tests stay apart).
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  kill $xvfb 2>/dev/null; rm -rf "$work"; exit 1
fi
export DISPLAY=:$(cat "$work/display")
# A fresh server knows only the predefined atoms, and JUCE's windows use the window manager's
# protocol atoms without creating them (an X error ends the program). Create them once; the
# server keeps them because it does not reset when these short clients leave (-noreset).
for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_STATE WM_CHANGE_STATE; do
  xprop -root -f "$atom" 8s -set "$atom" x && xprop -root -remove "$atom"
done
"$@"
status=$?
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
rm -rf "$work"
exit $status
