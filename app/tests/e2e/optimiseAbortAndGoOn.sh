#!/usr/bin/env bash
# An optimisation on the real program: a copy of the example with a control-variable set and an
# objective is opened through File > Open; Run > Optimisation opens the start form, whose Run starts
# the optimisation with the first set and objective; its progress window shows; Esc there asks
# "Abort the optimisation?", Yes aborts, and once the run has stopped the window closes; the start form
# closes on Esc, and the main window's menus work again (Run > History > Optimisations).
#     optimiseAbortAndGoOn.sh <morvane> <optimisation_example> <example.mvs>
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
copy="$e2e_work/optimise.mvs"
"$2" "$3" "$copy" || e2e_fail "the example could not be made ready to optimise"
e2e_start "$1"

open_file "$copy"

# Run > (Options, Simulation,) Optimisation; the first row of each table, then Run.
menu 3 Down Down Return
start="$(wait_window '^Optimisation$')"
wait_drawn "$start" optimisation-start
click_in "$start" 200 94
click_in "$start" 200 272
click_in "$start" 413 377

# The progress window shows while the candidates are simulated; its Graph tab can be looked at.
progress="$(wait_window 'Elapsed time')"
wait_drawn "$progress" optimising
click_to_change "$progress" 347 23 optimising-graph

# Esc is its Abort button's key: the question comes, and Yes aborts.
xdotool windowfocus --sync "$progress"
xdotool key Escape
question="$(wait_window '^Morvane$')"
wait_drawn "$question" abort-question
xdotool windowfocus --sync "$question"
xdotool key y
wait_gone --id "$question" "the question stayed after Yes"

# The run stops at its next step and says so in a message box, which is answered; while it aborts the
# window cannot be closed, and once the run has stopped (the program is idle) Esc, now Close, closes it.
ended="$(wait_window '^Morvane$')"
wait_drawn "$ended" aborted
xdotool windowfocus --sync "$ended"
xdotool key Return
wait_gone --id "$ended" "the message of the abort stayed after Return"
wait_idle
xdotool windowfocus --sync "$progress"
xdotool key Escape
wait_gone 'Elapsed time' "the progress window did not close after the abort"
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
