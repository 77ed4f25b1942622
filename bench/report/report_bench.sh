#!/usr/bin/env bash
# report_bench.sh - CPU time (user+sys) and peak memory of the full report
# (default key list) against qpdf on the same files, in alternating runs:
#
#   bench/report/report_bench.sh BUILD_DIR [--runs N] [--callgrind]
#                                [--baseline QUILLON] [PDF...]
#
# The documents: four generated ones, then the PDFs named.
#   bench-5000.pdf   5,000 pages, each with resources of its own
#   manual-1600.pdf  a 1,600-page manual: text in four embedded fonts,
#                    links on every page, 50,000 named destinations, an
#                    outline of 5,000 items
#   shared-5000.pdf  one corpus page (pdftex-news.pdf) 5,000 times, made by
#                    qpdf --empty --pages: every page shares one resource
#                    dictionary, printed again under each page
#   dests-100.pdf    100 pages and 50,000 named destinations, each an array
#                    as TeX writes it: the report prints a destination's
#                    page under every name that points at it
#
# Each program (quillon, the --baseline build, and whatever the PROGRAMS
# list below holds) runs in turn with the two peers, `qpdf --stream-data=
# uncompress F /dev/null` (decodes every stream, writes nothing: the floor
# for stream-heavy documents) and `qpdf --json F`, round after round
# (bench/report/alternate.py): N counted rounds (5 by default) after one
# that is not counted. Figures are medians; ratios are medians of the
# round-by-round ratios. --callgrind adds each one's instruction count
# (valgrind), the ratio against the same peers and the profile of
# quillon's report of the first document.
#
# CPU time and instruction counts are the figures. Wall time is printed
# for completeness only: on a shared, loaded machine it moves by 2-3x with
# the load of others and is not a figure.
set -euo pipefail

usage='usage: report_bench.sh BUILD_DIR [--runs N] [--callgrind] [--baseline QUILLON] [PDF...]'
build=${1:?$usage}
shift
runs=5
callgrind=no
baseline=
documents=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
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
corpus=${QUILLON_CORPUS_DIR:-$here/../../../shared/corpus}
work="$build/bench/report"
mkdir -p "$work"

# The programs measured, one line each: a label and the command to which
# the document's path is appended. Another build (a Windows one under
# wine, say) is one more pair here.
labels=(quillon)
commands=("$quillon")
if [ -n "$baseline" ]; then
  labels+=(before)
  commands+=("$baseline")
fi

for tool in "$quillon" "$maker" "$manual_maker" /usr/bin/time /usr/bin/python3 $baseline; do
  [ -x "$tool" ] || { echo "report_bench: $tool is missing" >&2; exit 1; }
done
command -v qpdf >/dev/null || { echo "report_bench: qpdf is missing" >&2; exit 1; }
if [ "$callgrind" = yes ] && ! command -v valgrind >/dev/null; then
  echo "report_bench: --callgrind needs valgrind" >&2
  exit 1
fi

bench_pdf="$work/bench-5000.pdf"
[ -f "$bench_pdf" ] || "$maker" "$bench_pdf"
manual_pdf="$work/manual-1600.pdf"
[ -f "$manual_pdf" ] || "$manual_maker" "$manual_pdf"
shared_pdf="$work/shared-5000.pdf"
if [ ! -f "$shared_pdf" ]; then
  page="$corpus/pdftex-news.pdf"
  [ -f "$page" ] || { echo "report_bench: $page is missing" >&2; exit 1; }
  # qpdf repeats a page that a range names again; it warns about the
  # document's duplicated /Info keys and exits 3.
  range=$(printf '1,%.0s' $(seq 5000))
  qpdf --empty --pages "$page" "${range%,}" -- "$shared_pdf" \
    2>/dev/null || [ $? -eq 3 ]
fi
dests_pdf="$work/dests-100.pdf"
[ -f "$dests_pdf" ] || "$manual_maker" "$dests_pdf" 100 50000 array

# The report must work before it is timed: a program that cannot open
# documents yet would be measured failing fast.
"$quillon" "$bench_pdf" >"$work/report.txt" 2>&1 || true
if ! grep -q '^File information$' "$work/report.txt"; then
  echo "report_bench: quillon prints no report yet:" >&2
  tail -3 "$work/report.txt" >&2
  exit 1
