#!/usr/bin/env bash
# Time from launching the program to the first paint of its main window, on a real X
# server (Xvfb when no display is set): the processor time the program used until
# then (the figure judged; target under 0.3 s) and the wall clock.
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
runs=${2:-10}
exe=$build/bin/startup_bench
[ -x "$exe" ] || { echo "build first: $exe missing" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :77 -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xpid=$!
  trap 'kill $xpid 2>/dev/null' EXIT
  export DISPLAY=:77
  sleep 1
fi
best=999999; total=0; bestCpu=999999; totalCpu=0
for i in $(seq "$runs"); do
  t0=$(date +%s%N)
  read -r t1 cpu < <("$exe" 2>/dev/null | tail -1)
  ms=$(( (t1 - t0) / 1000000 ))
  cpuMs=$(( cpu / 1000 ))
  total=$((total + ms)); totalCpu=$((totalCpu + cpuMs))
  [ "$ms" -lt "$best" ] && best=$ms
  [ "$cpuMs" -lt "$bestCpu" ] && bestCpu=$cpuMs
done
verdict=$([ "$bestCpu" -lt 300 ] && echo ok || echo SLOW)
echo "start to first shown main window: processor best ${bestCpu} ms, mean $((totalCpu / runs)) ms;" \
  "wall best ${best} ms, mean $((total / runs)) ms over $runs runs (target 300 ms of processor time) $verdict"
