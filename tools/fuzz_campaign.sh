#!/usr/bin/env bash
# The long fuzzing campaign: builds the fuzz targets in build-fuzz/ and runs each for a number of executions.
#   tools/fuzz_campaign.sh [-n RUNS] [-j JOBS] [-p WORKERS] [NAME ...]
# RUNS defaults to 1000000, JOBS to the number of processors, the names (without "fuzz_") to every target.
# WORKERS > 1 (default 1) runs each target as that many processes sharing its corpus, each for RUNS/WORKERS
# executions: for the slow targets on an otherwise idle machine (-j 1 -p 7 NAME). Their logs are NAME.logs/fuzz-*.log.
# Each target keeps its growing corpus in build-fuzz/fuzz-campaign/NAME/ (the checked-in seeds are only read),
# writes findings there and its log to NAME.log; an input running longer than 1 s counts as a hang.
# The summary gives each target's executions, coverage (cov:) and result.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=1000000
jobs=$(nproc)
workers=1
while getopts "n:j:p:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    p) workers=$OPTARG ;;
    *) echo "usage: $0 [-n RUNS] [-j JOBS] [-p WORKERS] [NAME ...]" >&2; exit 2 ;;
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
  local name=$1 runs=$2 out=$3 workers=$4
  local work="$PWD/$out/$name" log="$PWD/$out/$name.log" logdir="$PWD/$out/$name.logs" dict=() parallel=()
  mkdir -p "$work" "$logdir"
  [ -f "fuzz/dict/$name.dict" ] && dict=(-dict="$PWD/fuzz/dict/$name.dict")
  if [ "$workers" -gt 1 ]; then
    rm -f "$logdir"/fuzz-*.log
    runs=$(((runs + workers - 1) / workers))
    parallel=(-jobs="$workers" -workers="$workers")
  fi
  # The parallel processes write their logs fuzz-N.log into the working folder.
  if (cd "$logdir" && ASAN_OPTIONS=detect_leaks=1 "$OLDPWD/build-fuzz/fuzz_$name" -runs="$runs" -timeout=1 \
      -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$work/" "${parallel[@]}" "${dict[@]}" \
      "$work" "$OLDPWD/fuzz/corpus/$name") >"$log" 2>&1; then
    result=ok
  else
    result="FAILED (see $out/$name.log)"
  fi
  local logs=("$log") execs cov
  [ "$workers" -gt 1 ] && logs=("$logdir"/fuzz-*.log)
  execs=$(cat "${logs[@]}" | grep -o 'stat::number_of_executed_units: *[0-9]*' | grep -o '[0-9]*$' |
    awk '{ s += $1 } END { if (NR) print s }' || true)
  cov=$(cat "${logs[@]}" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*$' | sort -n | tail -1 || true)
  printf '%-28s executions %-9s cov %-6s %s\n' "$name" "${execs:-?}" "${cov:-?}" "$result"
}
export -f run_one
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$runs" "$out" "$workers"
