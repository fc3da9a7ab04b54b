#!/usr/bin/env bash
# The program takes no command-line arguments: a file named there is reported once on standard error
# as not supported, and the program starts as usual (its main window shows and stays).
#     commandLine.sh <morvane>
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
e2e_start "$1" "$e2e_work/network.mvs"
kill -0 "$e2e_program_pid" 2>/dev/null || e2e_fail "the program ended: $(cat "$e2e_work/program.log")"
reports="$(grep -c "not supported.*network.mvs" "$e2e_work/program.log" || true)"
[ "$reports" -eq 1 ] || e2e_fail "reported $reports times: $(cat "$e2e_work/program.log")"
echo "reported once: $(grep "not supported" "$e2e_work/program.log")"
