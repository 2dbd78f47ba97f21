#!/usr/bin/env bash
# Sets up, builds and runs Vellumine on the sample collection built beside
# the executables. Arguments are passed to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -x build/bin/vellumine ]; then
  exec build/bin/vellumine "$@"
fi
# Until the desktop program is built, the terminal search runs instead.
if [ "$#" -eq 0 ]; then set -- 明月; fi
exec build/bin/vellumine-search "$@"
