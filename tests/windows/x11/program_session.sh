# Sourced by the scripts that drive the desktop program under a real X
# server: a work folder removed at the end together with the program
# (started by the script, its process id in `pid`), and the helpers they share.

# In memory where there is a tmpfs: on a disk mounted with discard, removing
# the many files of a big run takes minutes.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
pid=
cleanup() {
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Windows form of a host path: the host's root is drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Waits until the command succeeds, for at most a minute.
await() {
  for ((try = 0; try < 600; try++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "gave up waiting for: $*" >&2
  return 1
}
