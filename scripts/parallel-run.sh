#!/usr/bin/env bash
# GNU parallel recipe: one velquor job per seed over a list of hosts.
#
#   parallel-run.sh [-S SSHLOGINFILE] [-n JOBS] [-s FIRST_SEED] [-t SECONDS]
#                   [-b VELQUOR] PUZZLE_DIR OUT_DIR
#
# Runs JOBS jobs (default 4) with the seeds FIRST_SEED, FIRST_SEED + 1, ...
# (default 1), each in its own directory OUT_DIR/job-SEED (velquor-job.sh),
# on the hosts of SSHLOGINFILE (GNU parallel's --sshloginfile: one host per
# line, "N/host" for N jobs on it, ":" for this machine; default: this machine
# only). The program (-b, default velquor on the PATH), velquor-job.sh and
# the puzzle are sent to every host; each job's directory comes back. The
# first job that solves the puzzle ends the others (--halt now,success=1:
# they get SIGTERM and close their listings with "Interrupted - STOP"), and
# SECONDS (--time-limit of every job) bounds the rest. At the end
# collect.sh gathers OUT_DIR/best.txt and, when solved, OUT_DIR/solution.imp
# and OUT_DIR/solution.txt. Exit status: 0 solved, 3 not solved.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
hosts="" jobs=4 first=1 limit="" bin=""
while getopts "S:n:s:t:b:h" opt; do
  case $opt in
    S) hosts=$OPTARG ;;
    n) jobs=$OPTARG ;;
    s) first=$OPTARG ;;
    t) limit=$OPTARG ;;
    b) bin=$OPTARG ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ]; then sed -n '2,20p' "$0" >&2; exit 2; fi
puzzle=$1 out=$2
[ -n "$bin" ] || bin=$(command -v velquor) || { echo "parallel-run.sh: no velquor on the PATH; give -b" >&2; exit 2; }
command -v parallel >/dev/null || { echo "parallel-run.sh: GNU parallel is not installed" >&2; exit 2; }

# Everything a job needs, under relative names, in one staging directory:
# GNU parallel sends these to each remote host (--basefile) and brings the
# job directories back (--return).
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d "$out/.stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cp "$bin" "$stage/velquor"
cp "$here/velquor-job.sh" "$stage/"
mkdir "$stage/puzzle" "$stage/out"
for f in config-velquor.txt qzpieces.txt qzhints.txt order.txt; do cp "$puzzle/$f" "$stage/puzzle/"; done
# Remote hosts get the staging files in a directory of their own under the
# login directory, removed again at the end (--cleanup).
remote=()
if [ -n "$hosts" ]; then
  sshlogin=(--sshloginfile "$(cd "$(dirname "$hosts")" && pwd)/$(basename "$hosts")")
  if grep -qv '^[[:space:]]*\([0-9]*/\)\?:[[:space:]]*$' "$hosts"; then
    remote=(--wd "velquor-$(basename "$stage")" --basefile velquor --basefile velquor-job.sh --basefile puzzle
            --return "out/job-{}" --cleanup)
  fi
else
  sshlogin=(--sshlogin :)
fi
cd "$stage"
set +e
seq "$first" $((first + jobs - 1)) |
  parallel "${sshlogin[@]}" "${remote[@]}" --halt now,success=1 --joblog "$out/joblog" \
    ./velquor-job.sh puzzle out {} "$limit"
set -e
cp -r out/. "$out/"
cd "$out"
status=0
"$here/collect.sh" "$out" || status=$?
exit "$status"
