#!/usr/bin/env bash
# Fuzzes what the program reads from outside: the host state restore, the preset reader, the
# WAV reader of impulse-response files, the desktop program's settings screen and the rule for
# stored paths. Builds their fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, runs each once over its regression inputs (the
# seeds and deep-nesting inputs made here), then fuzzes the targets side by side for the given
# number of seconds each, each target's output in build-fuzz/<target>.log. Inputs that fail are
# left in build-fuzz/ as <target>-crash-*, -timeout-* or -leak-*; what the fuzzer found grows
# build-fuzz/corpus/.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [build jobs, default 3]
#        [fuzzing processes per target, default 1] [targets, default all: state preset wav settings path]
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${2:-3}"
workers="${3:-1}"
targets="${4:-state preset wav settings path}"
command -v clang++ >/dev/null || { echo "The fuzz targets need clang++." >&2; exit 1; }

# target : program : folder of the fuzz sources, with seeds/<target>/ and the dictionary
entries=(state:state_restore:plugin/fuzz:xml preset:preset_reader:plugin/fuzz:xml wav:wav_reader:dsp/fuzz:wav
         settings:settings_screen:plugin/fuzz:xml path:stored_path:plugin/fuzz:xml)
entryOf() {
  local entry
  for entry in "${entries[@]}"; do
    [ "${entry%%:*}" = "$1" ] && { echo "$entry"; return; }
  done
  echo "unknown target $1" >&2
  exit 1
}
programs=()
for target in $targets; do
  IFS=: read -r _ name _ _ <<<"$(entryOf "$target")"
  programs+=("fuzz_$name")
done

dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDUROVEX_SANITIZE=ON -DDUROVEX_FUZZ=ON -DDUROVEX_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$dir" -j "$jobs" --target "${programs[@]}"

regressions="$dir/regressions"
for entry in "${entries[@]}"; do
  mkdir -p "$regressions/${entry%%:*}" "$dir/corpus/${entry%%:*}"
done
# The framework's state wrapper: "VC2!", the length with the closing zero, the text, a zero.
blob() {
  local n=$(( ${#1} + 1 ))
  printf 'VC2!'
  printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $(((n >> 8) & 255)))"
  printf "\\x$(printf %02x $(((n >> 16) & 255)))\\x$(printf %02x $(((n >> 24) & 255)))"
  printf '%s\0' "$1"
}
nesting="$(printf '<b>%.0s' $(seq 30000))"
strayQuote="<r><a '$nesting"
referenceAndCdata="<r>&#x<![CDATA[$nesting]]></r>"
printf '%s' "$strayQuote" >"$regressions/preset/stray-quote-before-deep-nesting.dwrp"
printf '%s' "$referenceAndCdata" >"$regressions/preset/reference-and-cdata-before-deep-nesting.dwrp"
blob "$strayQuote" >"$regressions/state/stray-quote-before-deep-nesting"
blob "$referenceAndCdata" >"$regressions/state/reference-and-cdata-before-deep-nesting"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
parallel=()
[ "$workers" -gt 1 ] && parallel=(-fork="$workers")
pids=()
for target in $targets; do
  IFS=: read -r _ name folder dict <<<"$(entryOf "$target")"
  program="$dir/tests/$folder/fuzz_$name"
  seeds="tests/$folder/seeds"
  echo "== $target: regression inputs"
  "$program" -timeout=10 -rss_limit_mb=2048 "$seeds/$target"/* "$regressions/$target"/*
  echo "== $target: fuzzing for $seconds s (output in $dir/$target.log)"
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 "${parallel[@]}" \
    -dict="tests/$folder/$dict.dict" -artifact_prefix="$dir/$target-" -print_final_stats=1 \
    "$dir/corpus/$target" "$seeds/$target" "$regressions/$target" >"$dir/$target.log" 2>&1 &
  pids+=("$target:$!")
done
failed=0
for entry in "${pids[@]}"; do
  if wait "${entry#*:}"; then
    # The fuzzer's last progress line: the executions so far, the coverage and the corpus.
    echo "== ${entry%%:*}: $(grep -a '^#[0-9]' "$dir/${entry%%:*}.log" | tail -1)"
  else
    echo "== ${entry%%:*}: FAILED, see $dir/${entry%%:*}.log" >&2
    failed=1
  fi
done
exit "$failed"
