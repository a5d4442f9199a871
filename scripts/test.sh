#!/usr/bin/env bash
# Installs what the build needs, builds everything (the benchmarks too) with
# warnings as errors and runs every test: the normal build with the Python
# tests, then the core, file and tinta-rate tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTA_WERROR=ON \
  -DTINTA_BUILD_BENCH=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

# The Python package, on Debian's interpreter: another python3 may come first
# on PATH.  The tests find tinta-rate beside the package they import.
if [ ! -f build-test/python/tinta/__init__.py ]; then
  echo "build-test/python holds no Python package; see the configure messages above" >&2
  exit 1
fi
PYTHONPATH=build-test/python /usr/bin/python3 -m pytest -q tests/python

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTINTA_WERROR=ON \
  -DTINTA_SANITIZE=ON -DTINTA_BUILD_UI=OFF -DTINTA_BUILD_BENCH=OFF -DTINTA_BUILD_PYTHON=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
