# The side windows of the older client (sourced by tools/legacy-road.sh),
# driven with real X input. The transfer-history window: tabs switched by
# clicks, a running single-file download deleted (the gallery prints the
# cancel), and its tab's badge staying down after a tab switch. The news box:
# the message with a web address clicked (the recording opener gets it),
# "ignore all" opening nothing. The settings window: the current model folder
# picked again is refused with the failure box; the thumbnail restore ends
# by opening its steps file.

# ----- Transfer history -------------------------------------------------------
# Tabs (centres): 1 downloading (70,85), 2 downloaded (70,113), 3 uploading
# (70,202), 4 uploaded (70,230). Lines start at y 91, 40 high; a line's
# delete button is at x 660.
lr_open TransferHistoryWidget 1
[ "$gw" = 680 ] && [ "$gh" = 500 ] || fail "the transfer-history window is ${gw}x${gh}, not 680x500"
lr_hover 400 151
lr_shot transfer-history
# The newest download under way (办公椅, item 8005) is on top: delete it.
lr_click 660 111
lr_wait_output "cancel|8005" 150 || fail "deleting the running download did not cancel it"
# To the downloaded tab and back: the deleted line does not come back, the
# other download is now on top.
lr_click 70 113
lr_click 70 85
lr_click 660 111
lr_wait_output "cancel|8004" 150 || fail "the second running download was not the top line after the tab switch"
[ "$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -c '^cancel|8005$')" = 1 ] \
  || fail "the deleted download came back after a tab switch"
lr_click 70 202
lr_click 70 230
lr_close

# ----- News box ---------------------------------------------------------------
: > "$work/opened.txt"
sw_web="http://127.0.0.1:$port/www/news/12.html"
lr_open WindowUserNewsBox "$sw_web" "file:///etc/hostname"
[ "$gw" = 600 ] && [ "$gh" = 530 ] || fail "the news box is ${gw}x${gh}, not 600x530"
sleep 1
lr_shot news-box
# Newest id on top: the file address (102) at y 153, the web address (101) at y 253.
lr_click 300 253
for _ in $(seq 1 50); do grep -qF "$sw_web" "$work/opened.txt" 2>/dev/null && break; sleep 0.1; done
grep -qxF "$sw_web" "$work/opened.txt" || fail "the news box did not open the web address: $(cat "$work/opened.txt")"
sleep 1
# Ignore all: the file message is marked read without being opened.
lr_click 155 81
sleep 1
grep -q '^file:' "$work/opened.txt" && fail "the news box opened a local file: $(cat "$work/opened.txt")"
[ "$(wc -l < "$work/opened.txt")" = 1 ] || fail "the news box opened more than the one web address: $(cat "$work/opened.txt")"
lr_close

# ----- Settings ---------------------------------------------------------------
lr_open WindowUserSetting
[ "$gw" = 567 ] && [ "$gh" = 400 ] || fail "the settings window is ${gw}x${gh}, not 567x400"
lr_wait_output "folder|" 150 || fail "the settings window showed no model folder"
sw_folder="$(iconv -f GBK -t UTF-8 "$work/gallery.out" | sed -n 's/^folder|//p' | head -1)"
[ -n "$sw_folder" ] || fail "the model folder is empty"
mkdir -p "$sw_folder"
printf 'chair' > "$sw_folder/chair.skp"
lr_shot settings
# The change-folder button, then the current folder itself in the dialog.
lr_click 146 138
sw_dialog="$(lr_titled_window 选择默认下载目录)"
[ -n "$sw_dialog" ] || fail "no folder dialog"
xdotool windowfocus --sync "$sw_dialog"
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 -- "${sw_folder%/}"
xdotool key --clearmodifiers Return
lr_wait_output "box|错误|变更默认下载目录失败！文件复制失败！" 150 || fail "picking the model folder itself was not refused"
lr_output_has "box|提示|" && fail "the move was offered for the model folder itself"
lr_answer_box "错误"
[ "$(cat "$sw_folder/chair.skp")" = chair ] || fail "the model in the folder changed"
# Restoring the thumbnails: no helper ships, the steps file is opened.
: > "$work/opened.txt"
lr_click 206 330
lr_wait_output "revert|done" 150 || fail "the thumbnail restore did not finish"
grep -q '缩略图剩余步骤\.txt$' "$work/opened.txt" || grep -q '%E5%89%A9%E4%BD%99%E6%AD%A5%E9%AA%A4\.txt$' "$work/opened.txt" \
  || fail "the steps file was not opened: $(cat "$work/opened.txt")"
lr_close
