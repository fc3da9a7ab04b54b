#!/usr/bin/env bash
# The whole road on the real program: open the example through File > Open and the file dialog, run
# it through Run > Simulation > Current Rules, open every form of the Results menu (a screenshot of
# each), change the storage curves, run again and see them drawn as at first, save it under a new name
# through File > Save As, quit through File > Exit; the saved file then simulates headless to the same
# results as the example.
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
simulate() {
  menu 3 Down Right Return
  local started ended
  started="$(date +%s)"
  wait_window 'Simulation|Elapsed time' >/dev/null
  ended="$(wait_window '^Morvane$')"
  echo "the simulation took about $(($(date +%s) - started)) s"
  wait_drawn "$ended" simulation-ended
  xdotool windowfocus --sync "$ended"
  xdotool key Return
  wait_gone 'Simulation|Elapsed time' "the state window stayed after the run's end was acknowledged"
  wait_idle
}
simulate
e2e_shot simulated >/dev/null

# Each form of the Results menu by the title it shows, whether its Calculate is clicked before the
# screenshot (calculate or -), and the keys that reach it; its screenshot, taken once the window has
# drawn it (and the click has changed it), is checked not to be blank.
# A window is still once two screenshots in a row are the same: it has finished laying itself out.
window_still() {
  import -window "$1" "$e2e_work/$2-next.png"
  cmp -s "$e2e_work/$2.png" "$e2e_work/$2-next.png" && rm "$e2e_work/$2-next.png" && return 0
  mv "$e2e_work/$2-next.png" "$e2e_work/$2.png"
  return 1
}
result_form() {
  local shot="$1" title="$2" press="$3" window
  shift 3
  menu 4 "$@"
  window="$(wait_window "$title")"
  echo "$SECONDS s: $shot"
  wait_drawn "$window" "$shot"
  e2e_until window_still "$window" "$shot" || e2e_fail "$shot.png kept changing"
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

# The storage curves once more: their mode and period changed in the window, which then closes, and
# the example runs again. Reopened on the same results they look as they did the first time, with no
# axis, title or date of an earlier drawing left among the new ones.
menu 4 Down Down Down Return
storage="$(wait_window '^Equal-probability curves')"
wait_drawn "$storage" storage-opened-again
eval "$(xdotool getwindowgeometry --shell "$storage")"
scale="${QT_SCALE_FACTOR:-1}"
# Volume, the second button of the bottom row; then the scroll bar's track, left of its handle.
click_to_change "$storage" $((137 * scale)) $((HEIGHT - 23 * scale)) storage-volume
click_to_change "$storage" $((WIDTH / 2)) $((HEIGHT - 50 * scale)) storage-period
xdotool windowfocus --sync "$storage"
xdotool key Escape
wait_gone '^Equal-probability curves' "the storage curves did not close on Escape"
simulate
result_form storage-prediction-rerun '^Equal-probability curves' - Down Down Down Return
differing="$(e2e_pixels differ "$e2e_work/storage-prediction.png" "$e2e_work/storage-prediction-rerun.png")"
[ "$differing" -eq 0 ] ||
  e2e_fail "the storage curves of the same results differ after a rerun in $differing pixels of 1000"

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
