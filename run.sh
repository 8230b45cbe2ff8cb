#!/usr/bin/env bash
# Installs what is missing, builds build/ and starts Kurvex: ./run.sh [data-file]
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
kx_ensure_packages gui  # with a Writer that shows the reports
kx_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/kurvex "$@"
