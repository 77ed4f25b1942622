#!/usr/bin/env bash
# report_equality.sh - the proof that a change to the library's query path
# prints the same reports: two quillon executables (before and after) run
# on the same documents under several switch sets, and their standard
# output, standard error, exit code and -t log must agree byte for byte.
#
#   bench/pdflib/report_equality.sh BEFORE AFTER [PDF...]
#
# BEFORE and AFTER are quillon executables, each with its pdf_key.txt
# beside it (a build's tool/ folder holds both; copy the pair to keep a
# build as the reference). The documents: the corpus, the test fixtures
# of the build that AFTER belongs to, the report fuzzer's seeds, and any
# PDF named (the bench documents of bench/report/report_bench.sh, say).
# Prints one line per difference and a count; exits 1 when anything
# differs.
set -uo pipefail

usage='usage: report_equality.sh BEFORE AFTER [PDF...]'
before=${1:?$usage}
after=${2:?$usage}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
corpus=${QUILLON_CORPUS_DIR:-$root/../shared/corpus}
build=$(cd "$(dirname "$after")/.." && pwd)

for program in "$before" "$after"; do
  [ -x "$program" ] || { echo "report_equality: $program is missing" >&2; exit 2; }
  [ -f "$(dirname "$program")/pdf_key.txt" ] ||
    { echo "report_equality: no pdf_key.txt beside $program" >&2; exit 2; }
done

documents=()
for pdf in "$corpus"/*.pdf "$build"/fixtures/*.pdf "$root"/fuzz/corpus/report/*; do
  [ -f "$pdf" ] && documents+=("$pdf")
done
documents+=("$@")

# Each set of switches is one line. The walk that shows every try (-m=8),
# longer streams with ids and hexadecimal forms, JSON Lines, page ranges,
# the notices of -e with the library's warnings, and a password.
switch_sets=(
  ""
  "-m=8"
  "-m=14 -s=200"
  "-e --warnings"
  "--json"
  "--pages=2-3,z"
  "-p=secret"
  "-t"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differences=0
runs=0
run() {  # run LABEL PROGRAM SWITCHES PDF
  local label=$1 program=$2 switches=$3 pdf=$4 log
  log="$(dirname "$program")/quillon.log"
  rm -f "$log"
  # shellcheck disable=SC2086
  (cd "$work" && "$program" $switches -f="$pdf" >"$work/$label.out" 2>"$work/$label.err"
   echo $? >"$work/$label.code")
  # The log names the process, the time it started and the program's
  # folder: those are left out of the comparison.
  if [ -f "$log" ]; then
    sed -e 's/^\[[0-9]*\] //' -e '/ log started /d' \
        -e "s|$(dirname "$program")|PROGRAM|g" "$log" >"$work/$label.log"
    rm -f "$log"
  else
    : >"$work/$label.log"
  fi
}
for pdf in "${documents[@]}"; do
  for switches in "${switch_sets[@]}"; do
    run before "$before" "$switches" "$pdf"
    run after "$after" "$switches" "$pdf"
    runs=$((runs + 1))
    for part in out err code log; do
      if ! cmp -s "$work/before.$part" "$work/after.$part"; then
        echo "differs: $(basename "$pdf") [$switches] $part"
        differences=$((differences + 1))
      fi
    done
  done
done
echo "report_equality: $runs runs, $differences differences"
[ "$differences" -eq 0 ]
