#!/usr/bin/env bash
# Writes the calendar sample projects of this folder again from code and exports the small PNG
# pictures the README shows. Run from anywhere; builds what it needs in build-samples/.
#   data/samples/make-samples.sh [DPI]      (default 75)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
dpi="${1:-75}"
"$root/tools/install-deps.sh"
build="$root/build-samples"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORRIMAL_TESTS=OFF -DDORRIMAL_BENCH=ON >/dev/null
cmake --build "$build" --target dorrimal_samples -j"$(nproc)" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/samples/dorrimal_samples" "$here"
for name in wall-calendar year-planner school-timetable; do
  "$root/run.sh" --export "$here/$name.png" --dpi "$dpi" "$here/$name.vqp"
done
