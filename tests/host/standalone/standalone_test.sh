#!/bin/bash
# Starts and stops the desktop program the way a user does, on a virtual display (Xvfb with
# the openbox window manager) with a JACK server on its dummy driver, and checks its window,
# its settings file and its one instance per user.
#   standalone_test.sh PROGRAM PROBE
set -u
# As root the test fills a small file system of its own, mounted in a mount namespace of its own,
# so that nothing stays mounted however the test ends.
if [ "$(id -u)" -eq 0 ] && [ -z "${DUROVEX_OWN_MOUNTS:-}" ] && unshare --mount --propagation private true 2>/dev/null; then
  DUROVEX_OWN_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
app=$1
probe=$2
title="Tirnel Durovex Corvantis"

work=$(mktemp -d)
# Every process the test starts runs under its own time limit, so that none outlives a test
# that is killed from outside; `timeout` passes a termination on to its command.
limit=540
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
skipped=0
check() {
  local what=$1; shift
  "$@"
  local status=$?
  if [ $status -eq 0 ]; then
    echo "ok: $what"
  elif [ $status -eq 77 ]; then
    echo "SKIP: $what"; skipped=$((skipped + 1))
  else
    echo "FAIL: $what"; failures=$((failures + 1))
  fi
}
die() { echo "FAIL: $*"; exit 1; }

# A user of our own: an empty home folder and runtime folder, where the program keeps its
# settings and its one-instance lock, so that a program already running on this machine, for
# this user or another, stays apart from the test's.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
settings=$HOME/Tirnel/DurovexCorvantis.settings
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A display of our own: Xvfb picks a free number and reports it; openbox manages its windows.
# Started again after a test has ended the display server, the window manager then later.
display_pid=
start_display() {
  rm -f "$work/display"
  timeout $limit Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >>"$work/xvfb.log" 2>&1 &
  display_pid=$!
  pids+=($display_pid)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || die "Xvfb did not start"
  export DISPLAY=:$(cat "$work/display")
}
start_window_manager() {
  timeout $limit openbox --sm-disable >>"$work/openbox.log" 2>&1 &
  pids+=($!)
}
start_display
start_window_manager

# A JACK server of our own name, so that parallel runs and a user's server stay apart.
export JACK_DEFAULT_SERVER=durovex-test-$$ JACK_NO_AUDIO_RESERVATION=1
timeout $limit jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
timeout 20 jack_wait -w >/dev/null 2>&1 || die "JACK server did not start: $(cat "$work/jackd.log")"

# Under the sanitizers: the audio and X11 libraries that JUCE loads at run time and unloads
# again leave allocations that LeakSanitizer can only report without a source; the plug-in's
# own instances are checked for leaks by the loader test.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

program_pid=
# A command the program runs under (env with another user's folders, setpriv), if any.
runner=()
start_program() {
  timeout -k 5 60 "${runner[@]}" "$app" "$@" >>"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
}

# Prints the id of the program's one visible window once it is mapped.
wait_for_window() {
  local ids
  for _ in $(seq 150); do
    ids=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null)
    [ -n "$ids" ] && { echo "$ids"; return 0; }
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

window_count() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | wc -l; }
no_window_left() { [ "$(window_count)" -eq 0 ]; }

# The message box the program shows over its window when its settings could not be read or
# kept: once it is there, the user reads it and presses Return, which closes it (the window
# takes no input while it is open).
settings_message=
settings_message_shown() {
  for _ in $(seq 50); do
    settings_message=$(xdotool search --onlyvisible --name "^Durovex Corvantis settings\$" 2>/dev/null | head -1)
    [ -n "$settings_message" ] && return 0
    sleep 0.2
  done
  return 1
}
settings_message_closes() {
  [ -n "$settings_message" ] || return 1
  for _ in 1 2 3 4 5; do
    xdotool windowactivate --sync "$settings_message" >/dev/null 2>&1
    xdotool key --clearmodifiers Return >/dev/null 2>&1
    for _ in $(seq 10); do
      xdotool search --onlyvisible --name "^Durovex Corvantis settings\$" >/dev/null 2>&1 || return 0
      sleep 0.2
    done
  done
  return 1
}

