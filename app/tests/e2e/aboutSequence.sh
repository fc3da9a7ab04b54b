#!/usr/bin/env bash
# The real program under an X server of its own: Help > About..., then the hidden key sequence typed
# into the about box as a user types it, its OK button holding the focus. The space bar must not close
# the box half-way: the box stays and rolls its credits (credits.png); Escape hides them, and a second
# Escape closes the box.
#     aboutSequence.sh <morvane>
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
e2e_start "$1"

# Help is the seventh title after File (Animation shows only on its page); About... is its second item.
menu 7 Down Return
about="$(wait_window '^About: Morvane$')"
wait_drawn "$about" about
xdotool windowfocus --sync "$about"
import -window "$about" "$e2e_work/credits-before.png"
xdotool type --delay 30 "hollow pine nest"
shown '^About: Morvane$' || e2e_fail "the about box closed while the sequence was typed"
e2e_until window_changed "$about" credits || e2e_fail "the credits did not roll (credits.png)"
shown '^About: Morvane$' || e2e_fail "the about box closed with the credits"

xdotool key Escape
xdotool key Escape
wait_gone --id "$about" "the about box did not close on Escape"
echo "typed: the credits rolled and the box closed on Escape"
