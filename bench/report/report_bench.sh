#!/usr/bin/env bash
# report_bench.sh - wall time and peak memory of the full report (default
# key list) against `qpdf --json` on the same files: the 5,000-page bench
# document and a real document of the corpus. Run through the bench_report
# target, or by hand:
#
#   bench/report/report_bench.sh BUILD_DIR [--runs N] [--callgrind] [PDF...]
#
# Documents named after the options replace the corpus document. Each figure is the best of N runs (3 by default). --callgrind adds an
# instruction profile of one report of each document (valgrind), written
# beside the bench document, to show where the time of the walk goes.
set -euo pipefail

build=${1:?usage: report_bench.sh BUILD_DIR [--runs N] [--callgrind] [PDF...]}
shift
runs=3
callgrind=no
documents=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --callgrind) callgrind=yes; shift ;;
    -*) echo "report_bench: unknown option $1" >&2; exit 2 ;;
    *) documents+=("$1"); shift ;;
  esac
done

here=$(cd "$(dirname "$0")" && pwd)
quillon="$build/tool/quillon"
maker="$build/bench/make_bench_document"
corpus="$here/../../../shared/corpus/pdftex-outlines.pdf"
[ -f "$corpus" ] || corpus=/work/shared/corpus/pdftex-outlines.pdf
[ ${#documents[@]} -gt 0 ] || documents=("$corpus")
work="$build/bench/report"
mkdir -p "$work"

for tool in "$quillon" "$maker" /usr/bin/time; do
  [ -x "$tool" ] || { echo "report_bench: $tool is missing" >&2; exit 1; }
done
command -v qpdf >/dev/null || { echo "report_bench: qpdf is missing" >&2; exit 1; }

bench_pdf="$work/bench-5000.pdf"
[ -f "$bench_pdf" ] || "$maker" "$bench_pdf"

# The report must work before it is timed: a program that cannot open
# documents yet would be measured failing fast.
"$quillon" "$bench_pdf" >"$work/report.txt" 2>&1 || true
if ! grep -q '^File information$' "$work/report.txt"; then
  echo "report_bench: quillon prints no report yet:" >&2
  tail -3 "$work/report.txt" >&2
  exit 1
fi

# Best wall time (s) and peak resident memory (KiB) of N runs of a command.
# The wall time comes from the shell's microsecond clock (time's own has
# 10 ms steps, too coarse for a small document); the memory from time.
measure() {
  local best_time="" best_mem="" t m start
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    # qpdf ends with 3 after warnings; the figures count all the same.
    # time then writes a line of its own first: the figures are the last.
    /usr/bin/time -o "$work/time.txt" -f '%M' "$@" >/dev/null 2>&1 || true
    t=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.4f", b - a}')
    m=$(tail -1 "$work/time.txt")
    if [ -z "$best_time" ] || awk "BEGIN{exit !($t < $best_time)}"; then best_time=$t; fi
    if [ -z "$best_mem" ] || [ "$m" -lt "$best_mem" ]; then best_mem=$m; fi
  done
  echo "$best_time $best_mem"
}

printf '%-28s %11s %11s %11s %11s %7s %7s %8s\n' document \
  'quillon s' 'qpdf s' 'quillon MiB' 'qpdf MiB' 'time x' 'mem x' 'lines'
for pdf in "$bench_pdf" "${documents[@]}"; do
  read -r qt qm < <(measure "$quillon" "$pdf")
  read -r jt jm < <(measure qpdf --json "$pdf")
  "$quillon" "$pdf" >"$work/report.txt" || true
  lines=$(wc -l <"$work/report.txt")
  awk -v name="$(basename "$pdf")" -v qt="$qt" -v qm="$qm" -v jt="$jt" \
      -v jm="$jm" -v lines="$lines" 'BEGIN {
        printf "%-28s %11.3f %11.3f %11.1f %11.1f %7.2f %7.2f %8d\n",
               name, qt, jt, qm / 1024, jm / 1024,
               (jt > 0 ? qt / jt : 0), (jm > 0 ? qm / jm : 0), lines }'
done

if [ "$callgrind" = yes ]; then
  command -v valgrind >/dev/null || { echo "report_bench: valgrind is missing" >&2; exit 1; }
  for pdf in "$bench_pdf" "${documents[@]}"; do
    out="$work/callgrind.$(basename "$pdf" .pdf).out"
    valgrind --tool=callgrind --callgrind-out-file="$out" \
      "$quillon" "$pdf" >/dev/null 2>&1
    echo "== $(basename "$pdf"): instructions by function (inclusive)"
    callgrind_annotate --inclusive=yes "$out" 2>/dev/null | head -30
  done
fi