# Closing the window the way a user does: the window manager's close (Alt+F4 in openbox).
# The key goes again if the window manager had not yet taken the window when it was sent.
close_program() {
  local window=$1 attempt
  for attempt in 1 2 3 4 5; do
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    xdotool key --window "$window" --clearmodifiers alt+F4 >/dev/null 2>&1
    for _ in $(seq 25); do
      kill -0 "$program_pid" 2>/dev/null || break 2
      sleep 0.2
    done
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "FAIL: the program did not quit when its window was closed"
    kill "$program_pid"
    failures=$((failures + 1))
  fi
  wait "$program_pid"
  local status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL: the program exited with $status"
    failures=$((failures + 1))
  fi
  # The display server forgets the window of a program that has ended a moment later; the next
  # start must not be taken for this one.
  eventually window_gone "$window"
}

window_gone() { ! xdotool getwindowname "$1" >/dev/null 2>&1; }

any_running() { for pid in "$@"; do kill -0 "$pid" 2>/dev/null && return 0; done; return 1; }

# The program's own process, which runs under `timeout`.
program_process() { pgrep -P "$program_pid" | head -1; }

# What the program printed since the mark was set.
log_mark=0
mark_log() { log_mark=$(stat -c %s "$work/program.log" 2>/dev/null || echo 0); }
log_since_mark() { tail -c +$((log_mark + 1)) "$work/program.log"; }

geometry() { # sets X Y WIDTH HEIGHT of a window's client area
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

# Ends the program with a terminate signal, as logout and shutdown do; `timeout` passes it on.
terminate_program() {
  kill -TERM "$program_pid"
  wait "$program_pid"
  local status=$?
  eventually no_window_left
  return $status
}

# Starts the program again while it runs, and watches the windows until that start has ended:
# sets second_status and second_windows, the most windows of the program seen meanwhile.
second_start() {
  timeout 30 "${runner[@]}" "$app" >>"$work/program.log" 2>&1 &
  local pid=$! count
  second_windows=$(window_count)
  while kill -0 "$pid" 2>/dev/null; do
    count=$(window_count)
    [ "$count" -gt "$second_windows" ] && second_windows=$count
    sleep 0.1
  done
  wait "$pid"
  second_status=$?
}

# Waits, a while at most, until a command succeeds.
eventually() {
  for _ in $(seq 75); do "$@" && return 0; sleep 0.2; done
  return 1
}

# Clicks in the editor, which fills the bottom 650 rows of the client area under the menu bar,
# once the window stays where it is: a new window moves to its stored place after it shows.
click_editor() {
  local before
  for _ in $(seq 20); do
    geometry "$1"
    before="$X $Y $WIDTH $HEIGHT"
    sleep 0.3
    geometry "$1"
    [ "$before" = "$X $Y $WIDTH $HEIGHT" ] && break
  done
  xdotool mousemove --window "$1" "$2" $((HEIGHT - 650 + $3)) click 1
}

active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
has_key() { "$probe" keys "$settings" | grep -qx "$1"; }
stored_channel_is() { [ "$("$probe" channel "$settings" 2>/dev/null)" = "$1" ]; }
stored_amp_is() { [ "$("$probe" parameter "$settings" ampOn 2>/dev/null)" = "$1" ]; }
device_type() { "$probe" value "$settings" audioDeviceState | grep -o 'deviceType="[^"]*"'; }

echo "== first start with an empty home folder"
start_program
window=$(wait_for_window) || die "no window appeared: $(cat "$work/program.log")"
check "one window" [ "$(window_count)" -eq 1 ]
geometry "$window"
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
check "client area 650 wide" [ "$WIDTH" -eq 650 ]
check "650 high below a menu bar" [ "$HEIGHT" -gt 650 -a "$HEIGHT" -le 700 ]
check "centred on the screen" [ $(( (X + WIDTH / 2 - 640) ** 2 < 40 ** 2 )) -eq 1 ]
check "plays through JACK" bash -c 'jack_lsp 2>/dev/null | grep -q "^DurovexCorvantis:"'
close_program "$window"
check "settings file written" [ -f "$settings" ]
for key in filterState audioDeviceState mainWindowPos; do
  check "settings hold $key" has_key "$key"
done
check "default programs saved" "$probe" check-default "$settings"

echo "== a moved window, changed programs and the device set-up come back on the next start"
"$probe" write-programs "$settings" "$work/expected-programs"
case $? in 0|77) ;; *) die "cannot prepare programs" ;; esac
# The set-up the "Audio Settings" dialog stores for JACK.
"$probe" set-xml "$settings" audioDeviceState '<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system" audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>'
check "JACK set-up stored" [ "$(device_type)" = 'deviceType="JACK"' ]
start_program
window=$(wait_for_window) || die "no window on the second start"
check "plays through the stored JACK set-up" bash -c 'jack_lsp 2>/dev/null | grep -q "^DurovexCorvantis:"'
xdotool windowmove --sync "$window" 100 120 >/dev/null 2>&1 || xdotool windowmove "$window" 100 120
# The program learns of the move through the window manager; a sanitizer build is slow.
sleep 2
geometry "$window"
moved_x=$X moved_y=$Y
echo "moved to $X,$Y"
close_program "$window"
check "programs and current program kept" "$probe" check-programs "$settings" "$work/expected-programs"
check "device set-up kept" [ "$(device_type)" = 'deviceType="JACK"' ]
# A file name a file manager passes on, in bytes that JUCE's start-up would copy past the end
# of their string (an overlong form, as in a Windows-1252 "Á°"): the program starts as without it.
start_program "ab$(printf '\xc1\xb0%.0s' $(seq 12))xyz.dwrp"
window=$(wait_for_window) || die "no window on the third start, given a file name JUCE cannot hold"
geometry "$window"
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
check "position restored" [ $(( (X - moved_x) ** 2 + (Y - moved_y) ** 2 <= 4 )) -eq 1 ]
check "size unchanged" [ "$WIDTH" -eq 650 -a "$HEIGHT" -le 700 ]

