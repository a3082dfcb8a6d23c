#!/usr/bin/env bash
# Writes the templates of this folder again from code, with previews rendered by the program, and
# exports each as a small PNG into build-templates/ for a look. Run from anywhere.
#   data/Templates/make-templates.sh [DPI]      (default 75)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
dpi="${1:-75}"
"$root/tools/install-deps.sh"
build="$root/build-templates"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORRIMAL_TESTS=OFF >/dev/null
cmake --build "$build" --target dorrimal_templates dorrimal -j"$(nproc)" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/templates/dorrimal_templates" "$here"
for file in "$here"/*.vqt; do
  name="$(basename "$file" .vqt)"
  "$build/dorrimal" --export "$build/$name.png" --dpi "$dpi" "$file"
done
