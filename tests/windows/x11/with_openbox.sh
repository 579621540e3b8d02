#!/usr/bin/env bash
# Runs a command on the X display the caller gives (xvfb-run), with openbox
# as the window manager, which is ready before the command starts. The
# command's exit code is the verdict.
# Usage: with_openbox.sh COMMAND [ARGUMENT...]
set -euo pipefail
ready=$(mktemp -d)
openbox --sm-disable --startup "touch $ready/started" &
manager=$!
trap 'kill "$manager" 2>/dev/null || true; rm -rf "$ready"' EXIT
for ((try = 0; try < 600; try++)); do
  [[ -e $ready/started ]] && break
  sleep 0.1
done
if [[ ! -e $ready/started ]]; then
  echo "openbox did not start" >&2
  exit 1
fi
"$@"