echo "== the Preference menu opens the Audio Settings dialog"
# Open the menu, then choose its entry; again if a slow (sanitizer) build had not shown the
# menu in time for the second click.
dialog=
for attempt in 1 2 3; do
  xdotool mousemove --window "$window" 30 10 click 1
  sleep $attempt
  xdotool mousemove --window "$window" 50 32 click 1
  for _ in $(seq 25); do
    dialog=$(xdotool search --onlyvisible --name "^Audio Settings\$" 2>/dev/null | head -1)
    [ -n "$dialog" ] && break 2
    sleep 0.2
  done
  xdotool key Escape
done
check "Audio Settings dialog shown" [ -n "$dialog" ]
if [ -n "$dialog" ]; then
  xdotool key Escape
  for _ in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name "^Audio Settings\$" 2>/dev/null)" ] && break
    sleep 0.2
  done
  check "Escape closes the dialog" [ -z "$(xdotool search --onlyvisible --name "^Audio Settings\$" 2>/dev/null)" ]
  check "settings still hold the device set-up after the dialog" [ "$(device_type)" = 'deviceType="JACK"' ]
fi
close_program "$window"

echo "== one instance per user: a second start of the same user brings the running window to the front and ends, another user's opens a window"
start_program
first_pid=$program_pid
window=$(wait_for_window) || die "no window"
# Another program's window in front of it, as on a desktop.
timeout $limit xmessage -name other-program "another program" >/dev/null 2>&1 &
pids+=($!)
other_program=$!
eventually xdotool search --onlyvisible --name "^other-program\$" >/dev/null || die "no other window"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^other-program\$" | head -1)" >/dev/null 2>&1
check "another window in front" eval '! active_is "$window"'
second_start
check "second instance ended by itself without error" [ $second_status -eq 0 ]
check "still one window" [ $second_windows -eq 1 ]
check "the running window is brought to the front" eventually active_is "$window"
kill "$other_program"
other=$work/other
mkdir -p "$other/home"
mkdir -m 700 "$other/runtime"
runner=(env HOME="$other/home" XDG_RUNTIME_DIR="$other/runtime")
start_program
runner=()
for _ in $(seq 150); do
  [ "$(window_count)" -ge 2 ] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.2
