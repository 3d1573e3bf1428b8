#!/bin/bash
# Tests the VST 2.4 plug-in in Ardour's headless tools.
#   ardour_host_test.sh scan    PLUGIN.so   -- Ardour's scanner finds it with its identity
#   ardour_host_test.sh session PLUGIN.so   -- a Lua session plays through it, saves, reloads
#   ardour_host_test.sh latency PLUGIN.so   -- Ardour lines a track through it up with a dry one
# DUROVEX_PARAMETER_CHANGES may override the parameters the session test changes.
set -u
mode=$1
plugin=$2
here=$(cd "$(dirname "$0")" && pwd)
ardour_lib=${ARDOUR_LIB_DIR:-/usr/lib/ardour7}
scanner=$ardour_lib/ardour-vst-scanner
lua_session=${ARDOUR_LUA:-ardour7-lua}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Isolated from the user's Ardour settings and plug-in cache.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CACHE_HOME" "$work/vst"
# Headless: the plug-in's toolkit finds no display, rather than falling back to :0 and
# attaching to a server that another program may shut down under it.
export DISPLAY=:59999

# The scanner ignores a plug-in file written in the same second as the scan.
cp "$plugin" "$work/vst/"
touch -d '-1 minute' "$work/vst/$(basename "$plugin")"

scan() {
  LD_LIBRARY_PATH=$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    timeout 120 "$scanner" -f -v "$work/vst/$(basename "$plugin")" 2>&1
}

fail() { echo "FAIL: $*"; exit 1; }

# Runs a Lua session script; it passes when it prints its closing line and no failed check.
lua_session_test() {
  local script=$1 passed=$2
  # Ardour takes the plug-in's description from the scanner's cache.
  scan >"$work/scan.log" || { cat "$work/scan.log"; fail "scanner did not run"; }
  cp "$here/durovex_capture.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
  export LXVST_PATH=$work/vst DUROVEX_WORK_DIR=$work DUROVEX_TEST_DIR=$here
  out=$(timeout 300 "$lua_session" "$here/$script" 2>&1)
  status=$?
  echo "$out" | grep -v "^plugin "
  [ $status -eq 0 ] || fail "Lua session exited with $status"
  grep -q "^FAIL" <<<"$out" && fail "checks failed"
  grep -q "$passed" <<<"$out" || fail "session test did not finish"
}

case $mode in
scan)
  out=$(scan)
  echo "$out"
  # The scanner's exit code is 0 even when it fails: its report says what it found.
  grep -q "Found Plugin: .* Durovex Corvantis" <<<"$out" || fail "no 'Found Plugin' for Durovex Corvantis"
  info=$(grep "<VST2Info" <<<"$out")
  for expected in 'id="1480741489"' 'name="Durovex Corvantis"' 'creator="Tirnel"' 'category="Effect"' \
                  'n_inputs="2"' 'n_outputs="2"' 'n_midi_inputs="0"' 'n_midi_outputs="0"' 'is_instrument="0"'; do
    grep -qF "$expected" <<<"$info" || fail "scanner report lacks $expected"
  done
  echo "ARDOUR SCAN TEST PASSED"
  ;;
session)
  export DUROVEX_PARAMETER_CHANGES=${DUROVEX_PARAMETER_CHANGES:-"outputVolume=0.6;inputVolume=0.8"}
  lua_session_test plugin_session.lua "ARDOUR SESSION TEST PASSED"
  ;;
latency)
  lua_session_test plugin_latency.lua "ARDOUR LATENCY TEST PASSED"
  ;;
*)
  echo "usage: $0 scan|session|latency PLUGIN.so" >&2
  exit 2
  ;;
esac
