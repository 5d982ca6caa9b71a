#!/usr/bin/env bash
# Runs each fuzz target of build-clang/ on its seeds (tests/fuzz/seeds/TARGET)
# and then fuzzes it for SECONDS (5 unless given); fails when a target finds
# a crash, a timeout or runaway memory. Findings go to build-clang/fuzz-findings/.
# A run of more than a minute keeps its new inputs in build-clang/fuzz-corpus/TARGET
# for the next long run; a short one starts from the seeds alone, so it stays short.
# The targets run side by side, as many as there are cores.
# Usage: tests/fuzz/run.sh [SECONDS [TARGET...]]
set -uo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-5}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_stores fuzz_print_label fuzz_preview fuzz_gs1_code128 fuzz_image_files
           fuzz_pdf_page_encoder fuzz_symbol_read_back)
fi
export QT_QPA_PLATFORM=offscreen
# Qt keeps a few allocations until exit on purpose.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
findings=build-clang/fuzz-findings
mkdir -p "$findings"
# One target's run; its lines for the log go to build-clang/fuzz-TARGET.summary
# and its outcome to build-clang/fuzz-TARGET.status.
fuzz_one() {
  local target=$1 corpus options=()
  corpus="build-clang/fuzz-corpus/$target"
  if [ "$seconds" -le 60 ]; then
    corpus="build-clang/fuzz-corpus/short-$target"
    rm -rf "$corpus"
  fi
  mkdir -p "$corpus"
  case "$target" in
    # The layouts' keys and words, so that mutations stay JSON more often.
    fuzz_stores | fuzz_print_label | fuzz_preview | fuzz_symbol_read_back) options=(-dict=tests/fuzz/seeds/layout.dict) ;;
  esac
  local summary="build-clang/fuzz-$target.summary"
  echo "== Fuzz: $target (${seconds} s)" >"$summary"
  # A label may take seconds under the sanitizers; memory as a batch's run has it.
  if "build-clang/tests/fuzz/$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 \
       -max_len=32768 -print_final_stats=0 -artifact_prefix="$findings/$target-" "${options[@]}" \
       "$corpus" "tests/fuzz/seeds/$target" 2>"build-clang/fuzz-$target.log"; then
    grep -E 'INITED|^Done ' "build-clang/fuzz-$target.log" | tail -n 2 >>"$summary"
    echo 0 >"build-clang/fuzz-$target.status"
  else
    tail -n 40 "build-clang/fuzz-$target.log" >>"$summary"
    echo 1 >"build-clang/fuzz-$target.status"
  fi
}

# The targets run side by side, one per core: each is a single process.
parallel=$(nproc)
for target in "${targets[@]}"; do
  rm -f "build-clang/fuzz-$target.status"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
  cat "build-clang/fuzz-$target.summary" 2>/dev/null || echo "== Fuzz: $target did not run"
  [ "$(cat "build-clang/fuzz-$target.status" 2>/dev/null)" = 0 ] || status=1
done
exit $status
