#!/usr/bin/env bash
# options_bench.sh - what the long options cost, against their targets:
#   - --json against the text report, on the 5,000-page bench document and
#     on the documents named (target: at most 1.2x);
#   - --pages=N on the bench document against a one-page document made of
#     its first page, both as a full report and with --sections=pages
#     (target: at most 2x), and the same with their objects in object
#     streams.
#
#   bench/report/options_bench.sh BUILD_DIR [--runs N] [PDF...]
#
# Each figure is the best wall time of N runs (3 by default). Needs qpdf.
set -euo pipefail

build=${1:?usage: options_bench.sh BUILD_DIR [--runs N] [PDF...]}
shift
runs=3
documents=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    -*) echo "options_bench: unknown option $1" >&2; exit 2 ;;
    *) documents+=("$1"); shift ;;
  esac
done

quillon="$build/tool/quillon"
maker="$build/bench/make_bench_document"
work="$build/bench/report"
mkdir -p "$work"
for tool in "$quillon" "$maker"; do
  [ -x "$tool" ] || { echo "options_bench: $tool is missing" >&2; exit 1; }
done
command -v qpdf >/dev/null || { echo "options_bench: qpdf is missing" >&2; exit 1; }

bench_pdf="$work/bench-5000.pdf"
[ -f "$bench_pdf" ] || "$maker" "$bench_pdf"
one_page="$work/bench-first-page.pdf"
[ -f "$one_page" ] || qpdf --empty --pages "$bench_pdf" 1 -- "$one_page"
# The same two with their objects in object streams, as most documents
# written today keep their pages.
packed_pdf="$work/bench-5000-objstm.pdf"
[ -f "$packed_pdf" ] ||
  qpdf --object-streams=generate "$bench_pdf" "$packed_pdf"
packed_page="$work/bench-first-page-objstm.pdf"
[ -f "$packed_page" ] ||
  qpdf --object-streams=generate "$one_page" "$packed_page"

# Best wall time (s) of N runs of a command, from the shell's microsecond
# clock.
best() {
  local best="" t start
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    t=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.4f", b - a}')
    if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
  done
  echo "$best"
}

row() {  # name, measured s, base s, target ratio
  awk -v name="$1" -v a="$2" -v b="$3" -v target="$4" 'BEGIN {
    ratio = b > 0 ? a / b : 0
    printf "%-44s %9.3f %9.3f %7.2f %7s\n", name, a, b, ratio,
           (ratio <= target ? "ok" : "OVER " target) }'
}

echo
echo "== 4. what the long options cost (--json, --pages)"
printf '%-44s %9s %9s %7s %7s\n' measurement 's' 'base s' ratio target
for pdf in "$bench_pdf" "${documents[@]}"; do
  row "--json, $(basename "$pdf") (base: text)" \
      "$(best "$quillon" --json "$pdf")" "$(best "$quillon" "$pdf")" 1.2
done
middle=2500
row "--pages=$middle, bench (base: one page)" \
    "$(best "$quillon" --pages=$middle "$bench_pdf")" \
    "$(best "$quillon" "$one_page")" 2
row "--sections=pages --pages=$middle (same)" \
    "$(best "$quillon" --sections=pages --pages=$middle "$bench_pdf")" \
    "$(best "$quillon" --sections=pages "$one_page")" 2
row "--sections=pages --pages=$middle, object streams" \
    "$(best "$quillon" --sections=pages --pages=$middle "$packed_pdf")" \
    "$(best "$quillon" --sections=pages "$packed_page")" 2
# The full report asked for one page reads every page for its document-wide
# sections, but walks one page block: no target, the figure is told.
row "--pages=$middle, bench (base: full report)" \
    "$(best "$quillon" --pages=$middle "$bench_pdf")" \
    "$(best "$quillon" "$bench_pdf")" 1
row "--sections=file, bench (base: one page)" \
    "$(best "$quillon" --sections=file "$bench_pdf")" \
    "$(best "$quillon" --sections=file "$one_page")" 2