done
check "another user's start opens its own window" [ "$(window_count)" -eq 2 ]
other_window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vx "$window" | head -1)
if [ -n "$other_window" ]; then
  close_program "$other_window"
  check "another user's settings in their own home" [ -f "$other/home/Tirnel/DurovexCorvantis.settings" ]
else
  wait "$program_pid"
fi
program_pid=$first_pid
close_program "$window"

echo "== starts of the same user without a runtime folder, or with another one, reach the running window"
mkdir -m 700 "$work/runtime2"
# The running instance listens beside its lock in the settings folder, or, where others of the
# user's group may write there (a umask of 002), in its runtime folder.
for mode in 755 775; do
  chmod $mode "$HOME/Tirnel"
  start_program
  window=$(wait_for_window) || die "no window"
  for variant in "no runtime folder" "another runtime folder"; do
    case $variant in
      no*) runner=(env -u XDG_RUNTIME_DIR) ;;
      *) runner=(env XDG_RUNTIME_DIR="$work/runtime2") ;;
    esac
    second_start
    runner=()
    check "settings folder $mode, $variant: the start ends without error" [ $second_status -eq 0 ]
    check "settings folder $mode, $variant: still one window" [ $second_windows -eq 1 ]
  done
  close_program "$window"
done
chmod 755 "$HOME/Tirnel"
check "no socket left behind" [ -z "$(find "$HOME/Tirnel" "$XDG_RUNTIME_DIR" -type s)" ]

echo "== a settings-folder lock file that cannot be used passes the lock to the runtime folder"
lock=$HOME/Tirnel/DurovexCorvantis.lock
for kind in FIFO "link to nowhere" folder; do
  rm -rf "$lock"
  case $kind in
    FIFO) mkfifo "$lock" ;;
    link*) ln -s "$work/nowhere" "$lock" ;;
    folder) mkdir "$lock" ;;
  esac
  start_program
  window=$(wait_for_window) || die "no window with the lock file a $kind"
  second_start
  check "$kind: a second start ends without error" [ $second_status -eq 0 ]
  check "$kind: still one window" [ $second_windows -eq 1 ]
  close_program "$window"
  rm -rf "$lock"
done
check "the socket beside the fallback lock goes with the program" [ -z "$(find "$XDG_RUNTIME_DIR" -type s)" ]
rm -f "$XDG_RUNTIME_DIR/DurovexCorvantis.lock"

echo "== a running instance that does not answer: a dozen starts say so and end, and none opens a window"
start_program
window=$(wait_for_window) || die "no window"
stopped=$(program_process)
kill -STOP "$stopped"
starts=()
started=$(date +%s%N)
for i in $(seq 12); do
  timeout 30 "$app" >"$work/start-$i.log" 2>&1 &
  starts+=($!)
done
most_windows=$(window_count)
while any_running "${starts[@]}"; do
  count=$(window_count)
  [ "$count" -gt "$most_windows" ] && most_windows=$count
  sleep 0.1
done
failed_as_told=0
for i in $(seq 12); do
  wait "${starts[$((i - 1))]}"
  status=$?
  [ $status -eq 1 ] && grep -qF "(process $stopped), but it does not answer" "$work/start-$i.log" && failed_as_told=$((failed_as_told + 1))
done
echo "12 starts ended within $(( ($(date +%s%N) - started) / 1000000 )) ms; $failed_as_told said the running instance does not answer"
echo "one of them said: $(head -1 "$work/start-1.log")"
check "each start ends with a failure, saying the running instance does not answer" [ $failed_as_told -eq 12 ]
check "none opened a window" [ $most_windows -eq 1 ]
kill -CONT "$stopped"
timeout $limit xmessage -name other-program "another program" >/dev/null 2>&1 &
pids+=($!)
other_program=$!
eventually xdotool search --onlyvisible --name "^other-program\$" >/dev/null || die "no other window"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^other-program\$" | head -1)" >/dev/null 2>&1
second_start
check "resumed, it raises its window to a start again" [ $second_status -eq 0 ]
check "the resumed window is brought to the front" eventually active_is "$window"
kill "$other_program"
close_program "$window"

