#!/usr/bin/env bash
# The program's layers, checked on the sources. Every #include "..." and
# #include <...> of every .h and .cpp is followed to the file it really
# reaches, the way the compiler looks for it: a quoted include beside the
# including file first, then from the source root; an angled one from the
# source root only (<utf8.h> in platform/ is the third-party header, not
# platform/utf8.h). An include that reaches a project file must reach a
# folder the including folder may use:
#
#   platform <- store <- search <- reader <- res <- controls <- panel <- app
#
# A folder may include its own layer and any lower one. tools/ (and its
# subfolders) may include platform, store, search and tools, never the
# reader or the GUI. tests/, bench/ and fuzz/ may include anything.
#
# An include that reaches no project file (<vector>, <wx/panel.h>, <utf8.h>)
# is not judged by layer, but platform, store, search and reader include no
# wx header at all. Outside tests/, bench/ and fuzz/ a project include is
# written from the source root ("search/index.h", never "index.h" or
# "../search/index.h").
#
#   tests/layers/check_includes.sh [SOURCE_ROOT]
#
# Prints each wrong include as file:line with the reason and exits 1 when
# there is one.
set -euo pipefail
set -f  # paths are split on "/" below; nothing is globbed
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

layers=(platform store search reader res controls panel app)
# The folders each includer folder may include from; "*" is anything.
declare -A allowed=([tools]="platform store search tools" [tests]="*" [bench]="*" [fuzz]="*")
below=""
for layer in "${layers[@]}"; do
  below+="${below:+ }$layer"
  allowed[$layer]=$below
done
# Folders below the GUI: no wx header there.
no_wx=" platform store search reader "

# Sets `normal` to `path` with "." and ".." parts worked out and no empty
# parts; a path that climbs above its start keeps its leading "..".
normalize() {
  local IFS=/ part
  local -a parts=()
  for part in $1; do
    case $part in
      '' | .) ;;
      ..)
        if ((${#parts[@]})) && [[ ${parts[-1]} != .. ]]; then
          unset 'parts[-1]'
        else
          parts+=(..)
        fi
        ;;
      *) parts+=("$part") ;;
    esac
  done
  normal="${parts[*]}"
}

# Sets `reached` to the project file that `file` reaches by including
# `path` between `quote` and its pair, named from the source root, or to ""
# when it reaches none.
resolve() {
  local file=$1 quote=$2 path=$3 candidate
  local -a candidates=("$path")
  [[ $quote == '"' ]] && candidates=("${file%/*}/$path" "$path")
  reached=""
  for candidate in "${candidates[@]}"; do
    normalize "$candidate"
    [[ $normal == .. || $normal == ../* ]] && continue
    if [[ -f $normal ]]; then
      reached=$normal
      return
    fi
  done
}

includers=()
for folder in "${layers[@]}" tools tests bench fuzz; do
  [[ -d $folder ]] && includers+=("$folder")
done

status=0
while IFS=: read -r file line text; do
  # The path between the quotes or angle brackets.
  [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\">]*) ]] || continue
  quote=${BASH_REMATCH[1]}
  path=${BASH_REMATCH[2]}
  if [[ $quote == '"' ]]; then shown="\"$path\""; else shown="<$path>"; fi
  from=${file%%/*}
  may=${allowed[$from]}
  [[ $may == "*" ]] && continue

  if [[ $no_wx == *" $from "* && $path == wx/* ]]; then
    echo "$file:$line: $shown — $from/ is below the GUI and includes no wx header"
    status=1
    continue
  fi

  resolve "$file" "$quote" "$path"
  if [[ -z $reached ]]; then
    if [[ $quote == '"' && $path != */* ]]; then
      echo "$file:$line: $shown — write project includes from the source root (folder/file.h)"
      status=1
    fi
    continue  # a system or third-party header
  fi

  to=${reached%%/*}
  [[ $reached == */* ]] || to="the source root"
  wrong=()
  if [[ " $may " != *" $to "* ]]; then
    wrong+=("reaches $reached: $from/ may include only ${may// /, }")
  fi
  if [[ $path != "$reached" ]]; then
    wrong+=("write project includes from the source root: \"$reached\"")
  fi
  if ((${#wrong[@]})); then
    reason=${wrong[0]}
    ((${#wrong[@]} == 1)) || reason+="; ${wrong[1]}"
    echo "$file:$line: $shown — $reason"
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' --include='*.h' --include='*.cpp' \
  "${includers[@]}" || true)

if [[ $status -eq 0 ]]; then
  printf -v chain '%s <- ' "${layers[@]}"
  echo "layers: ${chain% <- }, tools over the engine: no include against the direction"
fi
exit $status
