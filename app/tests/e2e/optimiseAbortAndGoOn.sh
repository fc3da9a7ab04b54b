#!/usr/bin/env bash
# An optimisation on the real program: a copy of the example with a control-variable set and an
# objective is opened through File > Open; Run > Optimisation opens the start form, whose Run starts
# the optimisation with the first set and objective; its progress window shows, on the screen; a click
# on its Abort button asks "Abort the optimisation?", Yes aborts, and once the run has stopped Esc
# closes the window; the start form closes on Esc, and the main window's menus work again
# (Run > History > Optimisations). It runs at the scale factor QT_SCALE_FACTOR (1 when unset) on the
# screen e2e_screen names: at 2 on a 1280x800 screen the Abort button once lay off the screen.
#     optimiseAbortAndGoOn.sh <morvane> <optimisation_example> <example.mvs>
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
scale="${QT_SCALE_FACTOR:-1}"
screen="${e2e_screen:-1280x1024}"

# Clicks at a point of the window given in the program's own pixels.
click_scaled() {
  click_in "$1" $(($2 * scale)) $(($3 * scale))
}

# The window's frame lies on the screen.
expect_on_screen() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + WIDTH)) -gt "${screen%x*}" ] ||
    [ $((Y + HEIGHT)) -gt "${screen#*x}" ]; then
    import -window root "$e2e_work/$2-off-screen.png"
    e2e_fail "$2 is ${WIDTH}x${HEIGHT} at $X,$Y, beyond the $screen screen"
  fi
}
copy="$e2e_work/optimise.mvs"
"$2" "$3" "$copy" || e2e_fail "the example could not be made ready to optimise"
e2e_start "$1"

open_file "$copy"

# Run > (Options, Simulation,) Optimisation; the first row of each table, then Run.
menu 3 Down Down Return
start="$(wait_window '^Optimisation$')"
wait_drawn "$start" optimisation-start
expect_on_screen "$start" "the start form"
click_scaled "$start" 200 94
click_scaled "$start" 200 272
click_scaled "$start" 413 377

# The progress window shows while the candidates are simulated, on the screen; its Graph tab can be
# looked at.
progress="$(wait_window 'Elapsed time')"
wait_drawn "$progress" optimising
expect_on_screen "$progress" "the progress window"
click_to_change "$progress" $((347 * scale)) $((23 * scale)) optimising-graph

# Abort stands at the window's bottom right corner, some 80 x 25 pixels inside a margin of 11: a click
# on it brings the question, and Yes aborts.
eval "$(xdotool getwindowgeometry --shell "$progress")"
click_in "$progress" $((WIDTH - 40 * scale)) $((HEIGHT - 22 * scale))
question="$(wait_window '^Morvane$')"
wait_drawn "$question" abort-question
xdotool windowfocus --sync "$question"
xdotool key y
wait_gone --id "$question" "the question stayed after Yes"

# The run stops at its next step and says so in a message box, which is answered; while it aborts the
# window cannot be closed, and once the run has stopped (the program is idle) Esc, now Close, closes it.
# The window may cover the whole main window and its status bar (at the scale factor 2 on a small
# screen), so Esc is pressed until the window goes, and the status bar is read once it has gone.
ended="$(wait_window '^Morvane$')"
wait_drawn "$ended" aborted
xdotool windowfocus --sync "$ended"
xdotool key Return
wait_gone --id "$ended" "the message of the abort stayed after Return"
progress_closed_by_esc() {
  closed "$progress" && return 0
  xdotool windowfocus --sync "$progress" 2>/dev/null && xdotool key Escape
  return 1
}
e2e_until progress_closed_by_esc || e2e_fail "the progress window did not close after the abort"
wait_idle
echo "$SECONDS s: aborted and closed"

# Back in the start form, which closes on Esc; then the main window's menus work again.
xdotool windowfocus --sync "$start"
xdotool key Escape
wait_gone '^Optimisation$' "the start form did not close on Esc"
menu 3 Down Down Down Down Right Down Return
history="$(wait_window '^Optimisations$')"
wait_drawn "$history" optimisation-history
xdotool windowfocus --sync "$history"
xdotool key Escape
wait_gone '^Optimisations$' "the history did not close on Esc"
e2e_shot after-optimisation >/dev/null
echo "$SECONDS s: the main window works on"
