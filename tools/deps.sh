#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and nothing when they are all there.
# Called by run.sh, test.sh and bench/run.sh so that each works on a fresh Debian 12 machine.
#   (no flag)  building and running the tool
#   --test     and the suite's extras
#   --bench    and the benchmark's extras besides
set -euo pipefail

# The form's texts are Chinese: a desktop without a CJK font shows every one of them as boxes, so
# the tool itself needs one (a small one, about 5 MB).
mirta_packages=(build-essential cmake qtbase5-dev libqt5serialport5-dev qtbase5-dev-tools fonts-wqy-microhei)
case "${1:-}" in
--test | --bench)
    # clang with its runtime gives the fuzzers; stress-ng loads the cores for tools/suite-soak.sh -l
    # and the benchmark's busy-machine run; python3 runs the form generators' check
    mirta_packages+=(clang libclang-rt-14-dev stress-ng python3)
    ;;&
--bench)
    # a real X server, because the offscreen platform paints for less than a user's screen costs
    mirta_packages+=(xvfb)
    ;;
esac

missing=()
for p in "${mirta_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
