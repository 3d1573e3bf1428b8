#!/usr/bin/env bash
# Fuzzes what the program reads from outside: the host state restore, the preset reader, the
# desktop program's settings screen and the rule for stored paths. Builds their fuzz targets
# with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, runs
# each once over its regression inputs (the seeds and deep-nesting inputs made here), then
# fuzzes each for the given number of seconds. Inputs that fail are left in build-fuzz/ as
# <target>-crash-*, -timeout-* or -leak-*; what the fuzzer found grows build-fuzz/corpus/.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [build jobs, default 3]
#        [fuzzing processes per target, default 1] [targets, default all: state preset settings path]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${2:-3}"
workers="${3:-1}"
targets="${4:-state preset settings path}"
command -v clang++ >/dev/null || { echo "The fuzz targets need clang++." >&2; exit 1; }
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDUROVEX_SANITIZE=ON -DDUROVEX_FUZZ=ON -DDUROVEX_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$dir" -j "$jobs" --target fuzz_state_restore fuzz_preset_reader fuzz_settings_screen fuzz_stored_path

seeds=tests/plugin/fuzz/seeds
regressions="$dir/regressions"
for target in state preset settings path; do
  mkdir -p "$regressions/$target" "$dir/corpus/$target"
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
for target in $targets; do
  case "$target" in
    state) program=state_restore ;;
    preset) program=preset_reader ;;
    settings) program=settings_screen ;;
    path) program=stored_path ;;
    *) echo "unknown target $target" >&2; exit 1 ;;
  esac
  program="$dir/tests/plugin/fuzz/fuzz_$program"
  echo "== $target: regression inputs"
  "$program" -timeout=10 -rss_limit_mb=2048 "$seeds/$target"/* $(ls -d "$regressions/$target"/* 2>/dev/null)
  echo "== $target: fuzzing for $seconds s"
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 "${parallel[@]}" \
    -dict=tests/plugin/fuzz/xml.dict -artifact_prefix="$dir/$target-" -print_final_stats=1 \
    "$dir/corpus/$target" "$seeds/$target" "$regressions/$target"
done