fi

# Instructions that one run of a command executes (valgrind's callgrind).
instructions() {
  local out=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" \
    >/dev/null 2>&1 || true
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

header="%-27s %-8s %8s %8s %7s %7s %8s %8s %6s %7s"
row="%-27s %-8s %8.3f %8.3f %7.2f %7.2f %8.1f %8.1f %6.2f %7.2f"
columns=(document program 'cpu s' 'json s' 'cpu x' 'copy x' 'MiB' 'json MiB'
         'mem x' 'wall x')
if [ "$callgrind" = yes ]; then
  header+=" %9s %7s %7s"
  columns+=('Minstr' 'ins x' 'ins cx')
fi
header+=" %9s\n"
columns+=(lines)
# shellcheck disable=SC2059
printf "$header" "${columns[@]}"

for pdf in "$bench_pdf" "$manual_pdf" "$shared_pdf" "$dests_pdf" "${documents[@]}"; do
  name=$(basename "$pdf")
  rotation=()
  for command in "${commands[@]}"; do
    # shellcheck disable=SC2206
    rotation+=(-- $command "$pdf")
  done
  rotation+=(-- qpdf --stream-data=uncompress "$pdf" /dev/null -- qpdf --json "$pdf")
  mapfile -t figures < <("$here/alternate.py" --runs "$runs" --peers 2 "${rotation[@]}")
  # The last line is qpdf --json's own.
  read -r json_cpu _ json_peak _ < <(echo "${figures[${#figures[@]}-1]}")
  if [ "$callgrind" = yes ]; then
    json_ins=$(instructions "$work/callgrind.json.out" qpdf --json "$pdf")
    copy_ins=$(instructions "$work/callgrind.copy.out" \
                 qpdf --stream-data=uncompress "$pdf" /dev/null)
  fi
  for i in "${!labels[@]}"; do
    # shellcheck disable=SC2206
    command=(${commands[$i]})
    "${command[@]}" "$pdf" >"$work/report-$i.txt" 2>/dev/null || true
    lines=$(wc -l <"$work/report-$i.txt")
    mark=""
    if [ "$i" -gt 0 ] && ! cmp -s "$work/report-0.txt" "$work/report-$i.txt"; then
      mark="!"
    fi
    read -r cpu _ peak copy_cpu_x _ _ json_cpu_x json_wall_x json_mem_x \
      < <(echo "${figures[$i]}")
    # shellcheck disable=SC2059
    printf "$row" "$name" "${labels[$i]}" "$cpu" "$json_cpu" "$json_cpu_x" \
      "$copy_cpu_x" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" \
      "$(awk -v k="$json_peak" 'BEGIN { print k / 1024 }')" \
      "$json_mem_x" "$json_wall_x"
    if [ "$callgrind" = yes ]; then
      out="$work/callgrind.$name.$i.out"
      ins=$(instructions "$out" "${command[@]}" "$pdf")
      awk -v i="$ins" -v j="$json_ins" -v c="$copy_ins" \
        'BEGIN { printf " %9.1f %7.2f %7.2f", i / 1e6, i / j, i / c }'
    fi
    printf " %9d%s\n" "$lines" "$mark"
  done
done
cat <<'EOF'
(cpu: user+sys seconds, median of the rounds; json: qpdf --json; copy:
qpdf --stream-data=uncompress F /dev/null, the floor for stream-heavy
documents; x: program / peer, the median of round-by-round ratios; MiB:
peak resident memory; wall x: for completeness only, as wall time on a
loaded machine is not a figure; a '!' after the line count: this program
printed another report than quillon)
EOF
if [ "$callgrind" = yes ]; then
  echo "(Minstr: millions of instructions, callgrind; ins x: against qpdf"
  echo "--json, ins cx: against the copy. Profiles: $work/callgrind.*.out)"
  echo
  echo "== $(basename "$bench_pdf"): quillon's instructions by function (inclusive)"
  callgrind_annotate --inclusive=yes "$work/callgrind.$(basename "$bench_pdf").0.out" \
    2>/dev/null | head -45
fi
