#!/usr/bin/env bash
# Installs what is missing, builds, and starts dorrimal with the given arguments.
#   ./run.sh                      the application window
#   ./run.sh --export page.png project.vqp   render headless
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/install-deps.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORRIMAL_TESTS=OFF >/dev/null
cmake --build "$build" --target dorrimal -j"$(nproc)" >/dev/null
headless=0
for a in "$@"; do
  case "$a" in --export|--dump|--print-pdf|--version|--help|-h|-v) headless=1 ;; esac
done
if [ $headless -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$build/dorrimal" "$@"
fi
exec "$build/dorrimal" "$@"
