#!/usr/bin/env bash
# The engine's layers, checked on the sources: every include of a project
# header in platform/, store/ and search/ must name a layer the including
# folder may use. Layers: platform <- store <- search; the engine never
# includes the programs (tools/) or the GUI (panel/, app/, controls/, res/).
#
#   tests/layers/check_includes.sh [SOURCE_ROOT]
#
# Prints each wrong include as file:line and exits 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

# The folders each engine folder may include from.
declare -A allowed=(
  [platform]="platform"
  [store]="platform store"
  [search]="platform store search"
)
# Top folders that hold project headers; an include naming anything else
# (a system or third-party header) is not the check's business.
project="platform store search tools panel app controls res"

status=0
for layer in platform store search; do
  [[ -d $layer ]] || continue
  while IFS=: read -r file line text; do
    # The path between the quotes or angle brackets.
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\">]*) ]] || continue
    path=${BASH_REMATCH[1]}
    top=${path%%/*}
    if [[ $path != */* ]]; then
      [[ $text == *'"'* ]] || continue  # <vector> and the like
      echo "$file:$line: #include \"$path\" — write project includes from the source root (layer/file.h)"
      status=1
      continue
    fi
    [[ " $project " == *" $top "* ]] || continue
    if [[ " ${allowed[$layer]} " != *" $top "* ]]; then
      echo "$file:$line: $layer/ includes $path — $layer may include only: ${allowed[$layer]}"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' --include='*.h' --include='*.cpp' "$layer" || true)
done
if [[ $status -eq 0 ]]; then
  echo "layers: platform <- store <- search, no include against the direction"
fi
exit $status
