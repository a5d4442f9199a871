#!/usr/bin/env bash
# Installs what the build needs, builds everything (the benchmarks too) with
# warnings as errors and runs every test: the normal build, then the core,
# file and tinta-rate tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTA_WERROR=ON \
  -DTINTA_BUILD_BENCH=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTINTA_WERROR=ON \
  -DTINTA_SANITIZE=ON -DTINTA_BUILD_UI=OFF -DTINTA_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
