#!/usr/bin/env bash
# with_xvfb.sh WxHxD command...: runs the command on an Xvfb server of its own.
# The server chooses a free display itself (-displayfd), so window tests that
# start at the same moment never race for one display number, as they do
# under xvfb-run -a. -noreset keeps the server up between the tests of one
# binary: each closes its last connection, and a resetting server refuses the
# next test's connection for a moment.
set -u
screen=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$out" 2>/dev/null &
server=$!
# The server writes its display number once it accepts connections.
for _ in $(seq 600); do
  [ -s "$out" ] && break
  kill -0 "$server" 2>/dev/null || { echo "with_xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$out" ] || { echo "with_xvfb: Xvfb gave no display number" >&2; kill "$server"; exit 1; }
display=":$(head -n 1 "$out")"
DISPLAY="$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
