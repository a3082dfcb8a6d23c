#!/usr/bin/env bash
# Fails when an include in src/ points up or sideways in the layer picture:
#
#   render <- document <- calendar <- page <- content            the core (no widgets)
#   core <- session <- cli                                        no widgets either
#   core <- widgetbase <- designer <- panels
#   core, widgetbase, icons, session <- dialogs
#   everything but cli <- window <- app (app may use cli too)
#
# Panels and dialogs do not include each other, nothing but app includes the window, and the
# core and the session layer include no widget header. Includes are written with their folder;
# a bare name must be a file of the including file's own folder.
#   tools/check-layers.sh [SOURCE_ROOT]
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root/src" || exit 2

core="render document calendar page content"
declare -A allowed=(
  [render]="render"
  [document]="render document"
  [calendar]="render document calendar"
  [page]="render document calendar page"
  [content]="$core"
  [session]="$core session"
  [cli]="$core session cli"
  [widgetbase]="$core widgetbase"
  [icons]="$core icons"
  [designer]="$core widgetbase designer"
  [panels]="$core widgetbase designer panels"
  [dialogs]="$core widgetbase icons session dialogs"
  [window]="$core session widgetbase icons designer panels dialogs window"
  [app]="$core session cli widgetbase icons designer panels dialogs window app"
)
# Folders whose code must build without QtWidgets (and QtPrintSupport's dialogs).
no_widgets=" $core session cli "

status=0
complain() {
  echo "check-layers: $1" >&2
  status=1
}

for dir in */; do
  dir="${dir%/}"
  if [ -z "${allowed[$dir]+x}" ]; then
    complain "src/$dir is in no layer; add it to tools/check-layers.sh"
    continue
  fi
  for file in "$dir"/*.cpp "$dir"/*.h; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      number="${line%%:*}"
      target="${line#*:}"
      if [[ "$target" == */* ]]; then
        folder="${target%%/*}"
        if [[ " ${allowed[$dir]} " != *" $folder "* ]]; then
          complain "src/$file:$number includes \"$target\": $dir may include only ${allowed[$dir]}"
        fi
      elif [ ! -e "$dir/$target" ]; then
        complain "src/$file:$number includes \"$target\" without its folder"
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
    if [[ "$no_widgets" == *" $dir "* ]]; then
      while IFS= read -r line; do
        complain "src/$file:${line%%:*} uses widgets: ${line#*:}"
      done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets/|Q(Widget|Dialog|MainWindow|MessageBox|FileDialog|PrintDialog|PageSetupDialog|PrintPreviewDialog|Application|PushButton|LineEdit|Label|Menu|ComboBox|ProgressDialog)>)' "$file")
    fi
  done
done

[ $status -eq 0 ] && echo "check-layers: every include in src/ points down its layers"
exit $status
