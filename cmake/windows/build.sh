#!/usr/bin/env bash
# Builds the Windows program on Debian 12: a static quillon.exe with
# pdf_key.txt beside it, no DLL needed. Installs its packages
# (packages.sh), builds or takes the cached dependencies (deps.sh), then
# configures and builds.
#
# usage: cmake/windows/build.sh [--arch i686|x86_64] [--tests] [BUILD_DIR]
#   --arch    i686 (the default: 32-bit Windows) or x86_64
#   --tests   also the test programs and fixtures; installs wine, which
#             runs the fixture generator during the build
#   BUILD_DIR build-win for i686, build-win64 for x86_64 by default
set -euo pipefail
cd "$(dirname "$0")/../.."
arch=i686
tests=OFF
build_dir=
while [ $# -gt 0 ]; do
  case $1 in
    --arch) arch=${2:?--arch needs i686 or x86_64}; shift 2 ;;
    --tests) tests=ON; shift ;;
    -*) echo "build.sh: unknown option $1" >&2; exit 2 ;;
    *) build_dir=$1; shift ;;
  esac
done
case $arch in
  i686) build_dir=${build_dir:-build-win} ;;
  x86_64) build_dir=${build_dir:-build-win64} ;;
  *) echo "build.sh: unknown architecture $arch" >&2; exit 2 ;;
esac

if [ "$tests" = ON ]; then
  bash cmake/windows/packages.sh --with-wine
else
  bash cmake/windows/packages.sh
fi
deps=$(bash cmake/windows/deps.sh "$arch" 2 | tail -n 1)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/mingw-$arch.cmake" \
  -DQUILLON_WIN_DEPS="$deps" -DQUILLON_TESTS="$tests"
if [ "$tests" = ON ]; then
  cmake --build "$build_dir" -j2
else
  cmake --build "$build_dir" -j2 --target quillon
fi
ls -l "$build_dir/tool/quillon.exe" "$build_dir/tool/pdf_key.txt"
