#!/usr/bin/env bash
# The system's code reaches files, processes and modules only through the
# platform. Fails when a host file, process or dlopen call appears outside
# platform/ (tests, test-support libraries, benchmarks and fuzz drivers may
# use them).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
pattern='(^|[^.>:_A-Za-z0-9])(fopen|freopen|fdopen|open|openat|creat|opendir|unlink|remove|rename|mkdir|rmdir|chdir|getcwd|stat|lstat|fork|vfork|execl|execlp|execle|execv|execvp|execve|popen|system|dlopen|dlsym|dlclose)[[:space:]]*\(|std::(i|o)?fstream|std::filesystem'
found=0
while IFS= read -r -d '' f; do
  case "$f" in
    ./platform/*|./bench/*|*/tests/*|*/testing/*|*/fuzz/*|./build*|./.git/*) continue ;;
  esac
  if grep -nE "$pattern" "$f" | grep -vE '^[0-9]+:[[:space:]]*//' ; then
    echo "check-host-calls: $f calls the host directly" >&2
    found=1
  fi
done < <(find . \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0)
exit $found
