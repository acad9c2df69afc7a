#!/usr/bin/env bash
# Times lltable on generated grammars near the store's limits (about 690
# words, 990 rules, 1990 right-side symbols, 190 nullable nonterminals and
# Follow cycles) and prints the median beside the process start-up floor,
# `true`, measured in the same run.
#   usage: bench/lltable_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for seed in 1 2 3; do
  python3 "$here/lltable_gen.py" "big$seed.snt" "$seed"
  "$build/gramcheck" "big$seed.snt" >/dev/null
done
python3 - "$build/lltable" "$runs" <<'PY'
import statistics, subprocess, sys, time

lltable, runs = sys.argv[1], int(sys.argv[2])

def median_ms(cmd):
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        times.append((time.perf_counter() - t) * 1000)
    return statistics.median(times)

floor = median_ms(["true"])
print("start-up floor (true)      %8.2f ms" % floor)
for seed in (1, 2, 3):
    ms = median_ms([lltable, "big%d.syn" % seed])
    print("lltable big%d.syn (median) %8.2f ms  (%.2f ms above the floor)" % (seed, ms, ms - floor))
PY
