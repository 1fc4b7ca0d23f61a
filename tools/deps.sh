#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and nothing when they are all there.
# Sourced by run.sh and test.sh so that both commands work on a fresh Debian 12 machine.
set -euo pipefail

mirta_packages=(build-essential cmake qtbase5-dev libqt5serialport5-dev qtbase5-dev-tools)
if [ "${1:-}" = "--test" ]; then
    # clang with its runtime gives the fuzzers; the CJK font lets screenshots show the form's texts;
    # stress-ng loads the cores for tools/suite-soak.sh -l; python3 runs the form generators' check
    mirta_packages+=(clang libclang-rt-14-dev fonts-wqy-microhei stress-ng python3)
fi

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
