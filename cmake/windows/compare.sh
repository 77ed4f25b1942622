#!/usr/bin/env bash
# The Windows program against the Linux build, end to end, under wine on
# code page 932: the report of every corpus document and every generated
# fixture (with several switch sets), the error reports and exit codes, a
# Japanese document name and a Japanese password, and the crash hook (a
# fault in the middle of a report). Windows writes CR LF through its text
# mode: once every CR LF reads as LF, standard output and standard error
# must equal the Linux build's under LANG=ja_JP.SJIS byte for byte, and
# the exit codes their low 8 bits (what wine hands back to Linux).
#
# usage: cmake/windows/compare.sh LINUX_BUILD WINDOWS_BUILD
# Needs cmake/windows/wine-env.sh sourced (QUILLON_WINE, a warm server),
# qpdf (the encrypted documents) and the Linux build's make_bench_document.
set -euo pipefail
linux_build=$(realpath "${1:?usage: compare.sh LINUX_BUILD WINDOWS_BUILD}")
windows_build=$(realpath "${2:?usage: compare.sh LINUX_BUILD WINDOWS_BUILD}")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
linux_exe=$linux_build/tool/quillon
windows_exe=$windows_build/tool/quillon.exe
injector=$windows_build/tests/windows/inject_fault.exe
: "${QUILLON_WINE:?source cmake/windows/wine-env.sh first}"
for file in "$linux_exe" "$windows_exe" "$windows_build/tool/pdf_key.txt" "$injector"; do
  [ -e "$file" ] || { echo "compare.sh: $file is missing" >&2; exit 2; }
done

# The default key list as each program names it (wine shows Linux's / as
# the drive Z:).
export linux_key_list=$linux_build/tool/pdf_key.txt
windows_key_list="Z:$windows_build/tool/pdf_key.txt"
export windows_key_list=${windows_key_list//\//\\}

work=$(mktemp -d)
trap '[ -n "${QUILLON_COMPARE_KEEP:-}" ] || rm -rf "$work"' EXIT
passed=0
failed=0

# run_linux DIR OUT ARGS...: the Linux build in DIR on code page 932;
# leaves OUT.out, OUT.err and OUT.status.
run_linux() {
  local dir=$1 out=$2 status=0
  shift 2
  (cd "$dir" && env -u LC_ALL -u LC_CTYPE LANG=ja_JP.SJIS "$linux_exe" "$@") \
    >"$out.out" 2>"$out.err" </dev/null || status=$?
  echo "$status" >"$out.status"
  # -d names the default key list by the executable's folder.
  perl -pi -e 's/\Q$ENV{linux_key_list}\E/KEY_LIST/g' "$out.out"
}

# run_windows DIR OUT ARGS...: the same through wine (wine-env.sh sets
# LC_ALL=ja_JP.SJIS: code page 932); CR LF read as LF.
run_windows() {
  local dir=$1 out=$2 status=0
  shift 2
  (cd "$dir" && "$QUILLON_WINE" "$windows_exe" "$@") \
    >"$out.raw-out" 2>"$out.raw-err" </dev/null || status=$?
  echo "$status" >"$out.status"
  perl -0777 -pe 's/\r\n/\n/g; s/\Q$ENV{windows_key_list}\E/KEY_LIST/g' \
    "$out.raw-out" >"$out.out"
  perl -0777 -pe 's/\r\n/\n/g' "$out.raw-err" >"$out.err"
}

# same NAME: the two runs' output, errors and exit codes agree.
same() {
  local name=$1 l=$work/linux w=$work/windows what
  for what in out err status; do
    if ! cmp -s "$l.$what" "$w.$what"; then
      echo "DIFFERS $name ($what; exit codes linux $(cat "$l.status")," \
           "windows $(cat "$w.status"))"
      diff -a <(head -c 200000 "$l.$what") <(head -c 200000 "$w.$what") | head -n 12 || true
      failed=$((failed + 1))
      return
    fi
  done
  passed=$((passed + 1))
}

# compare DIR NAME ARGS...: both builds with the same arguments, in DIR.
compare() {
  local dir=$1 name=$2
  shift 2
  run_linux "$dir" "$work/linux" "$@"
  run_windows "$dir" "$work/windows" "$@"
  # wine on a loaded machine now and then fails to start a program: no
  # output at all and a failure code. That run is told and made once more;
  # any other difference stands.
  if [ ! -s "$work/windows.raw-out" ] && [ "$(cat "$work/windows.status")" != 0 ] &&
     ! cmp -s "$work/linux.out" "$work/windows.out"; then
    echo "compare.sh: $name: no output from wine (exit $(cat "$work/windows.status"):" \
         "$(head -c 300 "$work/windows.raw-err")); run again"
    run_windows "$dir" "$work/windows" "$@"
  fi
  same "$name"
}

# expect NAME CONDITION...: a check of its own, counted like a comparison.
expect() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILS $name"
    failed=$((failed + 1))
  fi
}

