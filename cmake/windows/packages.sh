#!/usr/bin/env bash
# Installs what the Windows build and its tests under wine need on Debian
# 12: the i386 architecture (wine32), a deb-src entry for the system's own
# suites (the dependencies' sources), the -posix mingw compilers, static
# zlib for mingw, wine. Works as root and as a user with sudo.
# Never installs g++-mingw-w64-i686 or its -win32 variant: they make the
# plain i686-w64-mingw32-g++ the win32-threads compiler (no std::mutex).
set -euo pipefail
sudo=$(command -v sudo || true)
[ "$(id -u)" = 0 ] && sudo=

changed=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
  changed=1
fi
# A deb-src entry with the URIs and suites of the system's Debian entry.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  uri=http://deb.debian.org/debian
  suites="bookworm bookworm-updates"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)
    suites=$(awk '/^Suites:/ { $1 = ""; print substr($0, 2); exit }' /etc/apt/sources.list.d/debian.sources)
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suites" | $sudo tee /etc/apt/sources.list.d/quillon-deb-src.sources >/dev/null
  changed=1
fi
if [ "$changed" = 1 ] || [ -z "$(apt-cache showsrc --only-source qpdf 2>/dev/null)" ]; then
  $sudo apt-get update -q
fi
packages=(cmake ninja-build pkgconf dpkg-dev googletest
          g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev)
# wine only where the tests run (locales: the Japanese locale wine-932
# makes): building the program needs none of it.
[ "${1:-}" = --with-wine ] && packages+=(wine wine32 wine64 locales)
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
  --no-install-recommends -o DPkg::Lock::Timeout=900 "${packages[@]}"
