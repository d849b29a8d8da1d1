#!/usr/bin/env bash
# Installs what the build needs, builds the sanitizer build with the
# benchmarks, checks for host calls outside the platform and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
# The fuzz targets' seed: the commit's, so each commit fuzzes new inputs.
head=$(git rev-parse HEAD 2>/dev/null) || head=00000001
export W16_FUZZ_SEED="${W16_FUZZ_SEED:-$((16#${head:0:8}))}"
tools/install-deps.sh
cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
tools/check-host-calls.sh
ctest --preset asan -j"$(nproc)"
