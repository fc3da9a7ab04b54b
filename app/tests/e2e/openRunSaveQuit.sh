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

menu 0 o
answer_file_dialog Open "$example"
timeout 60 xdotool search --sync --onlyvisible --name '^Morvane - benchmark$' >/dev/null ||
  e2e_fail "the example did not open: $(xdotool getwindowname "$e2e_window")"
sleep 1
echo "$SECONDS s: opened"
e2e_shot opened >/dev/null

# Run > (Options, Simulation >) Current Rules. The state window shows while the run lasts; at its end
# a message box titled by the program says how long it took, and once it is answered the state window
# hides and the status bar says Idle.
menu 3 Down Right Return
started="$(date +%s)"
timeout 20 xdotool search --sync --onlyvisible --name 'Simulation|Elapsed time' >/dev/null ||
  e2e_fail "the simulation's state window did not show"
ended="$(timeout 120 xdotool search --sync --onlyvisible --name '^Morvane$' | head -n 1)" || {
  import -window root "$e2e_work/endless.png"
  e2e_fail "the simulation did not end within two minutes (the screen is in endless.png)"
}
echo "the simulation took about $(($(date +%s) - started)) s"
sleep 0.5
import -window root "$e2e_work/simulation-ended.png"
xdotool windowfocus --sync "$ended"
xdotool key Return
for _ in $(seq 20); do
  xdotool search --onlyvisible --name 'Simulation|Elapsed time' >/dev/null || break
  sleep 0.25
done
xdotool search --onlyvisible --name 'Simulation|Elapsed time' >/dev/null &&
  e2e_fail "the state window stayed after the run's end was acknowledged"
sleep 0.5
e2e_shot simulated >/dev/null

# Each form of the Results menu by the title it shows, a point of it to click before the screenshot
# ("x y" or -), and the keys that reach it; its screenshot is checked not to be blank.
result_form() {
  local shot="$1" title="$2" press="$3" window
  shift 3
  menu 4 "$@"
  window="$(wait_window "$title")"
  echo "$SECONDS s: $shot"
  sleep 1
  if [ "$press" != - ]; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + ${press% *})) $((Y + ${press#* })) click 1
    sleep 2
  fi
  import -window "$window" "$e2e_work/$shot.png"
  local drawn
  drawn="$(e2e_pixels drawn "$e2e_work/$shot.png")"
  [ "$drawn" -ge 2 ] || e2e_fail "$shot.png is blank: $drawn % of it differs from its background"
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  for _ in $(seq 20); do xdotool search --onlyvisible --name "$title" >/dev/null || return 0; sleep 0.25; done
  e2e_fail "the '$title' window did not close on Escape"
}
# The balance sheets fill on Calculate, the button at the top of their right column.
calculate="878 119"
result_form failure-probability '^Target failure probability$' - Return
result_form failure-curves '^Failure (curves|distribution for target)' - Down Return
result_form balance-reservoirs '^Balance sheets' "$calculate" Down Down Right Return
result_form balance-nodes '^Balance sheets' "$calculate" Down Down Right Down Return
result_form balance-conduits '^Balance sheets' "$calculate" Down Down Right Down Down Return
result_form balance-energy '^Balance sheets' "$calculate" Down Down Right Down Down Down Return
result_form storage-prediction '^Equal-probability curves' - Down Down Down Return
result_form energy-transformation '^Energy production' - Down Down Down Down Return

echo "$SECONDS s: results seen"
menu 0 s
answer_file_dialog "Save As" "$saved"
for _ in $(seq 60); do [ -s "$saved" ] && break; sleep 0.5; done
[ -s "$saved" ] || e2e_fail "nothing was saved"
e2e_shot saved >/dev/null

# Nothing is modified after the save: Exit ends the program without a question.
menu 0 x
for _ in $(seq 60); do kill -0 "$e2e_program_pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$e2e_program_pid" 2>/dev/null; then
  e2e_shot stuck >/dev/null
  e2e_fail "the program did not end on File > Exit"
fi
e2e_program_pid=""

"$2" "$example" "$saved" || e2e_fail "the saved file does not simulate as the example"