echo "== a full-screen window state restores only the position"
sed -i 's|name="mainWindowPos" val="[^"]*"|name="mainWindowPos" val="fs 0 0 1280 1024"|' "$settings"
start_program
window=$(wait_for_window) || die "no window"
geometry "$window"
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
check "not full-screen" [ "$WIDTH" -eq 650 -a "$HEIGHT" -le 700 ]
close_program "$window"

echo "== the editor: a click on the amplifier's ON switch turns it over, and the state keeps it"
before=$("$probe" parameter "$settings" ampOn) || die "no ampOn in the stored state"
start_program
window=$(wait_for_window) || die "no window"
# The switch sits at 64,88 (60 x 45) in the editor.
click_editor "$window" 94 110
sleep 0.5
close_program "$window"
after=$("$probe" parameter "$settings" ampOn) || die "no ampOn in the stored state"
echo "ampOn $before -> $after"
check "the click switched the amplifier over" [ "$(awk -v a="$before" -v b="$after" 'BEGIN { print (a + b == 1) ? "yes" : "no" }')" = yes ]

echo "== what the user changes is written within seconds; a terminate signal ends the program as its close button does"
stored_amp=$("$probe" parameter "$settings" ampOn)
changed_amp=$(awk -v a="$stored_amp" 'BEGIN { print (a > 0.5) ? 0 : 1 }')
check "starts on channel A" stored_channel_is A
start_program
window=$(wait_for_window) || die "no window"
# The amplifier's ON switch, then the A/B switch in the bar above.
click_editor "$window" 94 110
check "the change is written while the program runs" eventually stored_amp_is "$changed_amp"
click_editor "$window" 367 15
# Time for the click to arrive; the settings file would write the change 3 s after it.
sleep 1
terminate_program
check "a terminate signal ends the program without error" [ $? -eq 0 ]
check "channel B kept" stored_channel_is B
start_program
window=$(wait_for_window) || die "no window after a terminate signal"
close_program "$window"
check "the next start shows the change" stored_channel_is B

echo "== the display lost a moment after a change: the change is kept"
start_program
window=$(wait_for_window) || die "no window"
click_editor "$window" 367 15
sleep 1.5
kill "$display_pid"
wait "$display_pid" 2>/dev/null
wait "$program_pid"
echo "the program ended with $? when its display was lost"
check "channel A kept" stored_channel_is A
# The new display's window manager starts after the window is up, as a slow desktop does; its
# close button still ends the program as usual.
start_display
start_program
window=$(wait_for_window) || die "no window on a new display"
start_window_manager
close_program "$window"
check "the next start shows the change" stored_channel_is A

echo "== settings written again as UTF-16 are read with their programs"
"$probe" write-programs "$settings" "$work/expected-programs"
case $? in 0|77) ;; *) die "cannot prepare programs" ;; esac
iconv -f UTF-8 -t UTF-16 "$settings" >"$work/utf16" && cp "$work/utf16" "$settings"
start_program
window=$(wait_for_window) || die "no window with UTF-16 settings"
close_program "$window"
check "programs and current program kept" "$probe" check-programs "$settings" "$work/expected-programs"
check "nothing set aside" [ ! -e "$settings.unreadable" ]

echo "== a damaged settings file still starts with the defaults"
cat >"$settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="filterState" val="-5.AAAA"/>
  <VALUE name="audioDeviceState" val="&lt;DEVICESETUP deviceType=&quot;Nowhere&quot;"/>
  <VALUE name="mainWindowPos" val="99999999 nonsense"/>
</PROPERTIES>
XML
start_program
window=$(wait_for_window) || die "no window with a damaged settings file: $(tail -5 "$work/program.log")"
geometry "$window"
check "window keeps its size" [ "$WIDTH" -eq 650 ]
check "the user is told" settings_message_shown
check "the message closes" settings_message_closes
close_program "$window"
check "default programs saved over the damaged state" "$probe" check-default "$settings"
check "the damaged programs kept in a copy" grep -qF 'val="-5.AAAA"' "$settings.unreadable"
check "the message names the file" grep -qF "The programs stored in \"$settings\" could not be read" "$work/program.log"
rm -f "$settings.unreadable"

