#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz") and runs each of them for SECONDS
# seconds on a scratch copy of its seed corpus. Fails on the first finding
# (crash, sanitizer report, leak, time-out or memory limit); the input that
# caused it is left in build/fuzz/findings/.
#
#   fuzz/run.sh SECONDS [TARGET...]
#
# FUZZ_SEED=N fixes the fuzzer's random seed, so that a run explores the
# same inputs again (CI does this); without it every run draws a new seed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(freeform config pieces hints order program tools partner)

jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"

bin=build/fuzz/fuzz
findings=build/fuzz/findings
mkdir -p "$findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

for t in "${targets[@]}"; do
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  echo "== fuzz_$t for ${seconds}s"
  # New inputs go to the scratch directory; the committed corpus is only read.
  seed_opt=()
  [ -z "${FUZZ_SEED:-}" ] || seed_opt=(-seed="$FUZZ_SEED")
  "$bin/fuzz_$t" "${seed_opt[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -dict=fuzz/velquor.dict -artifact_prefix="$findings/$t-" -print_final_stats=1 \
    "$work" "fuzz/corpus/$t" 2>&1 | grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' || {
    echo "fuzz_$t: finding, see $findings/" >&2
    exit 1
  }
  rm -rf "$work"
  trap - EXIT
done
echo "fuzz: no findings"
