#!/usr/bin/env bash
# The real program at the scale factor 2 on a 1600x1000 screen, which is 800x500 to the program: the
# main window, Run > Options and Properties' first table open inside the screen, and Options still
# closes on OK (Return) and the table on Esc.
#     screenAtScaleTwo.sh <morvane>
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
e2e_screen=1600x1000
export QT_SCALE_FACTOR=2
e2e_start "$1"

# The window's frame lies on the 1600x1000 screen.
expect_on_screen() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + WIDTH)) -gt 1600 ] || [ $((Y + HEIGHT)) -gt 1000 ]; then
    import -window root "$e2e_work/$2-off-screen.png"
    e2e_fail "$2 is ${WIDTH}x${HEIGHT} at $X,$Y, beyond the 1600x1000 screen"
  fi
  echo "$2: ${WIDTH}x${HEIGHT} at $X,$Y"
}

expect_on_screen "$e2e_window" "the main window"
e2e_shot main-window >/dev/null

menu 3 Return
options="$(wait_window '^Scenario Options$')"
wait_drawn "$options" options-window
import -window root "$e2e_work/options.png"
expect_on_screen "$options" "Options"
xdotool windowfocus --sync "$options"
xdotool key Return
wait_gone '^Scenario Options$' "Options did not close on OK"

# The table is the one titled window besides the main window.
table=""
table_shown() {
  local candidate
  for candidate in $(xdotool search --onlyvisible --name '.'); do
    [ "$candidate" != "$e2e_window" ] && table="$candidate" && return 0
  done
  return 1
}
menu 2 Return
e2e_until table_shown || e2e_fail "no properties table appeared"
wait_drawn "$table" properties-table-window
import -window root "$e2e_work/properties-table.png"
expect_on_screen "$table" "the properties table"
xdotool windowfocus --sync "$table"
xdotool key Escape
wait_gone --id "$table" "the properties table did not close on Esc"
e2e_shot after >/dev/null
echo "every window on the screen"
