#!/usr/bin/env bash
# Runs a command on a private Xvfb server of its own (1920 x 1080), so GUI
# tests neither need nor disturb a desktop, and parallel runs never share a
# display.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 30 display <"$fifo"
rm -f "$fifo"
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
DISPLAY=":$display" "$@"
