#!/usr/bin/env bash
# Installs what the build needs, builds the default build and runs the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)"
exec build/bin/pexal "$@"
