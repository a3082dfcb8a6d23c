#!/usr/bin/env bash
# Builds every libFuzzer target (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for SECONDS (default 60) from seeds made of the test fixtures. Prints one line per target.
#   ./fuzz.sh [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-60}"
"$here/tools/install-deps.sh"

build="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DDORRIMAL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/fuzz/lsan.supp"

seeds="$here/fuzz/corpus-seeds"
rm -rf "$seeds"
"$build/fuzz/fuzz_seeds" "$seeds" "$here" 2>/dev/null

status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name="$(basename "$target")"
  name="${name#fuzz_}"
  [ "$name" = "seeds" ] && continue
  corpus="$here/fuzz/corpus-$name"
  artifacts="$here/fuzz/findings-$name/"
  mkdir -p "$corpus" "$artifacts"
  [ -d "$seeds/$name" ] && cp -n "$seeds/$name"/* "$corpus"/ 2>/dev/null || true
  log="$(mktemp)"
  set +e
  "$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts" >"$log" 2>&1
  rc=$?
  set -e
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || echo 0)"
  crashes="$(find "$artifacts" -type f | wc -l)"
  printf '%-12s executions %-10s crashes %s\n' "$name" "${execs:-0}" "$crashes"
  if [ $rc -ne 0 ] || [ "$crashes" -ne 0 ]; then
    status=1
    tail -n 40 "$log" | sed "s/^/  [$name] /"
  fi
  rm -f "$log"
done
rm -rf "$XDG_RUNTIME_DIR"
exit $status
