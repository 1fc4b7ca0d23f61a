#!/usr/bin/env bash
# Renders the window with each page current under a real X server and saves one PNG per page in
# shots/, to look at the form as a user sees it (CJK font included). Run by hand after a build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh --test
for p in xvfb x11-apps imagemagick; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || {
        sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
        "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends xvfb x11-apps imagemagick; break; }
done
cmake -S . -B build >/dev/null && cmake --build build -j"$(nproc)" --target shot_window >/dev/null
mkdir -p shots
xvfb-run -a -s "-screen 0 1024x768x24" ./build/tools/shot_window shots
ls -l shots
