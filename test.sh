#!/usr/bin/env bash
# Installs what is missing, builds build/ and build-asan/ and runs the whole suite in both, then builds the
# fuzz targets with clang in build-fuzz/ and runs each of them for a short time.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
kx_ensure_packages

jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

echo "== build/ (RelWithDebInfo)"
kx_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_WERROR=ON
ctest --test-dir build --output-on-failure -LE bench -j "$jobs"

echo "== build-asan/ (address and undefined-behaviour sanitizers)"
kx_build build-asan -DCMAKE_BUILD_TYPE=Debug -DKX_WERROR=ON -DKX_SANITIZE=ON -DKX_BUILD_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -LE bench -j "$jobs"

echo "== build-fuzz/ (libFuzzer targets, clang)"
kx_build_target build-fuzz kx_fuzzers -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_WERROR=ON -DKX_BUILD_FUZZ=ON -DKX_BUILD_BENCH=OFF -DKX_BUILD_LOWRITER=OFF
ctest --test-dir build-fuzz --output-on-failure -L fuzz -j "$jobs"
