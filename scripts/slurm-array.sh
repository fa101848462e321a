#!/usr/bin/env bash
# Slurm job array: one velquor job per array task.
#
#   sbatch --array=1-64 scripts/slurm-array.sh PUZZLE_DIR OUT_DIR [SECONDS]
#
# Task K runs velquor-job.sh with the seed FIRST_SEED + K - 1 (environment
# variable FIRST_SEED, default 1) in OUT_DIR/job-SEED, with --time-limit
# SECONDS when given (keep it below the --time of the job). The first task
# that solves the puzzle cancels the whole array (scancel): the other tasks
# get SIGTERM and close their listings with "Interrupted - STOP". Collect
# the best board and the first solution when the array is over:
#
#   jid=$(sbatch --parsable --array=1-64 scripts/slurm-array.sh puzzle out 3000)
#   sbatch --dependency=afterany:$jid --wrap "scripts/collect.sh out"
#
# velquor is taken from $VELQUOR or the PATH; the scripts from $VELQUOR_SCRIPTS,
# else the scripts/ directory of the submit directory, else this file's own.
#SBATCH --job-name=velquor
#SBATCH --array=1-16
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --time=01:00:00
#SBATCH --output=velquor-%A_%a.out
set -u
if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=1-N slurm-array.sh PUZZLE_DIR OUT_DIR [SECONDS]" >&2
  exit 2
fi
: "${SLURM_ARRAY_TASK_ID:?slurm-array.sh runs as a task of a Slurm job array}"
scripts=${VELQUOR_SCRIPTS:-}
if [ -z "$scripts" ]; then
  if [ -n "${SLURM_SUBMIT_DIR:-}" ] && [ -x "$SLURM_SUBMIT_DIR/scripts/velquor-job.sh" ]; then
    scripts=$SLURM_SUBMIT_DIR/scripts
  else
    scripts=$(cd "$(dirname "$0")" && pwd)
  fi
fi
seed=$(( ${FIRST_SEED:-1} + SLURM_ARRAY_TASK_ID - 1 ))
trap ':' TERM INT
"$scripts/velquor-job.sh" "$1" "$2" "$seed" "${3:-}"
status=$?
if [ "$status" -eq 0 ]; then
  echo "task $SLURM_ARRAY_TASK_ID (seed $seed) solved the puzzle"
  # End the other tasks of the array; this one is done already.
  if [ -n "${SLURM_ARRAY_JOB_ID:-}" ] && command -v scancel >/dev/null; then scancel "$SLURM_ARRAY_JOB_ID"; fi
fi
# A task without a solution is not a failed task.
[ "$status" -eq 3 ] && exit 0
exit "$status"
