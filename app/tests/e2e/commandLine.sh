#!/usr/bin/env bash
# The program takes no command-line arguments: a file named there is reported once on standard error
# as not supported, and the program starts as usual.
#     commandLine.sh <morvane>
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen \
  timeout 5 "$1" "$work/network.mvs" 2>"$work/stderr" >/dev/null || status=$?
# The program was still running when the time was up: it did not stop at the argument.
[ "$status" -eq 124 ] || { echo "the program ended with $status" >&2; cat "$work/stderr" >&2; exit 1; }
reports="$(grep -c "not supported.*network.mvs" "$work/stderr" || true)"
[ "$reports" -eq 1 ] || { echo "reported $reports times:" >&2; cat "$work/stderr" >&2; exit 1; }
echo "reported once: $(grep "not supported" "$work/stderr")"
