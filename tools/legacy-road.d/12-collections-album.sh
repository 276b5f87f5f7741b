# One of the demo user's albums ("客厅灵感", album 1) as the collections host
# shows it: its title edited in place (a PATCH of "title=…"), the thumbnail
# help popup's article link (recorded by the desktop's stand-in opener) and
# plug-in link (unpacked into a fake SketchUp folder), and the upload card's
# menu with the 3ds Max window it opens. Sourced by tools/legacy-road.sh.

# The SketchUp version folders the hub looks for live in the user's data folder.
export XDG_DATA_HOME="$HOME/.local/share"
sketchup="$XDG_DATA_HOME/SketchUp/SketchUp 2017"
mkdir -p "$sketchup"

# ----- the album page: back link "demo", title, brief, tags, QR; cards from (14, 155) -----
lr_open MainPageCollectionsObjects 1
sleep 3
lr_expect_request GET "/rest//album/api/pic/list/1?page=1&page_size=100"
lr_expect_request GET "/static/files/demo/qr/album1.png"

# ----- the title: a click opens the editor, its tick saves -----
lr_click 142 27
sleep 0.5
# Real key presses into the focused editor (the text selected first).
lr_click 150 29
xdotool key ctrl+a
xdotool type --delay 80 -- "Living 2"
sleep 0.5
lr_click 306 26
sleep 1.5
lr_expect_request PATCH "/rest//album/api/1"
lr_shot album-page

# ----- "批量生成模型缩略图": the help popup under the upload card -----
lr_click 104 344
sleep 0.8
: > "$work/opened.txt"
lr_click 73 375
sleep 1
grep -q "thread.html" "$work/opened.txt" || fail "the help link opened no forum article"
lr_click 104 344
sleep 0.8
lr_click 115 399
for _ in $(seq 1 50); do lr_output_has "缩略图插件安装成功" && break; sleep 0.1; done
lr_output_has "Quorvan云设计_我的收藏:|缩略图插件安装成功，请重启sketchup软件。" ||
  fail "installing the thumbnail plug-in printed no success bubble"
[ -f "$sketchup/SketchUp/Plugins/export_thumb.rb" ] && [ -f "$sketchup/SketchUp/Plugins/export_thumb/main.rb" ] ||
  fail "the thumbnail plug-in is not in the SketchUp plug-in folder"

# ----- the upload menu at the pointer: three entries; "上传MAX模型" opens the 3ds Max window -----
lr_click 100 250
sleep 0.8
lr_shot album-upload-menu
lr_click 177 290
grep -q "slot_upload_max()" "$work/gallery.err" || sleep 1
grep -q "slot_upload_max()" "$work/gallery.err" || fail "the menu's 3ds Max entry did not run"
max_window=""
for _ in $(seq 1 50); do
  max_window="$(xdotool search --onlyvisible --name '^从MAX内部添加$' 2>/dev/null | head -1)" && [ -n "$max_window" ] && break
  sleep 0.1
done
[ -n "$max_window" ] || fail "the 3ds Max upload window did not open"
