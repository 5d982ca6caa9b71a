#!/usr/bin/env bash
# Sets up and builds, then does the program's main job: the PDF of the
# default batch for the first built-in recipient.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/cli/zelvor-gs1-cli pdf --recipient "Molkerei Kelvardin eG" "$@"