echo "== a settings file that is not XML at all"
printf '\x00\xff garbage' >"$settings"
cp "$settings" "$work/unreadable"
start_program
window=$(wait_for_window) || die "no window with an unreadable settings file"
check "the user is told" settings_message_shown
check "the message closes" settings_message_closes
close_program "$window"
check "settings file rewritten" has_key filterState
check "the unreadable file kept beside it" cmp -s "$settings.unreadable" "$work/unreadable"
check "the message names the file" grep -qF "\"$settings\" could not be read" "$work/program.log"
rm -f "$settings.unreadable"

# Root writes to a read-only folder through its capabilities: as root the program runs without
# them where a folder must stop it.
unprivileged=()
runnable=yes
if [ "$(id -u)" -eq 0 ]; then
  if setpriv --bounding-set=-all true 2>/dev/null; then
    unprivileged=(setpriv --bounding-set=-all --)
  else
    runnable=no
  fi
fi
log_has() { log_since_mark | grep -qF "$1"; }
log_lacks() { ! log_since_mark | grep -qF "$1"; }
flip() { awk -v a="$1" 'BEGIN { print (a > 0.5) ? 0 : 1 }'; }

echo "== a settings file that is a link stays a link, and the change goes where it leads"
mkdir -p "$work/dotfiles"
target=$work/dotfiles/DurovexCorvantis.settings
mv "$settings" "$target" && ln -s "$target" "$settings"
changed_amp=$(flip "$("$probe" parameter "$settings" ampOn)")
start_program
window=$(wait_for_window) || die "no window with the settings file a link"
click_editor "$window" 94 110
check "the change is written while the program runs" eventually stored_amp_is "$changed_amp"
close_program "$window"
check "the settings file is still a link" [ -L "$settings" ]
check "the file it leads to holds the change" [ "$("$probe" parameter "$target" ampOn)" = "$changed_amp" ]
check "nothing left beside it" [ "$(ls -A "$work/dotfiles")" = "DurovexCorvantis.settings" ]
rm -f "$settings"
mv "$target" "$settings"

echo "== a settings folder the program cannot write to: the user is told, and the file stays as it was"
cp "$settings" "$work/kept"
if [ $runnable = yes ]; then
  chmod 555 "$HOME/Tirnel"
  mark_log
  runner=("${unprivileged[@]}")
  start_program
  runner=()
  window=$(wait_for_window) || die "no window with a settings folder the program cannot write to"
  click_editor "$window" 94 110
  check "the user is told" settings_message_shown
  check "the message closes" settings_message_closes
  close_program "$window"
  chmod 755 "$HOME/Tirnel"
  check "the file left as it was" cmp -s "$settings" "$work/kept"
  check "the message names the file and the reason" log_has "The settings could not be written to \"$settings\": its folder cannot be written to"
  check "told once while the program ran" [ "$(log_since_mark | grep -c 'tries again every few seconds')" -eq 1 ]
  echo "told: $(log_since_mark | grep -m1 'could not be written')"
else
  echo "SKIP: root cannot drop its capabilities here (setpriv)"; skipped=$((skipped + 1))
fi

