#!/usr/bin/env bash
# Builds the static libraries the Windows program links against, from
# Debian's own sources so that they match the Linux build: qpdf (the
# library only) and libjpeg-turbo from their source packages, GoogleTest
# from the googletest package; zlib comes from libz-mingw-w64-dev.
#
# usage: cmake/windows/deps.sh <i686|x86_64> [jobs]
# Prints the prefix that holds them (for -DQUILLON_WIN_DEPS) as its last
# line. The prefix lives in a cache outside any build tree,
# QUILLON_WIN_DEPS_CACHE (default /var/cache/quillon-win when writable,
# else ~/.cache/quillon-win), named by the source versions, the compiler's
# package version and this script's own hash: when one changes, a new
# prefix is built; when none does, the run costs a second.
# Needs: the packages of cmake/windows/packages.sh (a deb-src entry for
# apt-get source, the -posix mingw compilers, dpkg-dev, pkgconf, ninja).
set -euo pipefail
arch=${1:?usage: deps.sh <i686|x86_64> [jobs]}
jobs=${2:-2}
case $arch in i686 | x86_64) ;; *) echo "deps.sh: unknown architecture $arch" >&2; exit 2 ;; esac
triple=$arch-w64-mingw32
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${QUILLON_WIN_DEPS_CACHE:-}" ]; then
  if mkdir -p /var/cache/quillon-win 2>/dev/null && [ -w /var/cache/quillon-win ]; then
    QUILLON_WIN_DEPS_CACHE=/var/cache/quillon-win
  else
    QUILLON_WIN_DEPS_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/quillon-win
  fi
fi
cache=$QUILLON_WIN_DEPS_CACHE
mkdir -p "$cache"

source_version() {  # the version apt-get source takes: the candidate
  apt-cache showsrc --only-source "$1" 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}
qpdf_version=$(source_version qpdf)
jpeg_version=$(source_version libjpeg-turbo)
if [ -z "$qpdf_version" ] || [ -z "$jpeg_version" ]; then
  echo "deps.sh: apt knows no source package of qpdf or libjpeg-turbo:" \
       "cmake/windows/packages.sh adds the deb-src entry (then apt-get update)" >&2
  exit 1
fi
package_version() { dpkg-query -W -f '${Version}' "$1"; }
gtest_version=$(package_version googletest)
compiler_version=$(package_version "g++-mingw-w64-${arch//_/-}-posix")
# This script holds every flag the libraries are built with; the
# toolchain files only name the compilers, whose version is in the key.
script_hash=$(sha256sum <"$0" | cut -c1-12)
key="$arch-qpdf$qpdf_version-jpeg$jpeg_version-gtest$gtest_version-gcc$compiler_version-$script_hash"
key=${key//[:~+]/_}
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  echo "deps.sh: cached $prefix" >&2
  echo "$prefix"
  exit 0
fi

# Sources, checked by apt against the signed .dsc; kept in the cache.
src=$cache/src
upstream() {  # 1:2.1.5-2 -> 2.1.5, 11.3.0-1+deb12u1 -> 11.3.0
  local v=${1#*:}
  echo "${v%-*}"
}
qpdf_src=$src/qpdf-$(upstream "$qpdf_version")
jpeg_src=$src/libjpeg-turbo-$(upstream "$jpeg_version")
mkdir -p "$src"
if [ ! -d "$qpdf_src" ] || [ ! -d "$jpeg_src" ]; then
  (cd "$src" && apt-get source -q "qpdf=$qpdf_version" "libjpeg-turbo=$jpeg_version" >&2)
fi

build=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$build"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
# Only the mingw and dependency .pc files: the host's would bring
# /usr/include into the cross build.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:/usr/$triple/lib/pkgconfig"
unset PKG_CONFIG_PATH
common=(-G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_TOOLCHAIN_FILE="$here/mingw-$arch.cmake"
        -DQUILLON_WIN_DEPS="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix")
step() {  # step NAME command...: the output in a log, shown on failure
  local name=$1 start=$SECONDS
  shift
  if ! "$@" >"$build/$name.log" 2>&1; then
    tail -n 40 "$build/$name.log" >&2
    echo "deps.sh: $name failed" >&2
    exit 1
  fi
  echo "deps.sh: $name $((SECONDS - start)) s" >&2
}

# GoogleTest and GoogleMock.
step gtest-configure cmake -S /usr/src/googletest -B "$build/gtest" "${common[@]}" \
  -DBUILD_SHARED_LIBS=OFF
step gtest-build cmake --build "$build/gtest" -j "$jobs" --target install

# libjpeg-turbo: the static library alone (no SIMD, which would need nasm).
step jpeg-configure cmake -S "$jpeg_src" -B "$build/jpeg" "${common[@]}" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JAVA=OFF
step jpeg-build cmake --build "$build/jpeg" -j "$jobs" --target jpeg-static
cp "$build/jpeg/libjpeg.a" "$prefix/lib/"
cp "$jpeg_src"/{jpeglib.h,jerror.h,jmorecfg.h} "$build/jpeg/jconfig.h" "$prefix/include/"
cat >"$prefix/lib/pkgconfig/libjpeg.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: libjpeg
Description: libjpeg-turbo $jpeg_version, static, $triple
Version: $(upstream "$jpeg_version")
Libs: -L\${libdir} -ljpeg
Cflags: -I\${includedir}
PC

# qpdf: the static library target (named libqpdf, exported as
# qpdf::libqpdf) with its own crypto; rijndael.h leans on <cstdint> that
# this compiler no longer brings in by itself.
step qpdf-configure cmake -S "$qpdf_src" -B "$build/qpdf" "${common[@]}" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DREQUIRE_CRYPTO_NATIVE=ON \
  -DUSE_IMPLICIT_CRYPTO=OFF -DBUILD_DOC=OFF -DINSTALL_EXAMPLES=OFF \
  -DCMAKE_CXX_FLAGS="-include cstdint"
step qpdf-build cmake --build "$build/qpdf" -j "$jobs" --target libqpdf
for component in dev Unspecified; do  # headers, libqpdf.a, the package files
  step "qpdf-install-$component" cmake --install "$build/qpdf" --component "$component"
done

touch "$prefix/.complete"
echo "$prefix"
