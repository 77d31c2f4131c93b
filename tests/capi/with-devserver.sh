#!/usr/bin/env bash
# Runs a program against a keltar-devserver of its own, with the demo data, on a free port:
#   with-devserver.sh DEVSERVER PROGRAM [ARGS...]
# In ARGS, @SERVER@ becomes the server's root URL and @DATA@ a fresh data folder.
set -euo pipefail
devserver=$1
shift
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
"$devserver" --port 0 --seed --db "$work/devserver.db" >"$work/server.out" 2>"$work/server.err" &
pid=$!
for _ in $(seq 200); do
  [ -s "$work/server.out" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/server.err" >&2; exit 1; }
  sleep 0.05
done
url=$(head -n 1 "$work/server.out")
args=()
for arg in "$@"; do
  arg=${arg//@SERVER@/$url}
  args+=("${arg//@DATA@/$work/data}")
done
"${args[@]}"
