#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the tool.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRTA_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target mirta-tool
exec ./build/mirta-tool "$@"
