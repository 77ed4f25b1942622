# wine-env.sh - sourced: wine for the Windows build of one architecture,
# with one server kept up for a whole run of tests.
#   source cmake/windows/wine-env.sh i686|x86_64; wine_up; ...; wine_down
# Sets WINEPREFIX (a prefix of its own per architecture, made on first use
# and kept), WINEDEBUG, and QUILLON_WINE: the command that runs an .exe.
# i686 runs through Debian's wine (the 32-bit loader); x86_64 runs through
# wine64 directly, so that a kernel that refuses 32-bit programs is never
# asked to start one (Debian's wine script takes the 32-bit loader
# whenever wine32 is installed, even for a 64-bit .exe).
# QUILLON_WINE (wine-932) runs a program on code page 932.
quillon_wine_arch=${1:?wine-env.sh needs i686 or x86_64}
export WINEDEBUG=${WINEDEBUG:--all}
if [ "$quillon_wine_arch" = x86_64 ]; then
  export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64
  export WINESERVER=/usr/lib/wine/wineserver64
else
  export WINEARCH=win32
  unset WINELOADER WINESERVER
fi
QUILLON_WINE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-932
export QUILLON_WINE
export WINEPREFIX=${QUILLON_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quillon-wine-$quillon_wine_arch}

quillon_wineserver() { "${WINESERVER:-wineserver}" "$@"; }

# Debian's wine starts its server with -p0, so every program would boot
# wine anew (about 3 s); one persistent server makes a test 0.2-0.6 s.
# wine's services are started here on /dev/null: started from inside ctest
# they would keep its output pipe open, and ctest would wait for ever.
wine_up() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$QUILLON_WINE" wineboot -i </dev/null >/dev/null 2>&1
    quillon_wineserver -w
  fi
  quillon_wineserver -p || true  # 2: a server is up for this prefix already
  "$QUILLON_WINE" wineboot </dev/null >/dev/null 2>&1
}

wine_down() { quillon_wineserver -k 2>/dev/null || true; }
