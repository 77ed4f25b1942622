#!/usr/bin/env bash
# The Windows program under wine against the Linux build, on one document,
# in alternating runs: CPU time (user+sys) and peak memory of each, best of
# RUNS, and their ratios (Windows under wine / Linux). The wine figures are
# the process that runs the .exe (wine's loader with the program in it),
# its server left out; wine's own start-up is in them.
# usage: cmake/windows/bench.sh LINUX_BUILD WINDOWS_BUILD DOCUMENT [RUNS]
set -euo pipefail
linux_exe=${1:?usage: bench.sh LINUX_BUILD WINDOWS_BUILD DOCUMENT [RUNS]}/tool/quillon
windows_exe=${2:?}/tool/quillon.exe
document=${3:?}
runs=${4:-3}
here=$(cd "$(dirname "$0")" && pwd)
arch=i686
objdump -f "$windows_exe" 2>/dev/null | grep -q x86-64 && arch=x86_64
source "$here/wine-env.sh" "$arch"
wine_up

# measure COMMAND...: "cpu-seconds peak-kib" of one run.
figures=$(mktemp)
report=$(mktemp)
trap 'wine_down; rm -f "$figures" "$report"' EXIT
# The report goes to a file: the C runtime of Windows writes to a character
# device (NUL, /dev/null under wine) unbuffered, a system call a line.
measure() {
  /usr/bin/time -o "$figures" -f '%U %S %M' "$@" >"$report" 2>&1 || true
  awk '{ printf "%.2f %d\n", $1 + $2, $3 }' "$figures"
}
best_linux_cpu=; best_linux_mem=; best_windows_cpu=; best_windows_mem=
for ((run = 0; run < runs; run++)); do
  read -r cpu mem < <(measure env -u LC_ALL LANG=ja_JP.SJIS "$linux_exe" "$document")
  best_linux_cpu=$(awk -v a="${best_linux_cpu:-$cpu}" -v b="$cpu" 'BEGIN { print (b < a ? b : a) }')
  best_linux_mem=$(( ${best_linux_mem:-$mem} < mem ? ${best_linux_mem:-$mem} : mem ))
  read -r cpu mem < <(measure "$QUILLON_WINE" "$windows_exe" "$document")
  best_windows_cpu=$(awk -v a="${best_windows_cpu:-$cpu}" -v b="$cpu" 'BEGIN { print (b < a ? b : a) }')
  best_windows_mem=$(( ${best_windows_mem:-$mem} < mem ? ${best_windows_mem:-$mem} : mem ))
done
awk -v lc="$best_linux_cpu" -v lm="$best_linux_mem" -v wc="$best_windows_cpu" \
    -v wm="$best_windows_mem" -v doc="$(basename "$document")" -v arch="$arch" 'BEGIN {
  printf "%-28s %8s %10s\n", doc, "cpu s", "peak MiB"
  printf "%-28s %8.2f %10.1f\n", "quillon (Linux)", lc, lm / 1024
  printf "%-28s %8.2f %10.1f\n", "quillon.exe (" arch ", wine)", wc, wm / 1024
  printf "%-28s %7.2fx %9.2fx\n", "Windows / Linux", (lc > 0 ? wc / lc : 0), wm / lm
}'
