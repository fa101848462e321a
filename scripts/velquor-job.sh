#!/usr/bin/env bash
# One solver job of a cluster run: velquor-job.sh PUZZLE_DIR OUT_DIR SEED [SECONDS]
#
# Copies the four input files of PUZZLE_DIR into OUT_DIR/job-SEED and runs
# velquor there with --seed SEED, --best OUT_DIR/job-SEED/best.txt, --quiet
# and, when SECONDS is given, --time-limit SECONDS. The console goes to
# OUT_DIR/job-SEED/console.txt, the listing is OUT_DIR/job-SEED/kerbolta.imp,
# and OUT_DIR/job-SEED/status gets one word: solved, unsolved (the time limit
# or another orderly end without a solution), interrupted or failed.
#
# Exit status: 0 when the job solved the puzzle, 3 when it ended without a
# solution, velquor's own status otherwise (1 bad input, 130/143/129 interrupted).
# The program is $VELQUOR, else ./velquor beside the caller, else velquor on
# the PATH.
set -u
if [ $# -lt 3 ]; then
  echo "usage: velquor-job.sh PUZZLE_DIR OUT_DIR SEED [SECONDS]" >&2
  exit 2
fi
puzzle=$1 out=$2 seed=$3 limit=${4:-}
bin=${VELQUOR:-}
if [ -z "$bin" ]; then
  if [ -x ./velquor ]; then bin=./velquor; else bin=velquor; fi
fi
dir=$out/job-$seed
mkdir -p "$dir" || exit 1
for f in config-velquor.txt qzpieces.txt qzhints.txt order.txt; do
  cp "$puzzle/$f" "$dir/" || exit 1
done
args=(-d "$dir" --seed "$seed" --best "$dir/best.txt" -q)
[ -n "$limit" ] && args+=(--time-limit "$limit")
# The scheduler (scancel) and GNU parallel (--halt) signal every process of
# the job: the solver then closes its listing with "Interrupted - STOP". The
# trap only makes this shell wait for it instead of ending at once.
trap ':' TERM INT
"$bin" "${args[@]}" </dev/null >"$dir/console.txt" 2>"$dir/errors.txt"
status=$?
if [ "$status" -eq 0 ] && grep -q "CONGRATULATION" "$dir/kerbolta.imp" 2>/dev/null; then
  echo solved >"$dir/status"
  exit 0
elif [ "$status" -eq 0 ]; then
  echo unsolved >"$dir/status"
  exit 3
elif [ "$status" -eq 130 ] || [ "$status" -eq 143 ] || [ "$status" -eq 129 ]; then
  echo interrupted >"$dir/status"
else
  echo failed >"$dir/status"
fi
exit "$status"
