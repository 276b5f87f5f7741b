# The download tiles in the front-level overlay and the drop-down choosers,
# driven with real X input (sourced by tools/legacy-road.sh): the overlay
# shows model 8009 through the hub, the whole popup in its window with the
# model's detail page from the stand-in's model site; its 3ds Max tile is
# clicked and refused by the stand-in's permission check (the warning is
# printed and shown). The
# model-type chooser opens its list (106 x 106, three entries) where the
# gallery says it opened, ".max" is chosen, then "所有" brings the title back
# and sends -1.

dl_wait_output() {  # text
  for _ in $(seq 1 100); do lr_output_has "$1" && return 0; sleep 0.1; done
  return 1
}
# The fields after PREFIX of the last line the gallery printed starting with it.
dl_fields() {  # prefix
  local line
  line="$(iconv -f GBK -t UTF-8 "$work/gallery.out" 2>/dev/null | grep -F -- "$1" | tail -1)"
  line="${line#"$1"}"
  echo "${line//|/ }"
}
dl_open_list() {  # chooser -> lx ly lw lh
  local cx cy
  dl_wait_output "chooser|$1|" || fail "the gallery did not place the chooser $1"
  read -r cx cy <<< "$(dl_fields "chooser|$1|")"
  local lists
  lists=$(iconv -f GBK -t UTF-8 "$work/gallery.out" 2>/dev/null | grep -c "^list|$1|" || true)
  lr_hover "$cx" "$cy"
  lr_click "$cx" "$cy"
  for _ in $(seq 1 100); do
    [ "$(iconv -f GBK -t UTF-8 "$work/gallery.out" 2>/dev/null | grep -c "^list|$1|" || true)" -gt "$lists" ] && break
    sleep 0.1
  done
  [ "$(iconv -f GBK -t UTF-8 "$work/gallery.out" 2>/dev/null | grep -c "^list|$1|" || true)" -gt "$lists" ] ||
    fail "a click on the chooser $1 opened no list"
  read -r lx ly lw lh <<< "$(dl_fields "list|$1|")"
  sleep 0.3
}
dl_choose() {  # chooser entry
  local ex ey
  read -r ex ey <<< "$(dl_fields "entry|$1|$2|")"
  [ -n "$ex" ] || fail "the list of $1 has no entry $2"
  xdotool mousemove --sync "$ex" "$ey"
  sleep 0.3
  xdotool click 1
  sleep 0.3
}

lr_open FrontLevelWidgetsContainer
# The gallery prints where the popup stands and where its tiles' download
# buttons are once the window shows; the whole popup lies inside the window
# and the window inside the screen, with the layer's margins (30 px on either
# side, 25 above, 5 below) at least.
dl_wait_output "popup|" || fail "the gallery did not place the popup"
read -r px py pw ph <<< "$(dl_fields "popup|")"
eval "$(xdotool getwindowgeometry --shell "$gwin" | sed 's/^/local_/')"
gx=$local_X gy=$local_Y gw=$local_WIDTH gh=$local_HEIGHT
[ "$px" -ge 30 ] && [ "$py" -ge 25 ] && [ $((px + pw + 30)) -le "$gw" ] && [ $((py + ph + 5)) -le "$gh" ] ||
  fail "the popup (${pw}x${ph} at $px,$py) does not fit the ${gw}x${gh} overlay window"
read -r sw sh <<< "$(xdotool getdisplaygeometry)"
[ $((gx + gw)) -le "$sw" ] && [ $((gy + gh)) -le "$sh" ] ||
  fail "the overlay window (${gw}x${gh} at $gx,$gy) leaves the ${sw}x${sh} screen"
# The popup's look asks for the big picture (a square) beside the 300 px wide
# detail page, the title row above and the 225 px of captions, tiles and
# close button below: at least 40 + 300 wide and 290 high beyond the picture.
[ "$pw" -ge $((40 + 300 + ph - 290)) ] || fail "the popup is ${pw}x${ph}: too narrow for its picture and detail page"
dl_wait_output "tile|2|" || fail "the gallery shows no 3ds Max tile"
read -r mx my <<< "$(dl_fields "tile|2|")"
[ "$mx" -gt "$px" ] && [ "$mx" -lt $((px + pw)) ] && [ "$my" -gt $((py + ph - 225)) ] && [ "$my" -lt $((py + ph)) ] ||
  fail "the 3ds Max tile's button ($mx,$my) is not in the popup's bottom strip"
# The detail page of model 8009 from the stand-in's model site.
lr_expect_request GET "/www/detail?id=8009&singleSide=true"
sleep 1
lr_shot download-items
lr_click "$mx" "$my"
dl_wait_output "warning|抱歉,您没有该MAX模型下载权限。" || fail "the 3ds Max tile of model 8009 was not refused"
lr_shot download-items-refused
lr_close

lr_open MyUiDropChooser
dl_open_list "模型类型"
[ "$lw" = 106 ] && [ "$lh" = 106 ] || fail "the model-type list is ${lw}x${lh}, not 106x106"
# The window and the list below it, in one picture.
right=$((lx + lw > gx + gw ? lx + lw : gx + gw))
bottom=$((ly + lh > gy + gh ? ly + lh : gy + gh))
"$build/voq-screenshot" "$shots/legacy-drop-chooser.png" "$gx" "$gy" $((right - gx)) $((bottom - gy)) ||
  fail "no screenshot drop-chooser"
dl_choose "模型类型" ".max"
dl_wait_output "choose|模型类型|301|2" || fail "choosing .max was not reported"
sleep 0.3
lr_shot drop-chooser-chosen
dl_open_list "模型类型"
dl_choose "模型类型" "所有"
dl_wait_output "choose|模型类型|301|-1" || fail "choosing 所有 did not send -1"
dl_open_list "费用类型"
[ "$lw" = 106 ] && [ "$lh" = 106 ] || fail "the fee-type list is ${lw}x${lh}, not 106x106"
dl_choose "费用类型" "免费"
dl_wait_output "choose|费用类型|301|0" || fail "choosing 免费 was not reported"
lr_close
