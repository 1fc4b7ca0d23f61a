#!/usr/bin/env bash
# Measures the whole tool at the load its users put on it and prints one table.
#   bench/run.sh                      three 60 s load runs, big frames, start-up, 3 min per fuzzer
#   DURATION=10 RUNS=1 FUZZ_SECONDS=20 bench/run.sh     a quick look
# Other knobs: SLOW_DURATION (the slow-append run, default 16 s), STARTUP_RUNS (default 7),
# OTHER_DURATION (each run of the other conditions: slave page, Xvfb, busy machine; default
# DURATION), BUSY_CPUS (the two CPUs the busy run shares with two CPU hogs; default the last two
# this script may use), HUGE_SIZE (the frame that never falls silent, default 230000 bytes).
# Builds in build-bench/ (RelWithDebInfo) and, with clang, build-fuzz/. Not part of ./test.sh.
# Every program runs under a deadline: whatever the window does, the script ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/deps.sh" --bench

DURATION=${DURATION:-60}
RUNS=${RUNS:-3}
FUZZ_SECONDS=${FUZZ_SECONDS:-180}
SLOW_DURATION=${SLOW_DURATION:-16}
STARTUP_RUNS=${STARTUP_RUNS:-7}
OTHER_DURATION=${OTHER_DURATION:-$DURATION}
HUGE_SIZE=${HUGE_SIZE:-230000}
# The CPUs this process may run on, one a line, from a list such as "2-7" or "0,2,4-5".
allowed_cpus() {
    sed -n 's/^Cpus_allowed_list:\s*//p' /proc/self/status | tr ',' '\n' |
        awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }'
}
BUSY_CPUS=${BUSY_CPUS:-$(allowed_cpus | tail -2 | paste -sd,)}
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "Building ..." >&2
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRTA_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j"$jobs" --target bench-feeder bench-window bench-floor >/dev/null
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIRTA_TESTS=OFF -DMIRTA_SANITIZE=ON -DMIRTA_FUZZ=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs" --target fuzz-hex fuzz-portlist fuzz-master >/dev/null

bin=$root/build-bench/bench
out=$root/build-bench/results
rm -rf "$out"
mkdir -p "$out"

# One load run in $1: the feeder on two sets of sixteen lines, the window on set 0 and the floor
# on set 1, at the same time. Extra arguments go to the feeder; HEX=0 shows the slave view as text;
# PIN=cpus runs all three on those CPUs. Each has the run's length and two minutes to finish.
load_run() {
    local dir=$1 duration=$2 sets=$3
    shift 3
    mkdir -p "$dir"
    local limit=$((duration + 120))
    local pin=()
    [ -n "${PIN:-}" ] && pin=(taskset -c "$PIN")
    "${pin[@]}" timeout -k 5 "$limit" "$bin/bench-feeder" --sets "$sets" --duration "$duration" \
        --names "$dir/names.txt" --summary "$dir/summary.txt" "$@" >"$dir/feeder.log" 2>&1 &
    local feeder=$!
    "${pin[@]}" timeout -k 5 "$limit" "$bin/bench-window" load --deadline "$limit" --names "$dir/names.txt" \
        --set 0 --summary "$dir/summary.txt" --hex "${HEX:-1}" --page "${PAGE:-master}" \
        --out "$dir/window.txt" >"$dir/window.log" 2>&1 &
    local window=$!
    local floor=
    if [ "$sets" -gt 1 ]; then
        "${pin[@]}" timeout -k 5 "$limit" "$bin/bench-floor" --names "$dir/names.txt" --set 1 \
            --summary "$dir/summary.txt" --out "$dir/floor.txt" >"$dir/floor.log" 2>&1 &
        floor=$!
    fi
    wait "$window" || echo "window benchmark failed, see $dir/window.log" >&2
    [ -n "$floor" ] && { wait "$floor" || echo "floor failed, see $dir/floor.log" >&2; }
    wait "$feeder" || echo "feeder failed, see $dir/feeder.log" >&2
}

