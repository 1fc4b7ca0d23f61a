#!/usr/bin/env bash
# Runs the whole suite again and again on two cores, the smallest machine CI may hand us, and
# counts the failures of each test function, so that a check which only fails now and then shows.
#
#   tools/suite-soak.sh [-n RUNS] [-b build|build-asan] [-c CPUS] [-l]
#
#   -n RUNS   how many whole-suite runs (default 5)
#   -b DIR    the build to run, build/ or the sanitizer build build-asan/ (default build);
#             configured and built first when it is not there yet
#   -c CPUS   the cores to pin the suite to, as taskset takes them (default 0,1)
#   -l        load: stress-ng keeps one worker busy on each of those cores meanwhile
#
# Each run's full output stays in DIR/soak-cores-CPUS[-load]/run-N.log; the exit status is 0 only when every run
# was green.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
build=build
cpus=0,1
load=0
while getopts "n:b:c:lh" opt; do
    case $opt in
    n) runs=$OPTARG ;;
    b) build=${OPTARG%/} ;;
    c) cpus=$OPTARG ;;
    l) load=1 ;;
    *) sed -n '2,14p' "$0"; exit 2 ;;
    esac
done

ncpus=$(taskset -c "$cpus" nproc)
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    bash tools/deps.sh --test
    extra=()
    [ "$build" = build-asan ] && extra=(-DCMAKE_BUILD_TYPE=Debug -DMIRTA_SANITIZE=ON)
    [ "$build" = build ] && extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    cmake -S . -B "$build" -DMIRTA_TESTS=ON "${extra[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" >/dev/null
if [ "$load" = 1 ] && ! command -v stress-ng >/dev/null; then
    bash tools/deps.sh --test
fi
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

logs="$build/soak-cores-${cpus//,/-}"
[ "$load" = 1 ] && logs="$logs-load"
rm -rf "$logs"
mkdir -p "$logs"
stress_pid=
stop_stress() { [ -n "$stress_pid" ] && kill "$stress_pid" 2>/dev/null && wait "$stress_pid" 2>/dev/null; stress_pid=; }
trap stop_stress EXIT

green=0
for i in $(seq 1 "$runs"); do
    if [ "$load" = 1 ]; then
        taskset -c "$cpus" stress-ng --cpu "$ncpus" --quiet &
        stress_pid=$!
    fi
    start=$(date +%s)
    if (cd "$build" && taskset -c "$cpus" ctest -j"$ncpus" --output-on-failure) >"$logs/run-$i.log" 2>&1; then
        result=green
        green=$((green + 1))
    else
        result=RED
    fi
    stop_stress
    echo "run $i/$runs: $result in $(( $(date +%s) - start )) s"
done

echo "$green of $runs runs green ($build, cores $cpus$([ "$load" = 1 ] && echo ', under load'))"
# QtTest names each failing function (and data row); a crash or time-out leaves only ctest's line.
failures=$(cat "$logs"/run-*.log | grep -hoE '^FAIL!  : [A-Za-z0-9_]+::[^ ]+( [^)]*\))?' | sed 's/^FAIL!  : //' || true)
others=$(cat "$logs"/run-*.log | grep -hE '\*\*\*(Failed|Timeout|Exception)|Subprocess aborted' | sed -E 's/.*Test +#[0-9]+: ([a-z_]+).*\*\*\*/\1 ***/; s/ +[0-9.]+ sec$//' || true)
if [ -n "$failures$others" ]; then
    echo "failures per test function over all runs:"
    { [ -n "$failures" ] && echo "$failures"; [ -n "$others" ] && echo "$others"; } | sort | uniq -c | sort -rn
fi
[ "$green" = "$runs" ]
