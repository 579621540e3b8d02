#!/usr/bin/env bash
# Started where there is no display at all, the desktop program says so in
# one line that names sortlx, and ends with exit code 1 (no abort, no core).
# Usage: no_display_test.sh PATH/TO/sortilex
set -uo pipefail
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$1" 2>&1 </dev/null)
code=$?
expected="sortilex: no graphical display could be opened; this program needs one, and sortlx does the same work in a shell."
if ((code != 1)); then
  echo "exit code $code, expected 1; it printed:" >&2
  printf '%s\n' "$output" >&2
  exit 1
fi
if [[ $output != "$expected" ]]; then
  echo "expected the one line: $expected" >&2
  echo "it printed:" >&2
  printf '%s\n' "$output" >&2
  exit 1
fi
