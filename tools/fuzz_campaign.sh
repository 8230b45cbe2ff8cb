#!/usr/bin/env bash
# The long fuzzing campaign: builds the fuzz targets in build-fuzz/ and runs each for a number of executions.
#   tools/fuzz_campaign.sh [-n RUNS] [-j JOBS] [NAME ...]
# RUNS defaults to 1000000, JOBS to the number of processors, the names (without "fuzz_") to every target.
# Each target keeps its growing corpus in build-fuzz/fuzz-campaign/NAME/ (the checked-in seeds are only read),
# writes findings there and its log to NAME.log; an input running longer than 1 s counts as a hang.
# The summary gives each target's executions, coverage (cov:) and result.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=1000000
jobs=$(nproc)
while getopts "n:j:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-n RUNS] [-j JOBS] [NAME ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

source tools/setup.sh
kx_ensure_packages
kx_build_target build-fuzz kx_fuzzers -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_WERROR=ON -DKX_BUILD_FUZZ=ON -DKX_BUILD_BENCH=OFF -DKX_BUILD_LOWRITER=OFF

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in build-fuzz/fuzz_*; do
    [ -x "$f" ] && names+=("${f#build-fuzz/fuzz_}")
  done
fi

out=build-fuzz/fuzz-campaign
mkdir -p "$out"
run_one() {
  local name=$1 runs=$2 out=$3
  local work="$out/$name" dict=()
  mkdir -p "$work"
  [ -f "fuzz/dict/$name.dict" ] && dict=(-dict="fuzz/dict/$name.dict")
  if ASAN_OPTIONS=detect_leaks=1 "build-fuzz/fuzz_$name" -runs="$runs" -timeout=1 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="$work/" "${dict[@]}" "$work" "fuzz/corpus/$name" \
      >"$out/$name.log" 2>&1; then
    result=ok
  else
    result="FAILED (see $out/$name.log)"
  fi
  local execs cov
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$out/$name.log" | tail -1 | grep -o '[0-9]*$' || true)
  printf '%-28s executions %-9s cov %-6s %s\n' "$name" "${execs:-?}" "${cov:-?}" "$result"
}
export -f run_one
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$runs" "$out"
