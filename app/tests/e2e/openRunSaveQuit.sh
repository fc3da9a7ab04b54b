#!/usr/bin/env bash
# The whole road on the real program: open the example through File > Open and the file dialog, run
# it through Run > Simulation > Current Rules, open every form of the Results menu (a screenshot of
# each), save it under a new name through File > Save As, quit through File > Exit; the saved file
# then simulates headless to the same results as the example.
#     openRunSaveQuit.sh <morvane> <same_simulation> <example.mvs>
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
example="$3"
saved="$e2e_work/saved.mvs"
e2e_start "$1"

open_file "$example"
echo "$SECONDS s: opened"
e2e_shot opened >/dev/null

# Run > (Options, Simulation >) Current Rules. The state window shows while the run lasts; at its end
# a message box titled by the program says how long it took, and once it is answered the state window
# hides and the status bar says Idle.
menu 3 Down Right Return
started="$(date +%s)"
wait_window 'Simulation|Elapsed time' >/dev/null
ended="$(wait_window '^Morvane$')"
echo "the simulation took about $(($(date +%s) - started)) s"
wait_drawn "$ended" simulation-ended
xdotool windowfocus --sync "$ended"
xdotool key Return
wait_gone 'Simulation|Elapsed time' "the state window stayed after the run's end was acknowledged"
wait_idle
e2e_shot simulated >/dev/null

# Each form of the Results menu by the title it shows, whether its Calculate is clicked before the
# screenshot (calculate or -), and the keys that reach it; its screenshot, taken once the window has
# drawn it (and the click has changed it), is checked not to be blank.
result_form() {
  local shot="$1" title="$2" press="$3" window
  shift 3
  menu 4 "$@"
  window="$(wait_window "$title")"
  echo "$SECONDS s: $shot"
  wait_drawn "$window" "$shot"
  if [ "$press" = calculate ]; then
    # The balance sheets fill on Calculate, the button at the top of their right column: 122 points
    # left of the window's right edge and 119 down, a point being the scale factor's pixels.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local scale="${QT_SCALE_FACTOR:-1}"
    click_to_change "$window" $((WIDTH - 122 * scale)) $((119 * scale)) "$shot"
    wait_drawn "$window" "$shot"
  fi
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  wait_gone "$title" "the '$title' window did not close on Escape"
}
result_form failure-probability '^Target failure probability$' - Return
result_form failure-curves '^Failure (curves|distribution for target)' - Down Return
result_form balance-reservoirs '^Balance sheets' calculate Down Down Right Return
result_form balance-nodes '^Balance sheets' calculate Down Down Right Down Return
result_form balance-conduits '^Balance sheets' calculate Down Down Right Down Down Return
result_form balance-energy '^Balance sheets' calculate Down Down Right Down Down Down Return
result_form storage-prediction '^Equal-probability curves' - Down Down Down Return
result_form energy-transformation '^Energy production' - Down Down Down Down Return

echo "$SECONDS s: results seen"
menu 0 s
answer_file_dialog "Save As" "$saved"
saved_file() { [ -s "$saved" ]; }
e2e_until saved_file || e2e_fail "nothing was saved"
wait_idle
e2e_shot saved >/dev/null

# Nothing is modified after the save: Exit ends the program without a question.
menu 0 x
program_ended() { ! kill -0 "$e2e_program_pid" 2>/dev/null; }
if ! e2e_until program_ended; then
  e2e_shot stuck >/dev/null
  e2e_fail "the program did not end on File > Exit"
fi
e2e_program_pid=""

"$2" "$example" "$saved" || e2e_fail "the saved file does not simulate as the example"
