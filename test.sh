#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
#   ./test.sh              normal build (warnings are errors)
#   ./test.sh --sanitize   the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/install-deps.sh"

build="$here/build-test"
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-sanitize"
  extra+=(-DDORRIMAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp"
fi

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
export LC_ALL=C.UTF-8 LANG=C.UTF-8

cmake -S "$here" -B "$build" -DDORRIMAL_WERROR=ON -DDORRIMAL_TESTS=ON "${extra[@]}"
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
