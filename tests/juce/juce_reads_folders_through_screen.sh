#!/bin/sh
# Usage: juce_reads_folders_through_screen.sh OBJDUMP BINARY
# Passes when JUCE's folder iterator in BINARY calls the screen's readdir and nothing but the
# screen calls the C library's: a link that misses --wrap=readdir still builds and runs.
"$1" -d --no-show-raw-insn -C "$2" | awk '
/^[0-9a-f]+ <.*>:$/ { fn = $0; sub(/^[0-9a-f]+ </, "", fn); sub(/>:$/, "", fn) }
/(call|jmp)[a-z]* +[0-9a-f]+ <__wrap_readdir>/ { if (fn ~ /juce::DirectoryIterator/) screened++ }
/(call|jmp)[a-z]* +[0-9a-f]+ <readdir(64)?(@[^>]*)?>/ {
  if (fn != "__wrap_readdir") { print "calls readdir past the screen: " fn; bypassed++ }
}
END {
  if (screened == 0) print "JUCE'\''s folder iterator does not call the screen"
  exit (screened > 0 && bypassed == 0) ? 0 : 1
}'
