#!/usr/bin/env bash
# Every test: the Linux builds (g++ and clang++) and then the Windows build
# under Wine. scripts/test.sh alone is the quick local run of the Linux ones.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/test.sh
bash scripts/windows/test.sh
