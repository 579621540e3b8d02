#!/usr/bin/env bash
# Under a real X server with a window manager (run it inside xvfb-run and
# with_openbox.sh): starts the desktop program once and sorts the same report
# RUNS times, each time into a new destination, as a person would with the
# mouse and keyboard. Prints the program's resident memory after each run
# (when the protocol window shows). With MAX_GROWTH_KIB, fails when the last
# run ends with more than that above the second (the first run fills the
# program's lasting structures; later runs must give back what they took).
# The samples lie in many folders, named in another letter case than the
# report writes them, under as many virus names, so that a run looks into
# many directories.
# Usage: memory_over_runs.sh PATH/TO/sortilex SAMPLES RUNS [MAX_GROWTH_KIB]
set -euo pipefail
program=$(realpath "$1")
# shellcheck source=tests/windows/x11/program_session.sh
source "$(dirname "$0")/program_session.sh"
samples=$2
runs=$3
max_growth=${4:-}
per_folder=10

protocol_hidden() { ! xdotool search --onlyvisible --name '^Sortilex protocol$'; }
resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

collection=$(windows_path "$work/coll")
{
  printf '   AVP32 Scan\r\n'
  for ((i = 0; i < samples; i++)); do
    folder=$work/coll/batch$((i / per_folder))
    ((i % per_folder)) || mkdir -p "$folder"
    printf 'sample %d\n' "$i" >"$folder/sample$i.com"
    printf '%s\\BATCH%d\\SAMPLE%d.COM\tinfected: Family%d\r\n' \
      "$collection" $((i / per_folder)) "$i" "$i"
  done
} >"$work/r.rep"

(cd "$work" && exec "$program") &
pid=$!
main=$(timeout 60 xdotool search --sync --onlyvisible --name '^Sortilex 0.70 Lite$' | head -n 1)
xdotool mousemove --window "$main" 100 42 click 1
xdotool type --delay 0 "$(windows_path "$work/r.rep")"

resident=()
for ((run = 1; run <= runs; run++)); do
  # The destination field: emptied, then the new folder typed in; START.
  xdotool mousemove --window "$main" 100 82 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 0 "$(windows_path "$work/dest$run")"
  xdotool mousemove --window "$main" 320 28 click 1
  # The protocol window shows when the run is over.
  protocol=$(timeout 300 xdotool search --sync --onlyvisible --name '^Sortilex protocol$' |
    head -n 1)
  resident+=("$(resident_kib)")
  echo "after run $run: ${resident[-1]} KiB resident"
  placed=$(find "$work/dest$run" -mindepth 2 -type f | wc -l)
  if ((placed != samples)); then
    echo "run $run placed $placed files, expected $samples" >&2
    exit 1
  fi
  # Closed as a person closes it, so that the next run shows it again.
  xdotool windowactivate --sync "$protocol" key alt+F4
  await protocol_hidden
done

if [[ -n $max_growth ]] && ((runs >= 2)); then
  growth=$((resident[-1] - resident[1]))
  if ((growth > max_growth)); then
    echo "resident memory grew by $growth KiB from run 2 to run $runs (at most $max_growth)" >&2
    exit 1
  fi
fi
