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

menu 0 o
answer_file_dialog Open "$2"
timeout 60 xdotool search --sync --onlyvisible --name '^Morvane - benchmark$' >/dev/null ||
  e2e_fail "the example did not open: $(xdotool getwindowname "$e2e_window")"
sleep 1

# Tools > Make rules: a set of the current parameters, kept when its form is confirmed.
menu 5 m
set_form="$(wait_window '^RulesForm$')"
sleep 0.5
xdotool windowfocus --sync "$set_form"
xdotool key Return
for _ in $(seq 20); do xdotool search --onlyvisible --name '^RulesForm$' >/dev/null || break; sleep 0.25; done

# Run > (Options,) Simulation > (Current Rules,) Select Rules; the set's row, then Simulate.
menu 3 Down Right Down Return
rules="$(wait_window '^Operating rules$')"
sleep 1
import -window "$rules" "$e2e_work/rules.png"
click_in "$rules" 150 38
click_in "$rules" 428 21

# The example's run lasts about half a second: the program is stopped while GoHold is clicked, so the
# click waits in its queue and the run takes it at its next look at its events, whatever the machine.
state="$(wait_window 'Simulation|Elapsed time')"
kill -STOP "$e2e_program_pid"
click_in "$state" 36 42
kill -CONT "$e2e_program_pid"
sleep 1
import -window "$state" "$e2e_work/held.png"
sleep 3
import -window "$state" "$e2e_work/still-held.png"
xdotool search --onlyvisible --name 'Simulation|Elapsed time' >/dev/null || e2e_fail "the run did not hold"
xdotool search --onlyvisible --name '^Morvane$' >/dev/null && e2e_fail "the run ended before it was held"
cmp -s "$e2e_work/held.png" "$e2e_work/still-held.png" || e2e_fail "the run went on while held"

# Abort ends the held run, which says so in a message box; once that is answered the window goes.
click_in "$state" 145 42
ended="$(wait_window '^Morvane$')"
sleep 0.5
import -window root "$e2e_work/aborted.png"
xdotool windowfocus --sync "$ended"
xdotool key Return
gone=""
for _ in $(seq 60); do
  xdotool search --onlyvisible --name 'Simulation|Elapsed time' >/dev/null || { gone=yes; break; }
  sleep 0.5
done
[ -n "$gone" ] || { import -window root "$e2e_work/missing.png"; e2e_fail "the simulation window is still there after Abort (the screen is in missing.png)"; }

xdotool windowfocus --sync "$rules"
xdotool key Escape
for _ in $(seq 20); do xdotool search --onlyvisible --name '^Operating rules$' >/dev/null || break; sleep 0.25; done
xdotool search --onlyvisible --name '^Operating rules$' >/dev/null && e2e_fail "the rules list did not close on Esc"

# Run > (Options, Simulation, Optimisation, Animation,) History > Simulations.
menu 3 Down Down Down Down Right Return
history="$(wait_window '^Simulations$')"
sleep 0.5
import -window "$history" "$e2e_work/history.png"
xdotool windowfocus --sync "$history"
xdotool key Escape
e2e_shot after-rules-run >/dev/null
