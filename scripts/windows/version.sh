#!/usr/bin/env bash
# Prints the program's version, as CMakeLists.txt's project() names it.
set -euo pipefail
sed -n 's/^project(ZelvorGS1 VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt"
