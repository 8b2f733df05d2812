#!/usr/bin/env bash
# Times rostersplit on a tree of 1,000 name lists of 1,000 lines each, against
# cat copying the same files into one file.  Not part of the test suite.
#
#   tools/rostersplit/bench.sh build/default/tools/rostersplit/rostersplit [runs]
#
# Prints the best of `runs` (default 5) wall-clock times of each.
set -euo pipefail

exe=$(realpath "$1")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree"

# 10 folders of 100 lists; each list names one of 50 teams; a third of the
# lines carry a level after a blank, one in ten has CR LF, one in fifty is not
# a name line.
python3 - "$tree" <<'EOF'
import os, sys
root = sys.argv[1]
for f in range(1000):
    folder = os.path.join(root, "group%02d" % (f % 10))
    os.makedirs(folder, exist_ok=True)
    team = "队伍%02d" % (f % 50)
    out = []
    for i in range(1000):
        if i % 50 == 49:
            out.append("# comment line %d\n" % i)
            continue
        line = "名字%d_%d@%s" % (f, i, team)
        if i % 3 == 0:
            line += " Lv%d" % (i % 100)
        out.append(line + ("\r\n" if i % 10 == 0 else "\n"))
    with open(os.path.join(folder, "list%04d.txt" % f), "w", encoding="utf-8", newline="") as fh:
        fh.write("".join(out))
EOF

mapfile -d '' lists < <(cd "$tree" && find "$PWD" -name '*.txt' -print0)
mkdir -p "$work/cat"
echo "lists: ${#lists[@]}, bytes: $(cat "${lists[@]}" | wc -c)"

now() { date +%s.%N; }
best() {  # best of $runs runs of "$@", in seconds
  local min=
  for ((r = 0; r < runs; r++)); do
    local t0 t1
    t0=$(now)
    "$@"
    t1=$(now)
    min=$(echo "$t0 $t1 $min" | awk '{ d = $2 - $1; if ($3 == "" || d < $3) d = d; else d = $3; printf "%.4f", d }')
  done
  echo "$min"
}

run_split() { "$exe" 2>/dev/null; }
run_cat() { cat "${lists[@]}" >"$work/cat/all"; }

cd "$tree"
run_split  # warm the page cache
run_cat
split_t=$(best run_split)
cat_t=$(best run_cat)
echo "rostersplit: ${split_t} s"
echo "cat:         ${cat_t} s"
echo "ratio:       $(echo "$split_t $cat_t" | awk '{ printf "%.2f", $1 / $2 }')"
echo "team files:  $(ls "$tree"/*.out | wc -l), bytes: $(cat "$tree"/*.out | wc -c)"
