#!/usr/bin/env bash
# A simulation started from the modal "Operating rules" window on the real program: the example is
# opened through File > Open; Tools > Make rules makes a set of the current parameters (its form is
# confirmed); Run > Simulation > Select Rules lists it, and Simulate runs it. While the list stays open,
# the small Simulation window takes clicks: GoHold holds the run (its progress stands still), Abort ends
# it ("Simulation terminated" is answered); the list closes on Esc, and the main window's menus work
# again (Run > History > Simulations).
#     selectRulesHoldAbort.sh <morvane> <example.mvs>
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
e2e_start "$1"

open_file "$2"

# Tools > Make rules: a set of the current parameters, kept when its form is confirmed.
menu 5 m
set_form="$(wait_window '^RulesForm$')"
xdotool windowfocus --sync "$set_form"
xdotool key Return
wait_gone '^RulesForm$' "the rules form did not close on Return"

# Run > (Options,) Simulation > (Current Rules,) Select Rules; the set's row, then Simulate.
menu 3 Down Right Down Return
rules="$(wait_window '^Operating rules$')"
wait_drawn "$rules" rules
click_in "$rules" 150 38

# The example's run lasts about half a second: the program is stopped while GoHold is clicked, so the
# click waits in its queue and the run takes it at its next look at its events, whatever the machine.
# A held run's window grows to show its step buttons. On a busy machine the run can still end before
# its window is even seen; then its end is answered and the run started again.
held_or_ended() {
  shown '^Morvane$' && return 0
  eval "$(xdotool getwindowgeometry --shell "$state")"
  [ "$HEIGHT" -gt "$running" ]
}
hold_a_run() {
  click_in "$rules" 428 21
  state="$(wait_window 'Simulation|Elapsed time')"
  kill -STOP "$e2e_program_pid"
  eval "$(xdotool getwindowgeometry --shell "$state")"
  running="$HEIGHT"
  click_in "$state" 36 42
  kill -CONT "$e2e_program_pid"
  e2e_until held_or_ended || e2e_fail "the run did not hold"
  shown '^Morvane$' || return 0
  local ended
  ended="$(wait_window '^Morvane$')"
  xdotool windowfocus --sync "$ended"
  xdotool key Return
  wait_gone 'Simulation|Elapsed time' "the simulation window is still there after its run ended"
  return 1
}
hold_a_run || hold_a_run || hold_a_run || e2e_fail "the run ended before it was held, three times"
# Once the held window has drawn itself at its new size, nothing in it moves for some seconds. The form
# shows the run's position at its timer's ticks, a second apart: two shots within one tick could show a
# position from before the hold, which the next tick corrects, so the shots stand two ticks apart.
steady() {
  cp "$e2e_work/held.png" "$e2e_work/held-before.png"
  sleep 2
  ! window_changed "$state" held
}
import -window "$state" "$e2e_work/held.png"
e2e_until steady || e2e_fail "the held window kept changing"
sleep 3
import -window "$state" "$e2e_work/still-held.png"
shown 'Simulation|Elapsed time' || e2e_fail "the run did not hold"
shown '^Morvane$' && e2e_fail "the run ended before it was held"
cmp -s "$e2e_work/held.png" "$e2e_work/still-held.png" || e2e_fail "the run went on while held"

# Abort ends the held run, which says so in a message box; once that is answered the window goes.
click_in "$state" 145 42
ended="$(wait_window '^Morvane$')"
wait_drawn "$ended" aborted
xdotool windowfocus --sync "$ended"
xdotool key Return
wait_gone 'Simulation|Elapsed time' "the simulation window is still there after Abort"

xdotool windowfocus --sync "$rules"
xdotool key Escape
wait_gone '^Operating rules$' "the rules list did not close on Esc"

# Run > (Options, Simulation, Optimisation, Animation,) History > Simulations.
wait_idle
menu 3 Down Down Down Down Right Return
history="$(wait_window '^Simulations$')"
wait_drawn "$history" history
xdotool windowfocus --sync "$history"
xdotool key Escape
wait_gone '^Simulations$' "the history did not close on Esc"
e2e_shot after-rules-run >/dev/null
