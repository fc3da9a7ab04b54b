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

menu 0 o
answer_file_dialog Open "$copy"
timeout 60 xdotool search --sync --onlyvisible --name '^Morvane - optimise$' >/dev/null ||
  e2e_fail "the copy did not open: $(xdotool getwindowname "$e2e_window")"
sleep 1

# Run > (Options, Simulation,) Optimisation; the first row of each table, then Run.
menu 3 Down Down Return
start="$(wait_window '^Optimisation$')"
sleep 1
click_in "$start" 200 94
click_in "$start" 200 272
import -window "$start" "$e2e_work/optimisation-start.png"
click_in "$start" 413 377

# The progress window shows while the candidates are simulated; its Graph tab can be looked at.
progress="$(wait_window 'Elapsed time')"
sleep 2
import -window "$progress" "$e2e_work/optimising.png"
[ "$(e2e_pixels drawn "$e2e_work/optimising.png")" -ge 2 ] || e2e_fail "the progress window is blank"
click_in "$progress" 347 23
sleep 2
import -window "$progress" "$e2e_work/optimising-graph.png"

# Esc is its Abort button's key: the question comes, and Yes aborts.
xdotool windowfocus --sync "$progress"
xdotool key Escape
question="$(wait_window '^Morvane$')"
sleep 0.5
import -window root "$e2e_work/abort-question.png"
xdotool windowfocus --sync "$question"
xdotool key y

# The run stops at its next step and says so in a message box, which is answered; while it aborts the
# window cannot be closed, and once the run has stopped Esc (now Close) closes it.
closed=""
for _ in $(seq 120); do
  sleep 0.5
  xdotool search --onlyvisible --name 'Elapsed time' >/dev/null || { closed=yes; break; }
  ended="$(xdotool search --onlyvisible --name '^Morvane$' | head -n 1 || true)"
  if [ -n "$ended" ]; then
    import -window root "$e2e_work/aborted.png"
    xdotool windowfocus --sync "$ended" 2>/dev/null || true
    xdotool key Return
    continue
  fi
  xdotool windowfocus --sync "$progress" 2>/dev/null || true
  xdotool key Escape
done
[ -n "$closed" ] || {
  import -window root "$e2e_work/endless.png"
  e2e_fail "the progress window did not close after the abort (the screen is in endless.png)"
}
echo "$SECONDS s: aborted and closed"

# Back in the start form, which closes on Esc; then the main window's menus work again.
xdotool windowfocus --sync "$start"
xdotool key Escape
for _ in $(seq 20); do xdotool search --onlyvisible --name '^Optimisation$' >/dev/null || break; sleep 0.25; done
xdotool search --onlyvisible --name '^Optimisation$' >/dev/null && e2e_fail "the start form did not close on Esc"
menu 3 Down Down Down Down Right Down Return
history="$(wait_window '^Optimisations$')"
sleep 1
import -window "$history" "$e2e_work/optimisation-history.png"
xdotool windowfocus --sync "$history"
xdotool key Escape
for _ in $(seq 20); do xdotool search --onlyvisible --name '^Optimisations$' >/dev/null || break; sleep 0.25; done
xdotool search --onlyvisible --name '^Optimisations$' >/dev/null && e2e_fail "the history did not close on Esc"
e2e_shot after-optimisation >/dev/null
echo "$SECONDS s: the main window works on"
