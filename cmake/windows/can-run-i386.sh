#!/bin/sh
# Does this kernel run 32-bit (i386) programs, as wine32 needs? Exit 0
# when it does, 1 when it refuses them, 2 when it cannot tell (binutils
# missing). A ten-line program that exits with 42 on the i386 system call
# table tells, assembled and linked with binutils.
set -u
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
cat >"$dir/probe.s" <<'ASM'
        .globl _start
        .text
_start: movl $1, %eax
        movl $42, %ebx
        int  $0x80
ASM
if ! as --32 -o "$dir/probe.o" "$dir/probe.s" 2>"$dir/err" ||
   ! ld -m elf_i386 -o "$dir/probe" "$dir/probe.o" 2>>"$dir/err"; then
  cat "$dir/err" >&2
  exit 2
fi
"$dir/probe" 2>"$dir/run.err"
status=$?
[ "$status" = 42 ] && exit 0
echo "the kernel refuses i386 programs (exit $status: $(cat "$dir/run.err"))" >&2
exit 1
