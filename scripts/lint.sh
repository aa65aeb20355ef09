#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Checks the sources without building them:
# - layout: every C++ file is laid out as clang-format does with the repository's .clang-format
#   (fix with: clang-format -i FILE);
# - layering: core/ includes no Qt header and no header of sources/ or ui/; sources/ includes
#   no header of ui/.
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

# The quoted headers that layer $1 includes, one "file: header" a line.
includes_of() {
  grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' "$1"/*.cpp "$1"/*.h |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*/: /'
}
# Whether header name $2 (as included) is one of folder $1's headers (in it or a folder
# below), or uic's output.
belongs_to() {
  local name=${2//[<>\"]/}
  [ -n "$(find "$1" -name "${name##*/}" -print -quit)" ] || { [ "$1" = ui ] && [[ $name == ui_*.h ]]; }
}
check_layer() {
  local layer=$1
  shift
  while IFS= read -r line; do
    local file=${line%%: *} header=${line#*: }
    if [ "$layer" = core ] && [[ $header == \<Q* ]]; then
      echo "lint: $file includes the Qt header $header"
      failed=1
    fi
    for banned in "$@"; do
      if belongs_to "$banned" "$header"; then
        echo "lint: $file includes $header from $banned/"
        failed=1
      fi
    done
  done < <(includes_of "$layer")
}
check_layer core sources ui
check_layer sources ui

if [ "$failed" -eq 0 ]; then
  echo "lint: ${#files[@]} files laid out; layers keep their includes"
fi
exit "$failed"
