#!/usr/bin/env bash
# Measures configuration values on public benchmark lists and generated
# puzzles: every (puzzle, row of values, run) is one whole solver run with a
# fixed CPU budget; one result line per run goes to OUT (tab-separated:
# puzzle pieces row run solved cpu_seconds best_matched shared_sides).
#
#   scripts/measure_defaults.sh OUT STAGE [JOBS]
#
# STAGE 1 crosses maxmoves with limref (and one row of ncalc 1); STAGE 2
# varies ntol, nscar and ncou/nbi one at a time around a base row given in
# BASE_SMALL, BASE_MEDIUM, BASE_LARGE (environment, "name=value ..." with
# limref written as p-5, 0.9p, ...; p = number of pieces), and one more
# change per class in EXTRA_SMALL, EXTRA_MEDIUM, EXTRA_LARGE. Runs go in
# parallel, JOBS at a time (default 8), each in its own directory under
# build/measure. Needs a release build (build/release/velquor) and GNU
# coreutils (timeout, stdbuf).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "$1")
stage=$2
jobs=${3:-8}
bin=$(realpath build/release/velquor)
work=$(realpath -m build/measure)
mkdir -p "$work"
runs=${RUNS:-3}

# puzzle: name, source (a list under examples/lists or gen:WxH:B:I), CPU seconds
puzzles=(
  "em_7_3_6 examples/lists/em_7_3_6.txt 20"
  "em_7_4_8 examples/lists/em_7_4_8.txt 20"
  "em_7_4_9 examples/lists/em_7_4_9.txt 20"
  "clue1 examples/lists/clue1.txt 20"
  "clue3 examples/lists/clue3.txt 20"
  "em_8_4_5 examples/lists/em_8_4_5.txt 20"
  "gen8 gen:8x8:4:6 20"
  "em_9_3_5 examples/lists/em_9_3_5.txt 30"
  "clue2 examples/lists/clue2.txt 30"
  "clue4 examples/lists/clue4.txt 30"
  "gen10 gen:10x10:4:9 30"
  "em_11_3_4 examples/lists/em_11_3_4.txt 30"
  "em_12_2_4 examples/lists/em_12_2_4.txt 30"
  "em_14_7_3 examples/lists/em_14_7_3.txt 30"
  "gen16 gen:16x16:5:17 30"
)

if [ "$stage" = 1 ]; then
  rows=()
  for mm in 1e5 1e6; do
    for lr in p-5 0.9p 0.8p 0.7p; do
      rows+=("ncalc=0 maxmoves=$mm limref=$lr ntol=2 nscar=2 ncou=3 nbi=2")
    done
  done
  rows+=("ncalc=0 maxmoves=1e7 limref=0.8p ntol=2 nscar=2 ncou=3 nbi=2")
  rows+=("ncalc=1 maxmoves=1e6 limref=0.8p ntol=2 nscar=2 ncou=3 nbi=2")
else
  rows=()
  for class in SMALL MEDIUM LARGE; do
    var=BASE_$class
    base=${!var}
    rows+=("$class $base")
    extra=EXTRA_$class
    changes=(ntol=0 ntol=5 nscar=1 nscar=4 "ncou=1 nbi=1" "ncou=6 nbi=4")
    [ -z "${!extra:-}" ] || changes+=("${!extra}")
    for change in "${changes[@]}"; do
      row="$base"
      for kv in $change; do row=$(echo "$row" | sed -E "s/(^| )${kv%%=*}=[^ ]*/\1$kv/"); done
      rows+=("$class $row")
    done
  done
fi

one_run() {  # puzzle-line row-index run
  local name src secs row r
  read -r name src secs <<<"$1"
  row=$2
  r=$3
  local dir="$work/s${stage}_${name}_r${row}_$r"
  rm -rf "$dir"
  local sets=()
  local values="${rows_arr[$row]}"
  local class=""
  case "$values" in SMALL*|MEDIUM*|LARGE*) class=${values%% *}; values=${values#* } ;; esac
  local npuz
  if [[ $src == gen:* ]]; then
    IFS=: read -r _ size nb ni <<<"$src"
    "$bin" generate "$dir" --size "$size" --border-colours "$nb" --inner-colours "$ni" --seed "$r" >/dev/null
  else
    "$bin" import "$src" "$dir" --shuffle "$r" >/dev/null
  fi
  npuz=$(sed -n 3p "$dir/config-velquor.txt" | awk '{print $1 * $2}')
  # only the rows of the puzzle's size class in stage 2
  if [ -n "$class" ]; then
    local want=LARGE
    [ "$npuz" -le 144 ] && want=MEDIUM
    [ "$npuz" -le 64 ] && want=SMALL
    [ "$class" = "$want" ] || { rm -rf "$dir"; return 0; }
  fi
  for kv in $values; do
    local k=${kv%%=*} v=${kv#*=}
    if [ "$k" = limref ]; then
      case "$v" in
        p-*) v=$((npuz - ${v#p-})) ;;
        *p) v=$(awk -v f="${v%p}" -v n="$npuz" 'BEGIN { printf "%d", f * n + 0.5 }') ;;
      esac
    fi
    sets+=(--set "$k=$v")
  done
  local hours
  hours=$(awk -v s="$secs" 'BEGIN { printf "%.6f", s / 3600 }')
  # rewrite the configuration with the row's values (the pieces stay)
  if [[ $src == gen:* ]]; then
    "$bin" generate "$dir" --size "$size" --border-colours "$nb" --inner-colours "$ni" --seed "$r" --force \
      --set iverb=0 --set cpumax="$hours" "${sets[@]}" >/dev/null
  else
    "$bin" import "$src" "$dir" --shuffle "$r" --force --set iverb=0 --set cpumax="$hours" "${sets[@]}" >/dev/null
  fi
  (cd "$dir" && echo | timeout -s KILL $((secs * 3 + 30)) stdbuf -oL "$bin" >console.txt 2>&1 || true)
  local solved=0 cpu=$secs best=0 total
  total=$(sed -n 3p "$dir/config-velquor.txt" | awk '{print 2*$1*$2-$1-$2}')
  if grep -q "CONGRATULATION" "$dir/console.txt"; then
    solved=1
    best=$total
    cpu=$(grep "Total CPU time elapsed" "$dir/kerbolta.imp" | tail -1 | awk '{print $NF}')
  else
    best=$(grep "Max edges attained" "$dir/console.txt" | tail -1 | sed -E 's/.*= *([0-9]+)\/.*/\1/')
    best=${best:-0}
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$npuz" "${rows_arr[$row]}" "$r" "$solved" "$cpu" "$best" "$total" >>"$out"
  rm -rf "$dir"
}

rows_arr=("${rows[@]}")
export -f one_run
export bin work stage out
jobsfile=$(mktemp)
for ((r = 1; r <= runs; r++)); do
  for p in "${puzzles[@]}"; do
    for i in "${!rows[@]}"; do
      printf '%s\t%s\t%s\n' "$p" "$i" "$r" >>"$jobsfile"
    done
  done
done
# bash cannot export arrays: hand the rows over as one string per index
rows_env=$(printf '%s\n' "${rows[@]}")
export rows_env
xargs -P "$jobs" -d '\n' -n 1 bash -c '
  mapfile -t rows_arr <<<"$rows_env"
  IFS=$'"'"'\t'"'"' read -r p i r <<<"$0"
  one_run "$p" "$i" "$r"
' <"$jobsfile"
rm -f "$jobsfile"