echo "== a full disk: the user is told, the old file stays whole, and the change is on disk soon after space is freed"
if [ -n "${DUROVEX_OWN_MOUNTS:-}" ] && mount -t tmpfs -o size=256k tmpfs "$HOME/Tirnel" 2>/dev/null; then
  cp "$work/kept" "$settings"
  # Full, then 64 KB freed: less than a new settings file takes.
  dd if=/dev/zero of="$HOME/Tirnel/filler" bs=4k >/dev/null 2>&1
  truncate -s -64K "$HOME/Tirnel/filler"
  echo "$(df -k --output=avail "$HOME/Tirnel" | tail -1 | tr -d ' ') KB free for a settings file of $(( $(stat -c %s "$settings") / 1024 )) KB"
  changed_amp=$(flip "$("$probe" parameter "$settings" ampOn)")
  mark_log
  start_program
  window=$(wait_for_window) || die "no window on a full disk"
  click_editor "$window" 94 110
  check "the user is told" settings_message_shown
  check "the message closes" settings_message_closes
  check "the old file stays whole" cmp -s "$settings" "$work/kept"
  check "the message names the file and the reason" log_has "The settings could not be written to \"$settings\": the disk is full"
  rm -f "$HOME/Tirnel/filler"
  freed=$(date +%s%N)
  check "the change is on disk soon after space is freed" eventually stored_amp_is "$changed_amp"
  echo "written $(( ($(date +%s%N) - freed) / 1000000 )) ms after space was freed"
  check "written while the program runs, not as it ends" kill -0 "$program_pid"
  kill -KILL "$(program_process)"
  wait "$program_pid"
  eventually window_gone "$window"
  check "the change is kept when the program is killed" stored_amp_is "$changed_amp"
  check "told once while the program ran" [ "$(log_since_mark | grep -c 'tries again every few seconds')" -eq 1 ]
  cp "$settings" "$work/kept"
  umount "$HOME/Tirnel"
  cp "$work/kept" "$settings"
else
  echo "SKIP: no small file system can be mounted here (the unit tests fill a device that is always full)"; skipped=$((skipped + 1))
fi

echo "== an empty settings file: the program starts with its defaults without a word"
: >"$settings"
mark_log
start_program
window=$(wait_for_window) || die "no window with an empty settings file"
close_program "$window"
check "nothing said about the settings" log_lacks "settings"
check "nothing set aside" [ ! -e "$settings.unreadable" ]
check "default programs written" "$probe" check-default "$settings"

echo "== stored programs with values that cannot be read: a copy is kept, and the user is told once"
"$probe" set-value "$settings" ampVolume banana && "$probe" set-value "$settings" ampType 7 || die "cannot prepare values"
cp "$settings" "$work/changed-values"
mark_log
start_program
window=$(wait_for_window) || die "no window with values that cannot be read"
check "the user is told" settings_message_shown
check "the message closes" settings_message_closes
close_program "$window"
check "the file as it was kept beside it" cmp -s "$settings.unreadable" "$work/changed-values"
check "the message names the values" log_has 'ampVolume "banana" (program 1, channel A)'
echo "told: $(log_since_mark | grep -m1 'could not be read')"
mark_log
start_program
window=$(wait_for_window) || die "no window after values were changed"
close_program "$window"
check "the next start says nothing" log_lacks "could not be read"
rm -f "$settings.unreadable"

echo "== a settings file JUCE cannot parse, in a settings folder the program cannot write to"
# JUCE's own parser never returns from an instruction inside the root.
printf '<PROPERTIES><?x?>a</PROPERTIES>' >"$settings"
cp "$settings" "$work/refused"
chmod 555 "$HOME/Tirnel"
if [ $runnable = yes ]; then
  runner=("${unprivileged[@]}")
  start_program
  runner=()
  window=$(wait_for_window) || die "no window with a refused settings file that cannot be set aside: $(tail -5 "$work/program.log")"
  check "the user is told" settings_message_shown
check "the message closes" settings_message_closes
  close_program "$window"
  check "the refused file left byte for byte" cmp -s "$settings" "$work/refused"
  check "nothing written beside it but the lock" [ "$(ls "$HOME/Tirnel" | grep -vx DurovexCorvantis.lock)" = "DurovexCorvantis.settings" ]
  check "the message names the file" grep -qF "\"$settings\" could not be read, and it could not be set aside" "$work/program.log"
else
  echo "SKIP: root cannot drop its capabilities here (setpriv)"; skipped=$((skipped + 1))
fi
chmod 755 "$HOME/Tirnel"

if [ $failures -eq 0 ]; then
  [ $skipped -gt 0 ] && echo "$skipped checks skipped"
  echo "STANDALONE TEST PASSED"
else
  echo "$failures CHECKS FAILED"
  echo "--- program output"; cat "$work/program.log"
  exit 1
fi
