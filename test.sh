#!/usr/bin/env bash
# Installs what the build needs, builds the sanitizer build with the
# benchmarks, checks for host calls outside the platform and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
tools/check-host-calls.sh
ctest --preset asan -j"$(nproc)"
