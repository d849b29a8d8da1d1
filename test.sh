#!/usr/bin/env bash
# Installs what the build needs, builds the sanitizer build and the release
# build that users run (each with its benchmarks), checks for host calls
# outside the platform and runs every test in both. The fuzz targets replay
# and mutate their corpora in the sanitizer build only.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
# The fuzz targets' seed: the commit's, so each commit fuzzes new inputs.
head=$(git rev-parse HEAD 2>/dev/null) || head=00000001
export W16_FUZZ_SEED="${W16_FUZZ_SEED:-$((16#${head:0:8}))}"
tools/install-deps.sh
for preset in asan default; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$(nproc)"
done
tools/check-host-calls.sh
ctest --preset asan -j"$(nproc)"
ctest --preset default -j"$(nproc)" -LE fuzz
