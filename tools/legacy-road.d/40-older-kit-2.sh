# The second older widget kit, driven with real X input (sourced by
# tools/legacy-road.sh, which provides lr_open, lr_click, lr_hover, lr_shot,
# lr_output_has, fail and the gallery window's gx, gy, gw, gh):
#   the icon label group and the cards pressed; the popup user menu opened
#   at the pointer and left; a menu of keyed actions chosen from; a table
#   head's handle dragged 30 px left and further; a name edited and saved
#   (the owner answers a second later); the send keys of the text edit; the
#   loading panel cancelled; the progress bars; the toast fading and closing.
# The gallery prints "WHAT at X,Y" for the points to press (window coordinates).

ok2_wait_output() {  # text [tenths of a second]
  for _ in $(seq 1 "${2:-50}"); do lr_output_has "$1" && return 0; sleep 0.1; done
  return 1
}

ok2_at() {  # what -> sets ok2_x ok2_y
  ok2_wait_output "$1 at " || fail "the gallery did not say where $1 is"
  local where
  where="$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -F -- "$1 at " | tail -1 | sed 's/.* at //')"
  ok2_x="${where%,*}" ok2_y="${where#*,}"
}

# ----- icon labels and cards -------------------------------------------------------
lr_open C_Icon_Label_A
ok2_at "C_Icon_Label_A 2"
lr_hover "$ok2_x" "$ok2_y"
lr_click "$ok2_x" "$ok2_y"
lr_output_has "C_Icon_Label_A: clicked 2" || fail "C_Icon_Label_A: a press on the second entry sent nothing"
# Now selected: a second press sends nothing more.
lr_click "$ok2_x" "$ok2_y"
[ "$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -c 'C_Icon_Label_A: clicked 2')" = 1 ] \
  || fail "C_Icon_Label_A: a selected entry still reports its presses"
ok2_at "C_select_card 11"
lr_click "$ok2_x" "$ok2_y"
lr_output_has "C_select_card: clicked 11" || fail "C_select_card: a press on the second card sent nothing"
lr_hover 5 5
lr_shot icon-labels
lr_close

lr_open C_Button_Text
lr_shot button-text
lr_close

# ----- popup user menu and keyed menu ----------------------------------------------
lr_open C_MemuListFrom
lr_click 200 150
ok2_wait_output "C_MemuListFrom: shown" || fail "C_MemuListFrom: a press did not open the popup"
ok2_pointer="$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ',')"
ok2_px="${ok2_pointer%%,*}" ok2_rest="${ok2_pointer#*,}" ok2_py="${ok2_rest%%,*}"
lr_output_has "C_MemuListFrom: shown $((ok2_px - 10)),$((ok2_py - 10)) 100x80" \
  || fail "C_MemuListFrom: not opened 10 px up and left of the pointer ($ok2_px,$ok2_py): $(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep shown)"
ok2_popup=""
for ok2_w in $(xdotool search --onlyvisible --name '' 2>/dev/null || true); do
  eval "$(xdotool getwindowgeometry --shell "$ok2_w")"
  if [ "$WIDTH" = 100 ] && [ "$HEIGHT" = 80 ] && [ "$X,$Y" = "$((ok2_px - 10)),$((ok2_py - 10))" ]; then ok2_popup=$ok2_w; fi
done
[ -n "$ok2_popup" ] || fail "C_MemuListFrom: no 100 x 80 window on the screen"
"$build/voq-screenshot" "$shots/legacy-user-popup.png" $((ok2_px - 10)) $((ok2_py - 10)) 100 80 100 \
  || fail "no screenshot user-popup"
xs_wrote "$shots/legacy-user-popup.png"
# Down onto an entry: it stays; out of it: it hides.
xdotool mousemove --sync "$((ok2_px + 20))" "$((ok2_py + 40))" click 1
sleep 0.3
lr_output_has "C_MemuListFrom: hidden" && fail "C_MemuListFrom: pressing an entry hid the popup"
xdotool mousemove --sync "$((ok2_px + 200))" "$((ok2_py + 40))"
ok2_wait_output "C_MemuListFrom: hidden" 30 || fail "C_MemuListFrom: leaving the popup did not hide it"
lr_close

lr_open C_QMenu
lr_click 60 80
sleep 0.3
# The second action, one step down from the first, chosen with the keyboard.
xdotool key Down Down Return
ok2_wait_output "C_QAction: item:2" 30 || fail "C_QMenu: the second action did not send its key"
ok2_wait_output "C_QMenu: signalDelete" 30 || fail "C_QMenu: choosing an action sent no signalDelete"
lr_click 60 80
sleep 0.3
xdotool key Escape
sleep 0.3
[ "$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -c 'C_QMenu: signalDelete')" = 2 ] \
  || fail "C_QMenu: Escape did not send one more signalDelete"
