#!/usr/bin/env bash
# Installs what Tinta needs, builds it and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTA_BUILD_TESTS=OFF -DTINTA_BUILD_BENCH=OFF
cmake --build build
exec ./build/app/tinta
