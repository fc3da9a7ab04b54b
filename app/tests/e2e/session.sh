# Sourced by the end-to-end tests: an X server of their own (no window manager), the real program on
# it, clicks by xdotool and screenshots by ImageMagick. Everything started here is stopped on exit.
set -euo pipefail

e2e_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
e2e_work="$(mktemp -d)"
e2e_xvfb_pid=""
e2e_program_pid=""
e2e_window=""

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

# Starts a private X server on the first free display it finds, then the program on it. The screen is
# 1280x1024 unless e2e_screen names another size.
e2e_start() {
  local program="$1"
  for tool in Xvfb xdotool import convert python3; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps installs it)"
  done
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "${e2e_screen:-1280x1024}x24" -nolisten tcp -auth /dev/null >"$e2e_work/xvfb.log" 2>&1 &
  e2e_xvfb_pid=$!
  local number=""
  read -r -t 20 number <&"$display_fd" || e2e_fail "the X server did not start: $(cat "$e2e_work/xvfb.log")"
  export DISPLAY=":$number"
  export QT_QPA_PLATFORM=xcb
  # A home of its own: no stored options of the machine's user reach the test.
  HOME="$e2e_work" XDG_RUNTIME_DIR="$e2e_work" "$program" >"$e2e_work/program.log" 2>&1 &
  e2e_program_pid=$!
  e2e_window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Morvane' | head -n 1)" ||
    e2e_fail "the main window did not appear: $(cat "$e2e_work/program.log")"
  sleep 1
}

# Clicks at a point of the main window.
e2e_click() {
  eval "$(xdotool getwindowgeometry --shell "$e2e_window")"
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
  sleep 0.4
}

# Clicks at a point of the window with that id.
click_in() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
  sleep 0.4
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

# Opens the menu bar's menu that stands <right> visible titles after File (Animation shows only on its
# page), its first item lit; the keys then walk it.
# The pointer leaves the title first: a move to where it already stands is never seen to end.
menu() {
  xdotool mousemove_relative -- 5 40
  e2e_click 18 9
  sleep 0.3
  local k
  for ((k = 0; k < $1; ++k)); do xdotool key Right; sleep 0.15; done
  shift
  for key in "$@"; do xdotool key "$key"; sleep 0.15; done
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

# The id of the visible window whose title matches, waited for; on failure the whole screen is kept.
wait_window() {
  local id
  id="$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1)" || {
    import -window root "$e2e_work/missing.png"
    e2e_fail "no window titled '$1' appeared (the screen is in missing.png)"
  }
  echo "$id"
}
