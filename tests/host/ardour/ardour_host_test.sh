#!/bin/bash
# Tests the VST 2.4 plug-in in Ardour's headless tools.
#   ardour_host_test.sh scan    PLUGIN.so   -- Ardour's scanner finds it with its identity
#   ardour_host_test.sh session PLUGIN.so   -- a Lua session plays through it, saves, reloads
#   ardour_host_test.sh latency PLUGIN.so   -- Ardour lines a track through it up with a dry one
#   ardour_host_test.sh export  PLUGIN.so   -- automated changes of amplifier type, channel and
#                                              cabinet, exported twice, bounced twice and recorded
#                                              in real time, land where they are due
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
export)
  scan >"$work/scan.log" || { cat "$work/scan.log"; fail "scanner did not run"; }
  cp "$here/durovex_strings.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
  mkdir -p "$XDG_CONFIG_HOME/ardour7/export"
  cp "$here/durovex_float.format" "$here/durovex_float.preset" "$XDG_CONFIG_HOME/ardour7/export/"
  export LXVST_PATH=$work/vst DUROVEX_WORK_DIR=$work
  ulimit -c 0
  # Ardour 7.3's export now and then overruns a buffer of its own and dies of it later, with
  # this plug-in or without. A stage that exports ends itself once its exports are written,
  # and is run again from its start when Ardour dies before that.
  export_stage() {
    local stage=$1 attempt out status
    for attempt in 1 2 3 4 5; do
      [ "$stage" = export ] && rm -rf "$work/session" "$work/exports"
      out=$(DUROVEX_STAGE=$stage timeout 300 "$lua_session" "$here/export_session.lua" 2>&1)
      status=$?
      echo "$out" | grep -v "^plugin \\|Ignored format"
      grep -q "^FAIL" <<<"$out" && fail "checks failed"
      grep -q "EXPORTS WRITTEN" <<<"$out" && return 0
      [ $status -eq 124 ] && fail "the $stage stage timed out"
      echo "Ardour ended (status $status) before the $stage stage's exports were written (attempt $attempt)"
    done
    fail "Ardour did not finish the $stage stage's exports in five attempts"
  }
  export_stage export
  export_stage reference
  out=$(DUROVEX_STAGE=record timeout 300 "$lua_session" "$here/export_session.lua" 2>&1)
  status=$?
  echo "$out" | grep -v "^plugin \\|Ignored format"
  [ $status -eq 0 ] || fail "Lua session exited with $status"
  grep -q "^FAIL" <<<"$out" && fail "checks failed"
  grep -q "ARDOUR EXPORT TEST PASSED" <<<"$out" || fail "export test did not finish"
  ;;
*)
  echo "usage: $0 scan|session|latency|export PLUGIN.so" >&2
  exit 2
  ;;
esac
