#!/usr/bin/env bash
# report_bench.sh - wall time and peak memory of the full report (default
# key list) against `qpdf --json` on the same files: the 5,000-page bench
# document, a generated 1,600-page manual (text in four embedded fonts,
# links on every page, 50,000 named destinations, an outline of 5,000
# items) and a real document of the corpus. Run through the bench_report
# target, or by hand:
#
#   bench/report/report_bench.sh BUILD_DIR [--runs N] [--callgrind]
#                                [--baseline QUILLON] [PDF...]
#
# Documents named after the options replace the corpus document. Each
# figure is the best of N runs (3 by default). --baseline adds the time and
# memory of another build of quillon (an earlier commit, say), measured in
# the same run, and checks that it prints the same report. --callgrind adds
# an instruction profile of one report of each document (valgrind),
# written beside the bench document, to show where the time of the walk
# goes.
set -euo pipefail

build=${1:?usage: report_bench.sh BUILD_DIR [--runs N] [--callgrind] [--baseline QUILLON] [PDF...]}
shift
runs=3
callgrind=no
baseline=
documents=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --callgrind) callgrind=yes; shift ;;
    --baseline) baseline=${2:?--baseline needs a quillon executable}; shift 2 ;;
    -*) echo "report_bench: unknown option $1" >&2; exit 2 ;;
    *) documents+=("$1"); shift ;;
  esac
done

here=$(cd "$(dirname "$0")" && pwd)
quillon="$build/tool/quillon"
maker="$build/bench/make_bench_document"
manual_maker="$build/bench/make_manual_document"
corpus="$here/../../../shared/corpus/pdftex-outlines.pdf"
[ -f "$corpus" ] || corpus=/work/shared/corpus/pdftex-outlines.pdf
[ ${#documents[@]} -gt 0 ] || documents=("$corpus")
work="$build/bench/report"
mkdir -p "$work"

for tool in "$quillon" "$maker" "$manual_maker" /usr/bin/time $baseline; do
  [ -x "$tool" ] || { echo "report_bench: $tool is missing" >&2; exit 1; }
done
command -v qpdf >/dev/null || { echo "report_bench: qpdf is missing" >&2; exit 1; }

bench_pdf="$work/bench-5000.pdf"
[ -f "$bench_pdf" ] || "$maker" "$bench_pdf"
manual_pdf="$work/manual-1600.pdf"
[ -f "$manual_pdf" ] || "$manual_maker" "$manual_pdf"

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

if [ -n "$baseline" ]; then
  printf '%-28s %9s %9s %9s %9s %9s %9s %7s %7s %7s %9s\n' document \
    'before s' 'after s' 'qpdf s' 'before Mi' 'after Mi' 'qpdf Mi' \
    'speedup' 'time x' 'mem x' 'lines'
else
  printf '%-28s %11s %11s %11s %11s %7s %7s %8s\n' document \
    'quillon s' 'qpdf s' 'quillon MiB' 'qpdf MiB' 'time x' 'mem x' 'lines'
fi
for pdf in "$bench_pdf" "$manual_pdf" "${documents[@]}"; do
  read -r qt qm < <(measure "$quillon" "$pdf")
  read -r jt jm < <(measure qpdf --json "$pdf")
  "$quillon" "$pdf" >"$work/report.txt" || true
  lines=$(wc -l <"$work/report.txt")
  if [ -n "$baseline" ]; then
    read -r bt bm < <(measure "$baseline" "$pdf")
    "$baseline" "$pdf" >"$work/report-before.txt" || true
    same=" "
    cmp -s "$work/report.txt" "$work/report-before.txt" || same="!"
    awk -v name="$(basename "$pdf")" -v qt="$qt" -v qm="$qm" -v jt="$jt" \
        -v jm="$jm" -v bt="$bt" -v bm="$bm" -v lines="$lines" -v same="$same" 'BEGIN {
          printf "%-28s %9.3f %9.3f %9.3f %9.1f %9.1f %9.1f %7.2f %7.2f %7.2f %9d%s\n",
                 name, bt, qt, jt, bm / 1024, qm / 1024, jm / 1024,
                 (qt > 0 ? bt / qt : 0), (jt > 0 ? qt / jt : 0),
                 (jm > 0 ? qm / jm : 0), lines, same }'
  else
    awk -v name="$(basename "$pdf")" -v qt="$qt" -v qm="$qm" -v jt="$jt" \
        -v jm="$jm" -v lines="$lines" 'BEGIN {
          printf "%-28s %11.3f %11.3f %11.1f %11.1f %7.2f %7.2f %8d\n",
                 name, qt, jt, qm / 1024, jm / 1024,
                 (jt > 0 ? qt / jt : 0), (jm > 0 ? qm / jm : 0), lines }'
  fi
done
if [ -n "$baseline" ]; then
  echo "(speedup: before / after; time x, mem x: after / qpdf --json;" \
       "a '!' after the line count: the two builds printed different reports)"
fi

if [ "$callgrind" = yes ]; then
  command -v valgrind >/dev/null || { echo "report_bench: valgrind is missing" >&2; exit 1; }
  for pdf in "$bench_pdf" "$manual_pdf" "${documents[@]}"; do
    out="$work/callgrind.$(basename "$pdf" .pdf).out"
    valgrind --tool=callgrind --callgrind-out-file="$out" \
      "$quillon" "$pdf" >/dev/null 2>&1
    echo "== $(basename "$pdf"): instructions by function (inclusive)"
    callgrind_annotate --inclusive=yes "$out" 2>/dev/null | head -30
  done
fi