# A load run under its own Xvfb, started on the same CPUs as the run; notes the X server's CPU
# share over the whole run in $1/xserver.txt, because a user's screen costs that process too.
xvfb_load_run() {
    local dir=$1
    mkdir -p "$dir"
    local pin=()
    [ -n "${PIN:-}" ] && pin=(taskset -c "$PIN")
    : >"$dir/display"
    "${pin[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    local xpid=$!
    local i
    for i in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    if [ ! -s "$dir/display" ]; then
        echo "Xvfb did not start, see $dir/xvfb.log" >&2
        kill "$xpid" 2>/dev/null || true
        return
    fi
    local ticks0 t0
    ticks0=$(awk '{ print $14 + $15 }' "/proc/$xpid/stat")
    t0=$(date +%s.%N)
    DISPLAY=:$(head -1 "$dir/display") QT_QPA_PLATFORM=xcb load_run "$@"
    awk -v t0="$t0" -v t1="$(date +%s.%N)" -v a="$ticks0" -v b="$(awk '{ print $14 + $15 }' "/proc/$xpid/stat")" \
        -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "xserver_cpu_share_pct=%.1f\n", 100 * (b - a) / hz / (t1 - t0) }' \
        >"$dir/xserver.txt"
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
}

for i in $(seq 1 "$RUNS"); do
    echo "Load run $i of $RUNS (${DURATION} s) ..." >&2
    load_run "$out/load$i" "$DURATION" 2
done
echo "Other conditions (${OTHER_DURATION} s each): slave page, Xvfb, busy machine on CPUs $BUSY_CPUS ..." >&2
PAGE=slave load_run "$out/slave-offscreen" "$OTHER_DURATION" 2 --silent-line 0
xvfb_load_run "$out/master-xvfb" "$OTHER_DURATION" 2
PAGE=slave xvfb_load_run "$out/slave-xvfb" "$OTHER_DURATION" 2 --silent-line 0
# Two CPU hogs on the same two CPUs as the X server, the window, the floor and the feeder.
taskset -c "$BUSY_CPUS" timeout -k 5 $((OTHER_DURATION + 180)) stress-ng --quiet --cpu 2 --taskset "$BUSY_CPUS" \
    --timeout $((OTHER_DURATION + 150))s >"$out/stress.log" 2>&1 &
stress=$!
PIN=$BUSY_CPUS xvfb_load_run "$out/busy-xvfb" "$OTHER_DURATION" 2
kill "$stress" 2>/dev/null || true
wait "$stress" 2>/dev/null || true
echo "Slow append runs (${SLOW_DURATION} s each) ..." >&2
HEX=0 load_run "$out/slow" "$SLOW_DURATION" 1 --big-line 1 --big-at 2
HEX=0 PAGE=slave load_run "$out/slow-shown" "$SLOW_DURATION" 1 --big-line 1 --big-at 2 --silent-line 0
echo "Big frames ..." >&2
timeout -k 5 600 "$bin/bench-window" bigframe --deadline 590 --out "$out/bigframe.txt" >"$out/bigframe.log" 2>&1 ||
    echo "big frames failed" >&2
huge_limit=$((HUGE_SIZE / 11520 + 90))
timeout -k 5 "$huge_limit" "$bin/bench-window" bigframe --deadline $((huge_limit - 5)) --size "$HUGE_SIZE" \
    --cases master_hex --out "$out/huge.txt" >"$out/huge.log" 2>&1 || echo "huge frame failed" >&2
echo "Paste into the send box ..." >&2
timeout -k 5 120 "$bin/bench-window" paste --deadline 110 --sizes 16384,65536,131072,262144 \
    --out "$out/paste.txt" >"$out/paste.log" 2>&1 || echo "paste failed" >&2
echo "Start-up ..." >&2
timeout -k 5 600 "$bin/bench-window" startup --deadline 590 --runs "$STARTUP_RUNS" --out "$out/startup.txt" \
    >"$out/startup.log" 2>&1 || echo "start-up failed" >&2
