# The download tiles in the front-level overlay and the drop-down choosers,
# driven with real X input (sourced by tools/legacy-road.sh). The overlay
# shows an item of the stand-in's catalogue through the hub, the whole popup
# in its window with the item's detail page from the stand-in's model site.
# Item 8103 (a SketchUp file for 20 points, a 3ds Max file no account may
# have): its 3ds Max tile is refused (the warning is printed and shown), its
# SketchUp tile asks the price, Cancel downloads nothing and Yes downloads
# it. Item 8101 (a UE4 mesh package of type 2): its UE4 tile downloads the
# package, "导入虚拟空间" writes desc.txt into the local project and sends one
# datagram to the project's listener, and a second press is refused. Item
# 8102 (its description's "material" a text) is refused with the tray message
# and nothing reaches the project. Folders of the user's named 8101 and 8102
# beside the packages stay as they were: an import unpacks into a folder of
# its own. The model-type chooser opens its list (106 x 106, three entries) where the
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

# The window's place after the gallery grew it to hold the popup.
dl_window() {
  eval "$(xdotool getwindowgeometry --shell "$gwin" | sed 's/^/local_/')"
  gx=$local_X gy=$local_Y gw=$local_WIDTH gh=$local_HEIGHT
}
# The centre of the last printed tile of a type, and its hint.
dl_tile() {  # type -> tx ty thint
  dl_wait_output "tile|$1|" || fail "the gallery shows no tile of type $1"
  read -r tx ty thint <<< "$(dl_fields "tile|$1|")"
}
dl_wait_hint() {  # type hint
  for _ in $(seq 1 150); do
    dl_tile "$1"
    [ "$thint" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# Clicks the button of the question box that is shown.
dl_answer_box() {  # button text
  local bx by
  read -r bx by <<< "$(dl_fields "boxbutton|$1|")"
  [ -n "$bx" ] || fail "the box has no button $1"
  xdotool mousemove --sync "$bx" "$by" click 1
  sleep 0.5
}
dl_boxes() { iconv -f GBK -t UTF-8 "$work/gallery.out" 2>/dev/null | grep -c '^box|' || true; }

# ----- item 8103: the 3ds Max tile refused, the SketchUp tile's price -------
lr_open FrontLevelWidgetsContainer 8103
# The gallery prints where the popup stands and where its tiles' download
# buttons are once the window shows; the whole popup lies inside the window
# and the window inside the screen, with the layer's margins (30 px on either
# side, 25 above, 5 below) at least.
dl_wait_output "popup|" || fail "the gallery did not place the popup"
read -r px py pw ph <<< "$(dl_fields "popup|")"
dl_window
[ "$px" -ge 30 ] && [ "$py" -ge 25 ] && [ $((px + pw + 30)) -le "$gw" ] && [ $((py + ph + 5)) -le "$gh" ] ||
  fail "the popup (${pw}x${ph} at $px,$py) does not fit the ${gw}x${gh} overlay window"
read -r sw sh <<< "$(xdotool getdisplaygeometry)"
[ $((gx + gw)) -le "$sw" ] && [ $((gy + gh)) -le "$sh" ] ||
  fail "the overlay window (${gw}x${gh} at $gx,$gy) leaves the ${sw}x${sh} screen"
# The popup's look asks for the big picture (a square) beside the 300 px wide
# detail page, the title row above and the 225 px of captions, tiles and
# close button below: at least 40 + 300 wide and 290 high beyond the picture.
[ "$pw" -ge $((40 + 300 + ph - 290)) ] || fail "the popup is ${pw}x${ph}: too narrow for its picture and detail page"
dl_tile 2
[ "$tx" -gt "$px" ] && [ "$tx" -lt $((px + pw)) ] && [ "$ty" -gt $((py + ph - 225)) ] && [ "$ty" -lt $((py + ph)) ] ||
  fail "the 3ds Max tile's button ($tx,$ty) is not in the popup's bottom strip"
lr_output_has "tile|3|" && fail "item 8103 has no UE4 package, yet its tile shows"
# The detail page of item 8103 from the stand-in's model site.
lr_expect_request GET "/www/detail?id=8103&singleSide=true"
sleep 1
lr_shot download-items
lr_click "$tx" "$ty"
dl_wait_output "warning|抱歉,您没有该MAX模型下载权限。" || fail "the 3ds Max tile of item 8103 was not refused"
lr_shot download-items-refused
# The SketchUp tile asks the price in the program's own box; Cancel leaves
# the tile as it was and downloads nothing.
dl_tile 1
[ "$thint" = "下载模型文件" ] || fail "the SketchUp tile's hint is $thint"
boxes=$(dl_boxes)
lr_click "$tx" "$ty"
dl_wait_output "box|温馨提示:|下载该模型需花费 20 积分(不会重复扣除)，是否继续?" ||
  fail "the SketchUp tile of item 8103 did not ask its price"
dl_wait_output "boxbutton|Cancel|" || fail "the price box shows no Cancel"
dl_answer_box Cancel
sleep 1
dl_tile 1
[ "$thint" = "下载模型文件" ] || fail "after Cancel the SketchUp tile says $thint"
lr_output_has "finished|8103|" && fail "Cancel downloaded item 8103"
# Asked again, Yes: the file arrives, the tile shows the open-folder look.
lr_click "$tx" "$ty"
for _ in $(seq 1 50); do [ "$(dl_boxes)" -ge $((boxes + 2)) ] && break; sleep 0.1; done
[ "$(dl_boxes)" -ge $((boxes + 2)) ] || fail "the second click asked no price"
sleep 0.5
dl_answer_box Yes
dl_wait_output "finished|8103|1" || fail "the SketchUp file of item 8103 did not arrive"
dl_wait_hint 1 "打开所在文件夹" || fail "the SketchUp tile does not show its file downloaded ($thint)"
read -r file_path <<< "$(dl_fields "file|1|")"
[ -s "$file_path" ] || fail "the SketchUp file of item 8103 is not at $file_path"
lr_shot download-items-charged
lr_expect_count 1 GET "/static/files/demo/items/8103.skp"
lr_close

# ----- item 8101: its UE4 package downloaded and imported ------------------
lr_open FrontLevelWidgetsContainer 8101
dl_wait_output "popup|" || fail "the gallery did not place the popup of item 8101"
dl_window
sleep 1
dl_tile 3
lr_click "$tx" "$ty"
dl_wait_output "finished|8101|1" || fail "the UE4 package of item 8101 did not arrive"
dl_wait_hint 3 "打开所在文件夹" || fail "the UE4 tile does not show its package downloaded ($thint)"
read -r file_path <<< "$(dl_fields "file|3|")"
[ -s "$file_path" ] || fail "the UE4 package of item 8101 is not at $file_path"
# Folders of the user's under the packages' names beside them: no import
# empties, removes or writes into them.
dl_folder="$(dirname "$file_path")"
for name in 8101 8102; do
  mkdir -p "$dl_folder/$name/pkg"
  echo "the user's notes in $name" > "$dl_folder/$name/notes.txt"
  echo "the user's own description" > "$dl_folder/$name/pkg/desc.txt"
done
dl_user_folders() { (cd "$dl_folder" && find 8101 8102 -printf '%p %s %T@\n' | sort | md5sum); }
user_folders="$(dl_user_folders)"
dl_wait_output "import|" || fail "the UE4 tile shows no import button"
read -r ix iy <<< "$(dl_fields "import|")"
lr_shot download-items-ue4
lr_click "$ix" "$iy"
dl_wait_output "成功导入到虚拟空间,类型2" || fail "the import of item 8101 reported no success"
desc="$ue4_content/voq_downloads/2/8101/desc.txt"
[ -s "$desc" ] || fail "no desc.txt in the project at $desc"
grep -q '"id" : 8101' "$desc" && grep -q '"id" : 81011' "$desc" || fail "desc.txt in the project lacks the item's ids"
[ -s "$ue4_content/voq_downloads/2/8101/ChairMesh.uasset" ] || fail "the main asset is not in the project"
[ "$(dl_user_folders)" = "$user_folders" ] || fail "the import of item 8101 changed the user's folders 8101 and 8102"
ls -d "$dl_folder"/8101.import-* 2>/dev/null && fail "the import of item 8101 left its folder behind"
sleep 1
want='[{"desc_file":"voq_downloads/2/8101/desc.txt","type":2},"class_flag":0]'
[ "$(lr_ue4_datagrams)" = "$want" ] || fail "the project's listener got $(lr_ue4_datagrams | wc -l) datagrams, not one: $(lr_ue4_datagrams)"
# A second press: the package is in the project already.
lr_click "$ix" "$iy"
dl_wait_output "该模型已经在虚拟空间存在了，不再重复导入。" || fail "a second import of item 8101 was not refused"
sleep 1
[ "$(lr_ue4_datagrams)" = "$want" ] || fail "the second press sent a datagram: $(lr_ue4_datagrams)"
lr_close

# ----- item 8102: a package whose description is wrong ---------------------
# Its desc.txt has a "material" that is a text: the import refuses it with
# the tray message, the gallery runs on, nothing reaches the project.
lr_open FrontLevelWidgetsContainer 8102
dl_wait_output "popup|" || fail "the gallery did not place the popup of item 8102"
dl_window
sleep 1
dl_tile 3
lr_click "$tx" "$ty"
dl_wait_output "finished|8102|1" || fail "the UE4 package of item 8102 did not arrive"
dl_wait_output "import|" || fail "the UE4 tile of item 8102 shows no import button"
read -r ix iy <<< "$(dl_fields "import|")"
lr_click "$ix" "$iy"
dl_wait_output "模型数据错误,导入到虚拟空间失败,请核查" || fail "the wrong description of item 8102 was not refused"
sleep 1
kill -0 "$gpid" 2>/dev/null || fail "the gallery ended on the wrong description of item 8102"
[ ! -e "$ue4_content/voq_downloads/2/8102/desc.txt" ] || fail "the wrong description of item 8102 reached the project"
[ "$(dl_user_folders)" = "$user_folders" ] || fail "the refused import of item 8102 changed the user's folders"
# What the refused package left lies in the folder the import made for it.
[ -f "$(ls -d "$dl_folder"/8102.import-*/ | head -1)/.voq-import" ] ||
  fail "the refused package of item 8102 left nothing in a folder of the import's own"
[ "$(lr_ue4_datagrams)" = "$want" ] || fail "the wrong description sent a datagram: $(lr_ue4_datagrams)"
lr_close

lr_open MyUiDropChooser
dl_open_list "模型类型"
[ "$lw" = 106 ] && [ "$lh" = 106 ] || fail "the model-type list is ${lw}x${lh}, not 106x106"
# The window and the list below it, in one picture.
right=$((lx + lw > gx + gw ? lx + lw : gx + gw))
bottom=$((ly + lh > gy + gh ? ly + lh : gy + gh))
"$build/voq-screenshot" "$shots/legacy-drop-chooser.png" "$gx" "$gy" $((right - gx)) $((bottom - gy)) ||
  fail "no screenshot drop-chooser"
xs_wrote "$shots/legacy-drop-chooser.png"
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
