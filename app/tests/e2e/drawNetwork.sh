#!/usr/bin/env bash
# The real program under an X server of its own: a junction, a reservoir and a river from the reservoir
# to a new river node, drawn with the mouse; the screenshot shows the three symbols and the river.
#     drawNetwork.sh <morvane>
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
e2e_start "$1"

centres="$(e2e_pixels buttons "$(e2e_shot start)")"
mapfile -t buttons <<<"$centres"
# Toolbar order: Select, Delete, River, Aqueduct, Turbine, Pump, Junction, Reservoir, ...
button() { local point=(${buttons[$1]}); e2e_click "${point[0]}" "${point[1]}"; }
junction=(400 250)
reservoir=(600 250)
riverNode=(600 430)
river=(600 385)

before="$(e2e_shot before)"
for point in "${junction[*]}" "${reservoir[*]}" "${riverNode[*]}" "${river[*]}"; do
  [ "$(e2e_pixels marked "$before" $point 12)" -eq 0 ] || e2e_fail "the canvas is not empty at $point"
done

button 6
e2e_click "${junction[@]}"
button 7
e2e_click "${reservoir[@]}"
button 2
e2e_click "${reservoir[@]}"
e2e_click "${riverNode[@]}"
button 0

# The junction is an outlined circle, the reservoir and the river node are filled in colour; the
# screenshot is taken again until the clicks have drawn them, and what is missing is said.
missing=""
everything_drawn() {
  local after point
  after="$(e2e_shot drawn)"
  missing="no junction drawn at ${junction[*]}"
  [ "$(e2e_pixels marked "$after" "${junction[@]}" 12)" -gt 30 ] || return 1
  for point in "${reservoir[*]}" "${riverNode[*]}"; do
    missing="no symbol drawn at $point"
    [ "$(e2e_pixels coloured "$after" $point 8)" -gt 40 ] || return 1
  done
  missing="no river drawn at ${river[*]}"
  [ "$(e2e_pixels coloured "$after" "${river[@]}" 4)" -gt 3 ]
}
e2e_until everything_drawn || e2e_fail "$missing"
echo "drawn: junction, reservoir, river"