echo "Fuzzing, ${FUZZ_SECONDS} s each, side by side ..." >&2
fuzzpids=()
for t in hex portlist master; do
    mkdir -p "$root/build-fuzz/corpus-$t" "$out/fuzz-$t"
    (cd "$out/fuzz-$t" && ASAN_OPTIONS=detect_leaks=0 timeout -k 5 $((FUZZ_SECONDS + 120)) \
        "$root/build-fuzz/bench/fuzz/fuzz-$t" \
        -max_total_time="$FUZZ_SECONDS" -max_len=8192 -timeout=10 "$root/build-fuzz/corpus-$t" \
        >log.txt 2>&1; echo $? >rc.txt) &
    fuzzpids+=($!)
done
wait "${fuzzpids[@]}"

# ---- the table ----
get() { # file key
    [ -f "$1" ] && sed -n "s/^$2=//p" "$1" | head -1 || true
}
cmp() { # value op limit -> ok / MISS / n/a
    [ -z "$1" ] && { echo "n/a"; return; }
    awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { r = (op == "<=") ? (v + 0 <= l + 0) : (v + 0 == l + 0); print r ? "ok" : "MISS" }'
}
ratio() {
    [ -z "$1" ] || [ -z "$2" ] && return
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b }'
}
row() { # label target verdict values...
    local label=$1 target=$2 verdict=$3
    shift 3
    printf '%-58s' "$label"
    local n=$#
    for v in "$@"; do printf ' %10s' "${v:-n/a}"; done
    while [ "$n" -lt "$RUNS" ]; do printf ' %10s' ""; n=$((n + 1)); done
    printf '  %-9s %s\n' "$target" "$verdict"
}
worst() { # op values... -> the value that decides the verdict
    local op=$1
    shift
    printf '%s\n' "$@" | awk -v op="$op" 'NF { if (n == 0 || (op == "max" ? $1 > w : $1 < w)) w = $1; n++ } END { if (n) print w }'
}
per_run() { # file key -> one value per load run
    local vals=()
    for i in $(seq 1 "$RUNS"); do vals+=("$(get "$out/load$i/$1" "$2")"); done
    printf '%s\n' "${vals[@]}"
}
load_row() { # label file key target op limit
    local label=$1 file=$2 key=$3 target=${4:-} op=${5:-} limit=${6:-}
    mapfile -t vals < <(per_run "$file" "$key")
    local verdict=
    if [ -n "$op" ]; then
        verdict=$(cmp "$(worst max "${vals[@]}")" "$op" "$limit")
    fi
    row "$label" "$target" "$verdict" "${vals[@]}"
}

