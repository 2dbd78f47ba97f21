#!/usr/bin/env bash
# Installs the build into a fresh prefix for the other install tests, as
# `cmake --install` does for a user.
#
#   install_tree.sh CMAKE BUILD_DIR PREFIX
set -euo pipefail
cmake=$1
build=$2
prefix=$3
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
