# Sourced by the end-to-end tests: an X server of their own (no window manager), the real program on
# it, clicks and keys by xdotool and screenshots by ImageMagick. Everything started here is stopped on
# exit.
# The roads wait on what the screen shows, never for a fixed time, as they run beside other tests on a
# busy machine: a menu has taken a key once its windows changed, a window is there once it shows, the
# program is idle once its status bar says so. Each wait ends as soon as its state shows and fails only
# after e2e_limit seconds, which only a hang reaches.
set -euo pipefail

e2e_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
e2e_work="$(mktemp -d)"
e2e_limit=120
e2e_xvfb_pid=""
e2e_program_pid=""
e2e_window=""
e2e_found=""
# The status bar's state as the pixels show it: the last one read, and Idle as read at the start.
e2e_state=""
e2e_idle=""

e2e_stop() {
  if [ -n "$e2e_program_pid" ]; then kill "$e2e_program_pid" 2>/dev/null || true; wait "$e2e_program_pid" 2>/dev/null || true; fi
  if [ -n "$e2e_xvfb_pid" ]; then kill "$e2e_xvfb_pid" 2>/dev/null || true; wait "$e2e_xvfb_pid" 2>/dev/null || true; fi
  # Screenshots are kept where MORVANE_SCREENSHOTS says, in place of the last run's; the rest goes.
  if [ -n "${MORVANE_SCREENSHOTS:-}" ]; then
    mkdir -p "$MORVANE_SCREENSHOTS"
    rm -f "$MORVANE_SCREENSHOTS"/*.png
    cp "$e2e_work"/*.png "$MORVANE_SCREENSHOTS"/ 2>/dev/null || true
  fi
  rm -rf "$e2e_work"
}
trap e2e_stop EXIT

e2e_fail() {
  echo "e2e: $*" >&2
  exit 1
}

# Runs the command until it succeeds; false once e2e_limit seconds have passed without.
e2e_until() {
  local end=$((SECONDS + e2e_limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# Starts a private X server on the first free display it finds, then the program on it with the
# arguments given, and waits until its main window has drawn itself. The screen is 1280x1024 unless
# e2e_screen names another size. Beside other tests a display is soon used again, and a server of an
# earlier test that stops as the next one starts on its number can take the new server's socket with it:
# a program that could not connect then gets a new server, up to three times.
e2e_start() {
  local program="$1"
  shift
  for tool in Xvfb xdotool import convert python3; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps installs it)"
  done
  local attempt
  for attempt in 1 2 3; do
    start_display
    # A home of its own: no stored options of the machine's user reach the test.
    HOME="$e2e_work" XDG_RUNTIME_DIR="$e2e_work" "$program" "$@" >"$e2e_work/program.out" 2>"$e2e_work/program.log" &
    e2e_program_pid=$!
    e2e_until window_or_end '^Morvane' || e2e_fail "the main window did not appear: $(cat "$e2e_work/program.log")"
    [ -z "$e2e_found" ] || break
    grep -q "could not connect to display" "$e2e_work/program.log" && [ "$attempt" -lt 3 ] ||
      e2e_fail "the program ended before its main window appeared: $(cat "$e2e_work/program.log")"
    wait "$e2e_program_pid" 2>/dev/null || true
    e2e_program_pid=""
    kill "$e2e_xvfb_pid" 2>/dev/null || true
    wait "$e2e_xvfb_pid" 2>/dev/null || true
  done
  e2e_window="$e2e_found"
  # The program starts idle: what its status bar shows then is what Idle looks like.
  e2e_until read_state || e2e_fail "the main window did not draw its status bar (see state.png)"
  e2e_idle="$e2e_state"
}

# A private X server on the first free display, DISPLAY set to it.
start_display() {
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "${e2e_screen:-1280x1024}x24" -nolisten tcp -auth /dev/null >"$e2e_work/xvfb.log" 2>&1 &
  e2e_xvfb_pid=$!
  local number=""
  read -r -t "$e2e_limit" number <&"$display_fd" || e2e_fail "the X server did not start: $(cat "$e2e_work/xvfb.log")"
  exec {display_fd}<&-
  export DISPLAY=":$number"
  export QT_QPA_PLATFORM=xcb
}

# True once a visible window whose title matches shows (its id in e2e_found) or the program has ended
# (e2e_found empty).
window_or_end() {
  find_window "$1" && return 0
  e2e_found=""
  ! kill -0 "$e2e_program_pid" 2>/dev/null
}

# Reads the status bar's state from a screenshot of the main window into e2e_state; false while the
# window has not drawn it.
read_state() {
  e2e_state="$(e2e_pixels state "$(e2e_shot state)")" && [ "$e2e_state" != none ]
}

idle() {
  read_state && [ "$e2e_state" = "$e2e_idle" ]
}

# Waits until the program is idle again, as its status bar says.
wait_idle() {
  e2e_until idle || e2e_fail "the program did not become idle (its window is in state.png)"
}

# Clicks at a point of the window with that id.
click_in() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}

# Clicks at a point of the main window.
e2e_click() {
  click_in "$e2e_window" "$@"
}

# A screenshot of the main window into $e2e_work/<name>.png; its path on stdout.
e2e_shot() {
  local file="$e2e_work/$1.png"
  import -window "$e2e_window" "$file"
  echo "$file"
}

# The pixel checks of e2e/pixels.py on a screenshot.
e2e_pixels() {
  python3 "$e2e_dir/pixels.py" "$@"
}

# The ids of the windows on the screen; the program's are the only ones.
shown_windows() {
  xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | sort || true
}

windows_differ() {
  [ "$(shown_windows)" != "$1" ]
}

# Presses a key in an open menu and waits until the menu has taken it: every key but Up and Down opens
# or closes a menu window (a submenu, the next menu of the bar, or all of them when an item is chosen).
menu_key() {
  local before
  before="$(shown_windows)"
  xdotool key "$1"
  case "$1" in
    Up | Down) ;;
    *) e2e_until windows_differ "$before" || e2e_fail "the menu did not take the key $1" ;;
  esac
}

# Opens the menu bar's menu that stands <right> visible titles after File (Animation shows only on its
# page), its first item lit; the keys then walk it. The menus work only while the program is idle.
# The pointer leaves the title first: a move to where it already stands is never seen to end. The main
# window takes the keyboard first: a key that comes before the open menu's grab reaches the server then
# goes to the program, which hands it to the menu, not to a window that a closed dialog left with it.
menu() {
  local before k
  xdotool windowfocus --sync "$e2e_window"
  before="$(shown_windows)"
  xdotool mousemove_relative -- 5 40
  e2e_click 18 9
  e2e_until windows_differ "$before" || e2e_fail "the File menu did not open"
  for ((k = 0; k < $1; ++k)); do menu_key Right; done
  shift
  for key in "$@"; do menu_key "$key"; done
}

# Types a file name into the file dialog of that title and confirms it.
answer_file_dialog() {
  local dialog
  dialog="$(wait_window "^$1\$")"
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 10 "$2"
  xdotool key Return
}

# The id of the first visible window whose title matches, in e2e_found; false while there is none.
find_window() {
  e2e_found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)" && [ -n "$e2e_found" ]
}

# The id of the visible window whose title matches, waited for; on failure the whole screen is kept.
wait_window() {
  e2e_until find_window "$1" || {
    import -window root "$e2e_work/missing.png"
    e2e_fail "no window titled '$1' appeared (the screen is in missing.png)"
  }
  echo "$e2e_found"
}

# Opens a scenario file through File > Open and waits until the program has loaded it: its name is in
# the main window's title and the program is idle.
open_file() {
  menu 0 o
  answer_file_dialog Open "$1"
  e2e_until find_window "^Morvane - $(basename "$1" .mvs)\$" ||
    e2e_fail "$1 did not open: $(xdotool getwindowname "$e2e_window")"
  wait_idle
}

shown() {
  xdotool search --onlyvisible --name "$1" >/dev/null
}

hidden() {
  ! shown "$1"
}

closed() {
  ! shown_windows | grep -qx "$1"
}

# Waits until no visible window's title matches (or, with --id, the window with that id is closed);
# fails with the message given otherwise, the whole screen kept.
wait_gone() {
  local test=hidden
  if [ "$1" = --id ]; then test=closed; shift; fi
  e2e_until "$test" "$1" || {
    import -window root "$e2e_work/still-there.png"
    e2e_fail "$2 (the screen is in still-there.png)"
  }
}

# Waits until the window with that id has drawn itself: its screenshot <name>.png is not blank.
wait_drawn() {
  local drawn=0
  e2e_until window_drawn "$1" "$2" || e2e_fail "$2.png is blank: $drawn % of it differs from its background"
}

window_drawn() {
  import -window "$1" "$e2e_work/$2.png" && drawn="$(e2e_pixels drawn "$e2e_work/$2.png")" && [ "$drawn" -ge 2 ]
}

# Clicks at a point of the window and waits until its picture changes: the screenshot after is
# <name>.png, the one before <name>-before.png.
click_to_change() {
  import -window "$1" "$e2e_work/$4-before.png"
  click_in "$1" "$2" "$3"
  e2e_until window_changed "$1" "$4" || e2e_fail "$4.png did not change on the click at $2,$3"
}

window_changed() {
  import -window "$1" "$e2e_work/$2.png" && ! cmp -s "$e2e_work/$2.png" "$e2e_work/$2-before.png"
}