hdr=()
for i in $(seq 1 "$RUNS"); do hdr+=("run $i"); done
echo
echo "Load: window on 1 master + 15 slave lines, floor on the same traffic, ${DURATION} s a run, 115200 baud pacing"
row "figure" "target" "" "${hdr[@]}"
load_row "frames sent (16 lines)" window.txt sent
load_row "frames counted by the window (Rx1..15 + S1..64)" window.txt counted
load_row "  master line: sent / counted per address" window.txt sent_master
load_row "  master per-address count differences" window.txt addr_mismatch "0" "==" 0
load_row "window: frames lost" window.txt lost "0" "==" 0
load_row "window: frames merged" window.txt merged "0" "==" 0
load_row "window: frames split" window.txt split "0" "==" 0
load_row "floor: frames counted" floor.txt counted
load_row "floor: frames lost + merged + split" floor.txt lost "0" "==" 0
load_row "window CPU seconds" window.txt cpu_s
load_row "window CPU share of one core (%)" window.txt cpu_share_pct "<= 10" "<=" 10
load_row "window CPU per frame (us)" window.txt cpu_per_frame_us
load_row "floor CPU per frame (us)" floor.txt cpu_per_frame_us
mapfile -t wv < <(per_run window.txt cpu_per_frame_us)
mapfile -t fv < <(per_run floor.txt cpu_per_frame_us)
rv=()
for i in $(seq 0 $((RUNS - 1))); do rv+=("$(ratio "${wv[$i]:-}" "${fv[$i]:-}")"); done
row "window / floor CPU per frame" "<= 3" "$(cmp "$(worst max "${rv[@]}")" "<=" 3)" "${rv[@]}"
load_row "window CPU per frame, first window (us)" window.txt cpu_first_us
load_row "window CPU per frame, last window (us)" window.txt cpu_last_us
load_row "growth, last / first" window.txt growth "<= 1.25" "<=" 1.25
load_row "window peak RSS (MiB)" window.txt rss_peak_mib
load_row "receive views' own text (MiB, UTF-16)" window.txt view_text_mib
load_row "peak RSS growth beyond that text (MiB)" window.txt rss_growth_beyond_text_mib "<= 20" "<=" 20
load_row "memory per frame kept in the views (kB)" window.txt rss_per_frame_kb
mapfile -t kb < <(per_run window.txt rss_per_frame_kb)
mapfile -t sent < <(per_run window.txt sent)
mapfile -t secs < <(per_run window.txt duration_s)
gb=()
for i in $(seq 0 $((RUNS - 1))); do
    gb+=("$(awk -v k="${kb[$i]:-}" -v n="${sent[$i]:-}" -v s="${secs[$i]:-}" \
        'BEGIN { if (k != "" && s > 0) printf "%.2f", k * 1024 * n / s * 3600 / 1e9 }')")
done
row "  the views' growth at this load (GB an hour)" "" "" "${gb[@]}"
load_row "longest GUI event wait (ms)" window.txt max_wait_ms
load_row "99th percentile GUI event wait (ms)" window.txt p99_wait_ms
load_row "floor longest event wait (ms)" floor.txt max_wait_ms
# What the machine did to the run: a stall of a whole process or of the feeder shows here, and a
# frame the feeder paused inside may rightly arrive split.
load_row "window process: latest wake-up of its probe thread (ms)" window.txt thread_late_ms
load_row "floor process: latest wake-up of its probe thread (ms)" floor.txt thread_late_ms
load_row "feeder: latest tick (ms)" window.txt feeder_late_ms
load_row "feeder: frames it paused inside for 18 ms or more" window.txt paused_frames
load_row "host steal time during the run (ms, all CPUs)" window.txt steal_ms

echo
echo "Other conditions, one ${OTHER_DURATION} s run each: slave/off = slave page shown, offscreen;"
echo "master/X and slave/X = under Xvfb; busy/X = master page under Xvfb with the X server, window, floor"
echo "and feeder on CPUs $BUSY_CPUS beside two CPU hogs (stress-ng --cpu 2)"
others=(slave-offscreen master-xvfb slave-xvfb busy-xvfb)
other_row() { # label file key target op limit
    local label=$1 file=$2 key=$3 target=${4:-} op=${5:-} limit=${6:-}
    local vals=() d
    for d in "${others[@]}"; do vals+=("$(get "$out/$d/$file" "$key")"); done
    local verdict=
    [ -n "$op" ] && verdict=$(cmp "$(worst max "${vals[@]}")" "$op" "$limit")
    row "$label" "$target" "$verdict" "${vals[@]}"
}
row "figure" "target" "" slave/off master/X slave/X busy/X
other_row "frames sent (16 lines)" window.txt sent
other_row "window: frames lost" window.txt lost "0" "==" 0
other_row "window: frames merged" window.txt merged "0" "==" 0
other_row "window: frames split" window.txt split "0" "==" 0
other_row "floor: frames lost" floor.txt lost "0" "==" 0
other_row "floor: frames merged" floor.txt merged "0" "==" 0
other_row "floor: frames split" floor.txt split "0" "==" 0
other_row "window CPU share of one core (%)" window.txt cpu_share_pct
other_row "X server CPU share of one core, whole run (%)" xserver.txt xserver_cpu_share_pct
other_row "floor CPU per frame (us)" floor.txt cpu_per_frame_us
other_row "window CPU per frame (us)" window.txt cpu_per_frame_us
other_row "longest GUI event wait (ms)" window.txt max_wait_ms
other_row "floor longest event wait (ms)" floor.txt max_wait_ms
other_row "window process: latest wake-up of its probe thread (ms)" window.txt thread_late_ms
other_row "feeder: latest tick (ms)" window.txt feeder_late_ms
other_row "feeder: frames it paused inside for 18 ms or more" window.txt paused_frames