# Every corpus document, every fixture and the sample, by a bare name from
# their own folder (the report shows the name as given), with the switch
# sets that reach every part of the report.
corpus=${QUILLON_CORPUS_DIR:-$source_dir/../shared/corpus}
documents=("$source_dir/samples/hello.pdf" "$linux_build"/fixtures/*.pdf)
if compgen -G "$corpus/*.pdf" >/dev/null; then
  documents+=("$corpus"/*.pdf)
else
  echo "compare.sh: no PDF in $corpus (QUILLON_CORPUS_DIR): the corpus is left out"
fi
switch_sets=("" "-d -e" "-m=10 -s=200" "-m=4 --json")
for document in "${documents[@]}"; do
  for switches in "${switch_sets[@]}"; do
    # shellcheck disable=SC2086  # the set is split into its switches
    compare "$(dirname "$document")" "$(basename "$document") $switches" \
      $switches "$(basename "$document")"
  done
done
echo "compare.sh: ${#documents[@]} documents x ${#switch_sets[@]} switch sets compared"

# Refusals and errors: missing document, missing key list, bad switches.
docs=$work/docs
mkdir -p "$docs"
cp "$source_dir/samples/hello.pdf" "$docs/hello.pdf"
compare "$docs" "missing document" missing.pdf
compare "$docs" "missing key list" -k=nokeys.txt hello.pdf
compare "$docs" "usage text" '-?'
compare "$docs" "unknown long option value" --pages=x hello.pdf

# Encrypted documents: AES-256 with a password in ASCII, and with a
# Japanese one (UTF-8 in the document; typed in code page 932).
qpdf --encrypt user owner 256 -- "$docs/hello.pdf" "$docs/aes.pdf"
compare "$docs" "no password" aes.pdf
compare "$docs" "wrong password" -p=wrong aes.pdf
compare "$docs" "user password" -p=user aes.pdf
compare "$docs" "owner password" -p=owner aes.pdf
japanese_password=パスワード
qpdf --encrypt "$japanese_password" オーナー 256 -- "$docs/hello.pdf" "$docs/jp-password.pdf"
sjis_password=$(printf %s "$japanese_password" | iconv -f UTF-8 -t CP932)
run_linux "$docs" "$work/linux" -p="$sjis_password" jp-password.pdf
# wine reads its Linux arguments as UTF-8 and hands them to the program in
# the code page: the program sees the same code page 932 bytes.
run_windows "$docs" "$work/windows" -p="$japanese_password" jp-password.pdf
same "Japanese password"
expect "Japanese password opens the document" grep -q "pages\[0\]" "$work/windows.out"
run_linux "$docs" "$work/linux" -p="${sjis_password%??}" jp-password.pdf
run_windows "$docs" "$work/windows" -p="${japanese_password%?}" jp-password.pdf
same "Japanese password a character short"

# A Japanese document name: Linux names the file by its code page 932
# bytes, wine by the UTF-8 name it shows the program in code page 932;
# either report carries the name's code page 932 bytes.
japanese_name=テスト.pdf
sjis_name=$(printf %s "$japanese_name" | iconv -f UTF-8 -t CP932)
mkdir -p "$docs/sjis" "$docs/utf8"
cp "$docs/hello.pdf" "$docs/sjis/$sjis_name"
cp "$docs/hello.pdf" "$docs/utf8/$japanese_name"
for switches in "" "-d"; do
  # shellcheck disable=SC2086
  run_linux "$docs/sjis" "$work/linux" $switches "$sjis_name"
  # shellcheck disable=SC2086
  run_windows "$docs/utf8" "$work/windows" $switches "$japanese_name"
  same "Japanese document name ${switches:-(no switch)}"
done
run_linux "$docs/sjis" "$work/linux" -f="$sjis_name"
run_windows "$docs/utf8" "$work/windows" -f="$japanese_name"
same "Japanese document name by -f"
expect "the Japanese name opens on Windows" grep -q "pages\[0\]" "$work/windows.out"

# The crash hook: a fault in the middle of a long report with -d. What was
# printed before stays; then the last key and the internal-error message in
# code page 932, and exit code -1 (255 seen from Linux). Linux takes
# SIGSEGV at the same point.
"$linux_build/bench/make_bench_document" "$docs/long.pdf" 10000 >/dev/null
after=262144
run_windows "$docs" "$work/full" -d long.pdf
# The injector waits for the program to run its own code, which wine lets
# it see only now and then: a run where that moment never came (exit 2) is
# tried again.
for attempt in 1 2 3 4 5; do
  (cd "$docs" && "$QUILLON_WINE" "$injector" "$windows_exe" "$after" -d long.pdf) \
    >"$work/crash.raw" 2>"$work/crash.err" </dev/null && crash_status=0 || crash_status=$?
  [ "$crash_status" != 2 ] && break
  echo "compare.sh: the fault found no moment in run $attempt: $(cat "$work/crash.err")"
done
perl -0777 -pe 's/\r\n/\n/g; s/\Q$ENV{windows_key_list}\E/KEY_LIST/g' \
  "$work/crash.raw" >"$work/crash.out"
mkfifo "$work/pipe"
(cd "$docs" && exec env -u LC_ALL LANG=ja_JP.SJIS "$linux_exe" -d long.pdf) \
  >"$work/pipe" 2>/dev/null &
linux_pid=$!
exec 3<"$work/pipe"
dd bs=1 count=$after <&3 >"$work/linux-crash.out" 2>/dev/null
kill -SEGV "$linux_pid"
cat <&3 >>"$work/linux-crash.out"
exec 3<&-
linux_crash_status=0
wait "$linux_pid" || linux_crash_status=$?
# hook_lines FILE: from the hook's "checking..." line on, the key left out
# (where the fault struck differs from run to run).
hook_lines() {
  perl -0777 -ne 'print $1 if /(checking\.\.\. last key=.*)\z/s' "$1" |
    perl -pe 's/last key=.*/last key=/'
}
before_hook() { perl -0777 -pe 's/checking\.\.\. last key=.*//s' "$1"; }
expect "crash hook: exit code 255 on both" \
  [ "$crash_status" = 255 -a "$linux_crash_status" = 255 ]
expect "crash hook: nothing on standard error" [ ! -s "$work/crash.err" ]
expect "crash hook: the same last lines" \
  cmp -s <(hook_lines "$work/crash.out") <(hook_lines "$work/linux-crash.out")
expect "crash hook: a key was named" \
  grep -q "checking\.\.\. last key=..*" "$work/crash.out"
printed=$work/crash.before
before_hook "$work/crash.out" >"$printed"
# The injector counts the bytes as written, CR LF and all.
printed_raw=$(before_hook "$work/crash.raw" | wc -c)
expect "crash hook: the report so far, then the hook" \
  [ "$printed_raw" -ge "$after" -a \
    "$(stat -c %s "$printed")" -lt "$(stat -c %s "$work/full.out")" ]
expect "crash hook: what was printed is the report's beginning" \
  cmp -s "$printed" <(head -c "$(stat -c %s "$printed")" "$work/full.out")

echo "compare.sh: $passed passed, $failed failed"
[ "$failed" = 0 ]
