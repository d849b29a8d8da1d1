#!/usr/bin/env bash
# Installs what the build needs, builds the default build and runs the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tools/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)"
if [ ! -x build/bin/pexal ]; then
  echo "run.sh: the program is not built yet; the libraries are in build/bin."
  exit 0
fi
exec build/bin/pexal "$@"
