#!/usr/bin/env bash
# Installs, from Debian's packages, everything Tinta needs to build, run and test.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake pkg-config ninja-build \
  qt6-base-dev libgl-dev libfluidsynth-dev timgm6mb-soundfont \
  fonts-liberation fonts-dejavu-core fontconfig \
  libgtest-dev libgmock-dev libbenchmark-dev \
  python3 xvfb xauth \
  libpugixml-dev \
  libcairo2-dev libpango1.0-dev poppler-utils \
  python3-dev pybind11-dev python3-numpy python3-pytest python3-dask python3-distributed python3-pandas \
  python3-matplotlib \
  libnlopt-cxx-dev