lr_close

# ----- table heads ----------------------------------------------------------------------
lr_open C_PKTableHead
ok2_at "handle 0"
ok2_sx=$((gx + ok2_x)) ok2_sy=$((gy + ok2_y))
xdotool mousemove --sync "$ok2_sx" "$ok2_sy" mousedown 1
sleep 0.2
for ok2_i in 1 2 3; do xdotool mousemove --sync $((ok2_sx - 10 * ok2_i)) "$ok2_sy"; sleep 0.1; done
lr_output_has "C_PKTableHead: width 0 90" || fail "C_PKTableHead: dragged 30 px left the first column is not 90"
for ok2_i in 4 5 6 7; do xdotool mousemove --sync $((ok2_sx - 10 * ok2_i)) "$ok2_sy"; sleep 0.1; done
xdotool mouseup 1
sleep 0.3
iconv -f GBK -t UTF-8 "$work/gallery.out" | grep 'C_PKTableHead: width 0' | tail -1 | grep -q 'width 0 80$' \
  || fail "C_PKTableHead: dragged further left the column did not stop at 80"
lr_shot table-head
lr_close

lr_open C_PKTableHead_Unchange
ok2_at "handle 0"
ok2_sx=$((gx + ok2_x)) ok2_sy=$((gy + ok2_y))
xdotool mousemove --sync "$ok2_sx" "$ok2_sy" mousedown 1 mousemove --sync $((ok2_sx + 40)) "$ok2_sy" mouseup 1
sleep 0.3
[ "$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -c 'C_PKTableHead: width')" = 0 ] \
  || fail "C_PKTableHead_Unchange: its handle changed a width"
lr_close

# ----- name editor and send keys ---------------------------------------------------------
lr_open C_Name_Edit
ok2_at "edit button"
ok2_ex=$ok2_x ok2_ey=$ok2_y
ok2_at "save button"
lr_click "$ok2_ex" "$ok2_ey"
lr_key ctrl+a
lr_type "Bedroom-2"
lr_shot name-edit
lr_click "$ok2_x" "$ok2_y"
ok2_wait_output "C_Name_Edit: 客厅方案 -> Bedroom-2" 30 || fail "C_Name_Edit: saving did not send (old, new)"
ok2_wait_output "C_Name_Edit: applied" 30 || fail "C_Name_Edit: the owner's answer did not come"
# Saving the same name again sends nothing.
lr_click "$ok2_ex" "$ok2_ey"
lr_click "$ok2_x" "$ok2_y"
sleep 0.3
[ "$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -c 'C_Name_Edit: .* -> ')" = 1 ] \
  || fail "C_Name_Edit: an unchanged name was sent"
lr_close

lr_open C_PKTextEdit
ok2_at "line edit"
lr_click "$ok2_x" "$ok2_y"
ok2_wait_output "C_PKLineEdit: focus in" 20 || fail "C_PKLineEdit: no focus in"
ok2_at "text edit"
lr_click "$ok2_x" "$ok2_y"
ok2_wait_output "C_PKLineEdit: focus out" 20 || fail "C_PKLineEdit: no focus out"
lr_type "ab"
lr_key Return
lr_type "c"
lr_key ctrl+Return
ok2_wait_output 'C_PKTextEdit: send ab\nc' 20 || fail "C_PKTextEdit: Ctrl+Enter did not send the two lines"
lr_close

# ----- loading panel, progress bars, notices ----------------------------------------------
lr_open C_Londing
lr_shot loading-panel
ok2_at "cancel button"
lr_click "$ok2_x" "$ok2_y"
ok2_wait_output "C_Londing: this_delete" 20 || fail "C_Londing: the cancel button did not report"
lr_close

lr_open C_Schedule
lr_shot progress-bars
lr_close

lr_open C_showMessage
ok2_at "show button"
lr_click "$ok2_x" "$ok2_y"
ok2_wait_output "C_showMessage: shown, opacity 1" 20 || fail "C_showMessage: the toast did not show at full opacity"
xdotool search --onlyvisible --name '^C_showMessage toast$' > /dev/null 2>&1 || fail "C_showMessage: no toast window"
ok2_wait_output "C_showMessage: half faded" 30 || fail "C_showMessage: the toast did not fade"
lr_output_has "C_showMessage: closed" && fail "C_showMessage: closed before its three seconds"
ok2_wait_output "C_showMessage: closed hidden" 40 || fail "C_showMessage: the fade did not close the toast"
xdotool search --onlyvisible --name '^C_showMessage toast$' > /dev/null 2>&1 && fail "C_showMessage: the toast is still on the screen"
lr_close

lr_open C_RightMsg
[ "$gw" = 220 ] && [ "$gh" = 120 ] || fail "C_RightMsg: the panel is ${gw}x${gh}, not 220x120"
lr_shot corner-notice
lr_close
