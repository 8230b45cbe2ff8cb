#!/usr/bin/env bash
# Installs what is missing; builds the program and its benchmarks in build/; builds build-asan/ (address and
# undefined-behaviour sanitizers) and runs the whole suite there; then builds the fuzz targets with clang in
# build-fuzz/ and runs each of them for a short time. Prints the wall time of each phase at the end.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

phase_times=()
# Runs a phase and keeps its wall time: kx_phase NAME COMMAND...
kx_phase() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  phase_times+=("$(printf '%-34s %5d s' "$name" $((SECONDS - start)))")
}
kx_print_phase_times() {
  local status=$?
  echo "== wall time of each phase"
  local line
  for line in "${phase_times[@]}"; do echo "  $line"; done
  printf '  %-34s %5d s%s\n' "total" "$SECONDS" "$([ "$status" -eq 0 ] || echo " (failed)")"
}
trap kx_print_phase_times EXIT

jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The trees the tests build are thrown away: no debug information beyond the line tables the sanitizers'
# stack traces need, and lld in place of the slower ld.bfd for the many test programs.
lean=(-DKX_WERROR=ON -DKX_LINKER=lld)

kx_phase "packages" kx_ensure_packages

# The program and the benchmarks, optimised as ./run.sh builds them; the suite runs in build-asan/.
kx_phase "build/ build (program, benchmarks)" kx_build_target build "kurvex Mdul001 kx_benchmarks" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_DEBUG_INFO=0 "${lean[@]}"

# Its programs are not position-independent: each of the suite's thousand test processes then starts without
# relocating the sanitizers' half a million pointers first (about a third of a test's start-up).
kx_phase "build-asan/ build" kx_build build-asan -DCMAKE_BUILD_TYPE=Debug -DKX_DEBUG_INFO=1 -DKX_SANITIZE=ON \
  -DKX_BUILD_BENCH=OFF -DCMAKE_EXE_LINKER_FLAGS=-no-pie "${lean[@]}"
kx_phase "build-asan/ tests" ctest --test-dir build-asan --output-on-failure -LE "bench|window" -j "$jobs"

kx_phase "build-fuzz/ build" kx_build_target build-fuzz kx_fuzzers -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_DEBUG_INFO=1 -DKX_BUILD_FUZZ=ON \
  -DKX_BUILD_BENCH=OFF -DKX_BUILD_LOWRITER=OFF "${lean[@]}"
kx_phase "build-fuzz/ fuzzing" ctest --test-dir build-fuzz --output-on-failure -L fuzz -j "$jobs"
