#!/usr/bin/env bash
# Runs one fuzz target from its checked-in seeds: run_fuzzer.sh TARGET WORK-FOLDER SEED-FOLDER [libFuzzer flags]
# New inputs and findings go to WORK-FOLDER (emptied first); the seeds are only read.
set -euo pipefail
target=$1 work=$2 seeds=$3
shift 3
rm -rf "$work"
mkdir -p "$work/corpus"
exec "$target" "$@" "$work/corpus" "$seeds"
