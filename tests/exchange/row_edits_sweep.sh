#!/bin/bash
# Reads every class of three edits that the faults found make, in the
# variant each was found in, with every choice of one edit of each kind
# (row_edits_open: RowEditsWide), side by side; too many files for ctest.
#   tests/exchange/row_edits_sweep.sh BUILD_DIR OUT_DIR [JOBS] [VARIANTS]
# VARIANTS is a regular expression of variant indexes ("0|4"), all by
# default. Each class's report is OUT_DIR/N.out, N its line in
# OUT_DIR/classes.txt; the last lines printed count the broken files by class.
set -euo pipefail
build=$1 out=$2 jobs=${3:-$(nproc)} variants=${4:-.*}
bin=$(realpath "$build/tests/row_edits_open")
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$bin" --gtest_filter='RowEditsWide.TheClassesOfTheFaultsFound' | grep -P '^\d+\t' > "$out/classes.txt"
export bin out
awk -F'\t' -v re="^($variants)\$" '$1 ~ re {print NR "\t" $0}' "$out/classes.txt" |
  xargs -d '\n' -P "$jobs" -I{} bash -c '
    IFS=$'"'"'\t'"'"' read -r n v kinds <<< "$1"
    QT_QPA_PLATFORM=offscreen QUORVEL_ROW_EDITS_SHOWN=1000 QUORVEL_ROW_EDITS_VARIANT=$v \
      QUORVEL_ROW_EDITS_KINDS="$kinds" "$bin" --gtest_filter="RowEditsWide.EveryChoiceOfKinds" > "$out/$n.out" 2>&1 || true' _ {}
for f in "$out"/*.out; do
  n=$(basename "$f" .out)
  broken=$(grep -oP ': \K\d+(?= of \d+ edited files broke the rule)' "$f" | head -n 1 || true)
  [ -n "$broken" ] && printf '%s\t%s\n' "$broken" "$(sed -n "${n}p" "$out/classes.txt")"
done | sort -t$'\t' -k2,2n -k1,1nr
