#!/usr/bin/env bash
# Under a real X server (run it inside xvfb-run): starts the desktop program
# on a report of many small samples, clicks START, then clicks START again
# and types into "Path to log file:" while the run lasts. The window system
# queues that input; it must be dropped, so exactly one run happens.
# Usage: clicks_during_a_run.sh PATH/TO/Sortilex
set -euo pipefail
program=$(realpath "$1")
# shellcheck source=tests/windows/x11/program_session.sh
source "$(dirname "$0")/program_session.sh"
samples=40000

mkdir -p "$work/coll"
collection=$(windows_path "$work/coll")
# The samples s00000.com ... by one split, each holding its own line, and the
# report naming them by one awk: a loop of the shell would take minutes on a
# loaded machine.
seq -f 'sample %05.0f' 0 $((samples - 1)) |
  (cd "$work/coll" && split --lines=1 --numeric-suffixes --suffix-length=5 --additional-suffix=.com - s)
{
  printf '   AVP32 Scan\r\n'
  seq 0 $((samples - 1)) |
    collection=$collection awk '{ printf "%s\\s%05d.com\tinfected: Foo\r\n", ENVIRON["collection"], $1 }'
} >"$work/r.rep"

(cd "$work" && exec "$program") &
pid=$!
main=$(timeout 120 xdotool search --sync --onlyvisible --name '^Sortilex 0.70 Lite$' | head -n 1)

# Places within the main window: the two fields and START.
xdotool mousemove --window "$main" 100 42 click 1
xdotool type --delay 0 "$(windows_path "$work/r.rep")"
xdotool mousemove --window "$main" 100 82 click 1
xdotool type --delay 0 "$(windows_path "$work/dest")"
xdotool mousemove --window "$main" 320 28 click 1

# During the run: START twice more, then text into the report field.
xdotool click 1 click 1
xdotool mousemove --window "$main" 100 42 click 1
xdotool type --delay 0 "typed during the run"
if xdotool search --onlyvisible --name '^Sortilex protocol$' >/dev/null; then
  echo "the run was over before the input was made; make it longer" >&2
  exit 1
fi

# The protocol window shows when the run ends. "Write to file" from its
# context menu then saves SORTLX.LOG into the destination; it is input too,
# so when it arrives every earlier input has been dealt with.
protocol=$(timeout 600 xdotool search --sync --onlyvisible --name '^Sortilex protocol$' | head -n 1)
xdotool mousemove --window "$protocol" 100 60 click 3
xdotool key Down Return
await test -s "$work/dest/SORTLX.LOG"

placed=$(find "$work/dest" -mindepth 2 -type f | wc -l)
if ((placed != samples)); then
  echo "expected one run placing $samples files, found $placed files" >&2
  exit 1
fi
echo "one run, $placed files"
