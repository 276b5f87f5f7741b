# The first older widget kit, driven with real X input (sourced by
# tools/legacy-road.sh, which provides lr_open, lr_click, lr_shot,
# lr_output_has, fail and the gallery window's gx, gy, gw, gh):
#   a type-1 framed window dragged by its title bar above the screen's top
#   edge and released (it comes back to y = 0), then closed by its button; a
#   type-2 panel that slides out, does not follow its bar and folds back;
#   the logo frame, the file rows, the table cells, the tabs and the row busy
#   mask as pictures; the square selection box moved, resized and pushed
#   against its area's edge; the tray demo's button and its icon in the tray
#   host clicked, each balloon printed by the gallery.

ok1_geometry() {  # sets ok1_x ok1_y of the gallery window
  eval "$(xdotool getwindowgeometry --shell "$gwin")"
  ok1_x=$X ok1_y=$Y
}

# Presses at (x, y) of the gallery window, moves to the screen point (tx, ty)
# in a few steps and releases there, unless a fourth argument asks to hold.
ok1_drag() {  # x y tx ty [hold]
  local sx=$((gx + $1)) sy=$((gy + $2)) i
  xdotool mousemove --sync "$sx" "$sy" mousedown 1
  sleep 0.2
  for i in 1 2 3 4; do
    xdotool mousemove --sync $((sx + ($3 - sx) * i / 4)) $((sy + ($4 - sy) * i / 4))
    sleep 0.1
  done
  [ -n "${5:-}" ] && return 0
  xdotool mouseup 1
  sleep 0.3
}

# ----- framed windows --------------------------------------------------------------
lr_open PK_From
lr_shot pk-from
# Pressed 20 px down its title bar and dragged to the screen's top row, the
# window's top is 20 px above the screen; the release brings it back to 0.
ok1_drag 150 20 400 0 hold
ok1_geometry
[ "$ok1_y" -lt 0 ] || fail "PK_From: dragged to the top row, its top is at $ok1_y"
[ "$ok1_x" = $((400 - 150)) ] || fail "PK_From: dragged to x 400 by its point 150, its left is at $ok1_x"
xdotool mouseup 1
sleep 0.3
ok1_geometry
[ "$ok1_y" = 0 ] || fail "PK_From: released above the screen, its top stays at $ok1_y"
[ "$ok1_x" = 250 ] || fail "PK_From: the release moved it sideways to $ok1_x"
gx=$ok1_x gy=$ok1_y
# The close button sits in the bar's last 54 px.
lr_click $((gw - 54 + 13)) 10
xdotool search --onlyvisible --name '^PK_From$' > /dev/null 2>&1 && fail "PK_From: its close button left it open"
lr_close

# A type-2 panel slides out of its parent, stays put when its bar is dragged
# and folds back on its close button.
ok1_wait_output() {  # text
  for _ in $(seq 1 50); do lr_output_has "$1" && return 0; sleep 0.1; done
  return 1
}
lr_open PK_From 2
ok1_wait_output "PK_From: fold 200" || fail "PK_From 2: the panel did not slide out"
ok1_panel="$(xdotool search --onlyvisible --name '^Corlith$' | head -1)"
[ -n "$ok1_panel" ] || fail "PK_From 2: no panel window"
eval "$(xdotool getwindowgeometry --shell "$ok1_panel")"
ok1_px=$X ok1_py=$Y ok1_pw=$WIDTH
xdotool mousemove --sync $((ok1_px + 40)) $((ok1_py + 12)) mousedown 1
for ok1_i in 1 2 3; do xdotool mousemove --sync $((ok1_px + 40 + 30 * ok1_i)) $((ok1_py + 12 + 30 * ok1_i)); sleep 0.1; done
xdotool mouseup 1
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$ok1_panel")"
[ "$X,$Y" = "$ok1_px,$ok1_py" ] || fail "PK_From 2: the panel moved with its bar to $X,$Y"
xdotool mousemove --sync $((ok1_px + ok1_pw - 54 + 13)) $((ok1_py + 10)) click 1
ok1_wait_output "PK_From: fold 0" || fail "PK_From 2: its close button did not fold the panel"
lr_close

lr_open PK_From_A
lr_shot pk-from-a
lr_click $((gw - 54 + 40)) 10
lr_output_has "PK_From_A: signalclose" || fail "PK_From_A: its close button sent no signalclose"
lr_close

# ----- file rows and table parts -------------------------------------------------
lr_open C_IconText
lr_shot file-rows
lr_click 120 20
lr_output_has "C_IconText 0: clicked" || fail "C_IconText: a click on the first row's name reported nothing"
lr_close

lr_open C_Table_Item
lr_shot table-cells
lr_close

lr_open C_TBar
lr_click 170 25
lr_output_has "C_TBar: selected 1" || fail "C_TBar: a click on the second tab selected nothing"
lr_shot tabs
lr_close

lr_open SyncFolder_ViewTable_ItemRow_Mask
lr_shot row-mask
lr_close

# ----- selection box ---------------------------------------------------------------
lr_open PK_MoveBox
# Moved by its inside from (50, 50) to (250, 200): the box stands at (200, 150).
ok1_drag 50 50 $((gx + 250)) $((gy + 200))
lr_output_has "PK_MoveBox: overmove 200,150 100x100" || fail "PK_MoveBox: the move did not end at (200, 150)"
# Its corner handle (the last 6 px) dragged 60 right and 30 down: a square of 130.
ok1_drag 297 247 $((gx + 297 + 60)) $((gy + 247 + 30))
lr_output_has "PK_MoveBox: overmove 200,150 130x130" || fail "PK_MoveBox: the resize did not give 130 x 130"
# Pushed far right and down: it stops at the area's edge, 400 - 130.
ok1_drag 260 210 $((gx + 399 + 200)) $((gy + 399 + 200))
lr_output_has "PK_MoveBox: overmove 270,270 130x130" || fail "PK_MoveBox: the box left its area"
lr_shot movebox
lr_close

# ----- tray demo ---------------------------------------------------------------------
lr_open Window
lr_click 100 40
lr_output_has "balloon: slot需要signal相同的参数进行传递 | 测试内容单击、双击、中键、按钮" \
  || fail "Window: the button's balloon was not shown"
ok1_tray=""
for _ in $(seq 1 30); do
  for ok1_w in $(xdotool search --class trayer 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$ok1_w")"
    if [ "$HEIGHT" -ge 20 ] && [ "$WIDTH" -ge 16 ]; then ok1_tray="$X $Y $WIDTH $HEIGHT"; break; fi
  done
  [ -n "$ok1_tray" ] && break
  sleep 0.2
done
[ -n "$ok1_tray" ] || fail "Window: no tray panel holds the icon"
read -r ok1_tx ok1_ty ok1_tw ok1_th <<< "$ok1_tray"
ok1_icon_x=$((ok1_tx + ok1_tw / 2)) ok1_icon_y=$((ok1_ty + ok1_th / 2))
xdotool mousemove --sync "$ok1_icon_x" "$ok1_icon_y" click 1
sleep 0.6
lr_output_has "balloon: 鼠标单击！" || fail "Window: a click on the tray icon showed no balloon"
xdotool click 2
sleep 0.6
lr_output_has "balloon: 鼠标中键！" || fail "Window: a middle click on the tray icon showed no balloon"
xdotool click --repeat 2 --delay 80 1
sleep 0.6
lr_output_has "balloon: 鼠标双击！" || fail "Window: a double click on the tray icon showed no balloon"
lr_shot tray-demo
lr_close
