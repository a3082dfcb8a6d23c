#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release and runs them.
#   ./bench.sh                                  every benchmark
#   ./bench.sh --benchmark_filter=GaussianBlur  any Google Benchmark option
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/install-deps.sh"
build="$here/build-bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORRIMAL_BENCH=ON -DDORRIMAL_TESTS=OFF >/dev/null
cmake --build "$build" --target dorrimal_bench -j"$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen
exec "$build/bench/dorrimal_bench" "$@"
