#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Checks the sources without building them:
# - layout: every C++ file is laid out as clang-format does with the repository's .clang-format
#   (fix with: clang-format -i FILE);
# - floors: core/ < sources/ < ui/widgets, ui/support < ui/pictures, ui/export < ui/analysis
#   < ui/console < ui/window < app/; a file includes headers of its own folder and of lower
#   floors only, each named with its folder ("ui/widgets/raw_text_view.h"), and core/ no Qt
#   header.
# Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(find app bench core fuzz sources tests ui -path tests/data -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
failed=0

if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "lint: the files above are not laid out as clang-format lays them out"
  failed=1
fi

# The floors, lowest first: a file may include headers of its own folder and of folders on
# lower floors only. Folders on one floor (ui/pictures and ui/export; ui/widgets and
# ui/support) do not include each other.
floor_of() {
  case $1 in
    core) echo 0 ;;
    sources) echo 1 ;;
    ui/widgets | ui/support) echo 2 ;;
    ui/pictures | ui/export) echo 3 ;;
    ui/analysis) echo 4 ;;
    ui/console) echo 5 ;;
    ui/window) echo 6 ;;
    app) echo 7 ;;
    *) echo "" ;;
  esac
}
# The folder a path names: the first two parts under ui/, the first part elsewhere.
folder_of() {
  case $1 in
    ui/*) local rest=${1#ui/} && echo "ui/${rest%%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}
# Prints a finding when file $1 may not include header $2 (as written, with its quotes or
# angle brackets); prints nothing when it may.
include_finding() {
  local file=$1 header=$2 name=${2//[<>\"]/}
  local from
  from=$(folder_of "$file")
  if [ "$from" = core ] && [[ $header == \<Q* ]]; then
    echo "lint: $file includes the Qt header $header"
    return
  fi
  [[ $header == \"* ]] || return 0
  # uic's output and the icon's pixels are made in the build folder beside their sources.
  [[ $name == ui_*.h || $name == *.inc ]] && return 0
  local to
  to=$(folder_of "$name")
  if [ -z "$(floor_of "$to")" ] || [[ $name != */* ]]; then
    echo "lint: $file includes $header, which does not name its folder"
  elif [ "$to" != "$from" ] && [ "$(floor_of "$to")" -ge "$(floor_of "$from")" ]; then
    echo "lint: $file includes $header from $to/, which is not below $from/"
  fi
}
check_floors() {
  local line file header finding
  while IFS= read -r line; do
    file=${line%%:*} header=${line#*:}
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$header")
    finding=$(include_finding "$file" "$header")
    if [ -n "$finding" ]; then
      echo "$finding"
      failed=1
    fi
  done < <(grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' \
    $(find app core sources ui -type f \( -name '*.cpp' -o -name '*.h' \) | sort))
}
# The check checks itself: an include that runs up a floor, one beside it and one without its
# folder must be found, one that runs down must not.
self_check() {
  local bad
  for bad in 'ui/widgets/a.cpp "ui/window/capture_window.h"' 'ui/pictures/a.cpp "ui/export/b.h"' \
    'ui/analysis/a.h "sky_plot.h"' 'sources/a.cpp "ui/support/b.h"' 'core/a.h <QString>' \
    'ui/support/a.h "app/main.h"' 'ui/console/a.cpp "ui/window/b.h"'; do
    if [ -z "$(include_finding ${bad% *} "${bad#* }")" ]; then
      echo "lint: the floor check lets $bad through"
      failed=1
    fi
  done
  if [ -n "$(include_finding ui/window/a.cpp '"ui/analysis/b.h"')" ] ||
    [ -n "$(include_finding app/a.cpp '"core/b.h"')" ]; then
    echo "lint: the floor check finds an include that runs down"
    failed=1
  fi
}
self_check
check_floors

if [ "$failed" -eq 0 ]; then
  echo "lint: ${#files[@]} files laid out; every include runs down the floors"
fi
exit "$failed"
