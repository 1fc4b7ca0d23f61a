#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole suite, then does the same again with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/; any sanitizer report fails it.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh --test
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRTA_TESTS=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRTA_TESTS=ON -DMIRTA_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
(cd build-asan && ctest --output-on-failure -j"$jobs")