echo
echo "Single measurements"
b=$out/bigframe.txt
for k in master_hex slave_hex slave_text slave_text_noblank; do
    v=$(get "$b" "${k}_shown_ms")
    row "70000-byte frame, last byte to shown, $k (ms)" "<= 300" "$(cmp "$v" "<=" 300)" "$v"
    row "  of which until appended (ms)" "" "" "$(get "$b" "${k}_append_ms")"
    missing=$(get "$b" "${k}_missing")
    [ -n "$missing" ] && echo "  not measured: $missing"
done
h=$out/huge.txt
row "${HUGE_SIZE}-byte frame in hex, master page: last byte to shown (ms)" "" "" "$(get "$h" master_hex_shown_ms)"
row "  longest GUI event wait meanwhile (ms)" "" "" "$(get "$h" master_hex_max_wait_ms)"
missing=$(get "$h" master_hex_missing)
[ -n "$missing" ] && echo "  not measured: $missing"
for n in 16384 65536 131072 262144; do
    row "paste of $n characters without a blank, master send box (ms)" "" "" "$(get "$out/paste.txt" "paste_${n}_ms")"
done
for v in slow slow-shown; do
    s=$out/$v/window.txt
    if [ "$v" = slow ]; then
        echo "Slow append, master page shown (16 lines; the 70000-byte text frame lands in the hidden slave view)"
    else
        echo "Slow append, slave page shown (15 slave lines; the frame lands in the visible slave view)"
    fi
    row "  last byte of the big frame to its paragraph (ms)" "" "" "$(get "$s" big_append_ms)"
    if [ "$v" = slow-shown ]; then
        row "  last byte of the big frame to shown (ms)" "<= 300" "$(cmp "$(get "$s" big_painted_ms)" "<=" 300)" \
            "$(get "$s" big_painted_ms)"
    fi
    row "  frames of the other lines lost" "0" "$(cmp "$(get "$s" lost)" "==" 0)" "$(get "$s" lost)"
    row "  frames of the other lines merged" "0" "$(cmp "$(get "$s" merged)" "==" 0)" "$(get "$s" merged)"
    row "  frames of the other lines split" "0" "$(cmp "$(get "$s" split)" "==" 0)" "$(get "$s" split)"
    row "  longest GUI event wait in that run (ms)" "" "" "$(get "$s" max_wait_ms)"
done
echo "Start-up and fuzzing"
row "start-up to first paint: the window (ms, median)" "" "" "$(get "$out/startup.txt" window_ms)"
row "start-up to first paint: bare QDialog 817x582 (ms)" "" "" "$(get "$out/startup.txt" bare_ms)"
for t in hex portlist master; do
    d=$out/fuzz-$t
    runs=$(grep -o 'Done [0-9]* runs' "$d/log.txt" 2>/dev/null | awk '{print $2}' | tail -1 || true)
    rc=$(cat "$d/rc.txt" 2>/dev/null || echo "?")
    verdict=ok
    if [ "$rc" != 0 ]; then verdict="MISS (see $d/log.txt)"; fi
    row "fuzz-$t: inputs run in ${FUZZ_SECONDS} s, crashes" "0" "$verdict" "${runs:-0}" "$([ "$rc" = 0 ] && echo 0 || echo 1)"
done
echo
echo "Raw figures: $out"
