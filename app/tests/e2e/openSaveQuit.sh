#!/usr/bin/env bash
# The whole road on the real program: open the example through File > Open and the file dialog, save it
# under a new name through File > Save As, quit through File > Exit; the saved file then simulates
# headless to the same results as the example.
#     openSaveQuit.sh <morvane> <same_simulation> <example.mvs>
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
example="$3"
saved="$e2e_work/saved.mvs"
e2e_start "$1"

# Chooses a File menu item by its accelerator key.
file_menu() {
  e2e_click 18 9
  sleep 0.5
  xdotool key "$1"
}

# Types a file name into the file dialog of that title and confirms it.
answer_file_dialog() {
  local dialog
  dialog="$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)" ||
    e2e_fail "no '$1' dialog"
  xdotool windowfocus --sync "$dialog"
  sleep 0.5
  xdotool type --delay 10 "$2"
  xdotool key Return
}

file_menu o
answer_file_dialog Open "$example"
timeout 60 xdotool search --sync --onlyvisible --name '^Morvane - benchmark$' >/dev/null ||
  e2e_fail "the example did not open: $(xdotool getwindowname "$e2e_window")"
sleep 1
e2e_shot opened >/dev/null

file_menu s
answer_file_dialog "Save As" "$saved"
for _ in $(seq 60); do [ -s "$saved" ] && break; sleep 0.5; done
[ -s "$saved" ] || e2e_fail "nothing was saved"
e2e_shot saved >/dev/null

# Nothing is modified after the save: Exit ends the program without a question.
file_menu x
for _ in $(seq 60); do kill -0 "$e2e_program_pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$e2e_program_pid" 2>/dev/null; then
  e2e_shot stuck >/dev/null
  e2e_fail "the program did not end on File > Exit"
fi
e2e_program_pid=""

"$2" "$example" "$saved" || e2e_fail "the saved file does not simulate as the example"
