#!/usr/bin/env bash
# Collects the results of a cluster run: collect.sh OUT_DIR
#
# Looks at every OUT_DIR/job-*/ written by velquor-job.sh: copies the best
# board of all jobs (highest "# score" line of their best.txt) to
# OUT_DIR/best.txt and, when a job solved the puzzle, the listing and board of
# the first one that did (by the time its status was written) to
# OUT_DIR/solution.imp and OUT_DIR/solution.txt. Prints one line per job and a
# summary; exits 0 when a solution was found, 3 otherwise.
set -u
if [ $# -ne 1 ]; then
  echo "usage: collect.sh OUT_DIR" >&2
  exit 2
fi
out=$1
best_score=-1 best_file="" first=""
shopt -s nullglob
# Jobs in the order in which they ended (oldest status file first).
jobs=()
while IFS= read -r f; do jobs+=("$(dirname "$f")"); done < <(ls -tr "$out"/job-*/status 2>/dev/null)
for dir in "${jobs[@]}"; do
  status=$(cat "$dir/status")
  score="-"
  if [ -f "$dir/best.txt" ]; then
    score=$(sed -n 's/^# score \([0-9]*\) \/ \([0-9]*\)$/\1\/\2/p' "$dir/best.txt")
    s=${score%/*}
    if [ -n "$s" ] && [ "$s" -gt "$best_score" ]; then best_score=$s best_file=$dir/best.txt; fi
  fi
  echo "$(basename "$dir"): $status, best $score"
  if [ "$status" = solved ] && [ -z "$first" ]; then first=$dir; fi
done
for dir in "$out"/job-*/; do
  dir=${dir%/}
  [ -f "$dir/status" ] || echo "$(basename "$dir"): stopped before the solver started"
done
if [ -n "$best_file" ]; then
  cp "$best_file" "$out/best.txt"
  echo "best board: $out/best.txt (from $(basename "$(dirname "$best_file")"), score $(sed -n 's/^# score //p' "$best_file"))"
else
  echo "best board: none"
fi
if [ -n "$first" ]; then
  cp "$first/kerbolta.imp" "$out/solution.imp"
  cp "$first/best.txt" "$out/solution.txt"
  echo "solution: $out/solution.imp and $out/solution.txt (from $(basename "$first"))"
  exit 0
fi
echo "solution: none"
exit 3
