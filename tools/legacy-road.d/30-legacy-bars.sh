# The older bars and small widgets, driven with real X input (sourced by
# tools/legacy-road.sh, which provides lr_open, lr_click, lr_key, lr_type,
# lr_shot, lr_output_has, fail, $work and the gallery window's gx, gy):
#   the mini window's keyword box searched twice within 5 s (the second does
#   not run) and then with another keyword, its result link; the rolling
#   message line's buttons and titles clicked (the recording opener must show
#   only the web links); the category bar's move buttons; the side menu
#   entering a category and coming back.

lb_wait_output() {  # text
  for _ in $(seq 1 50); do lr_output_has "$1" && return 0; sleep 0.1; done
  return 1
}
lb_count_output() {  # text
  iconv -f GBK -t UTF-8 "$work/gallery.out" 2>/dev/null | grep -cF -- "$1" || true
}

# ----- the keyword box: edit (20, 10, 233 x 27), button right of it ---------
lr_open Ui_KeySearcher
lr_click 100 23
lr_type "sofa"
lr_key Return
lb_wait_output "Ui_KeySearcher|search sofa" || fail "Ui_KeySearcher: Return did not search"
# At once the same keyword again (the result popup, which holds the keys,
# closed first), by Return and by the button: nothing runs.
xdotool key Escape
lr_key Return
lr_click 267 23
sleep 0.5
[ "$(lb_count_output "Ui_KeySearcher|search sofa")" = 1 ] || fail "Ui_KeySearcher: the same keyword ran again within 5 s"
xdotool key Escape
sleep 0.3
# Another keyword runs at once; its result popup lies under the box at (25, 45).
lr_click 100 23
lr_key ctrl+a
lr_type "lamp"
lr_key Return
lb_wait_output "Ui_KeySearcher|search lamp" || fail "Ui_KeySearcher: another keyword did not run at once"
sleep 0.5
"$build/voq-screenshot" "$shots/legacy-searcher.png" "$gx" "$gy" 340 110 340 || fail "no screenshot searcher"
xs_wrote "$shots/legacy-searcher.png"
lr_click 60 55
lb_wait_output "Ui_KeySearcher|result page 312" || fail "Ui_KeySearcher: the result link asked for no page 312"

# ----- the rolling message line at (10, 12): up (16, 20), down (29, 20), title from 41 ---
: > "$work/opened.txt"
lr_open Ui_RollMessageDisplay
sleep 1
# The stand-in's messages: 1 and 2 web pages of the stand-in, 3 (25 characters)
# https, 4 (26 characters) a local file, 5 a script.
for message in 1 2 3 4 5; do
  [ "$message" = 1 ] || lr_click 29 20
  sleep 0.8
  [ "$message" = 4 ] && lr_shot ticker
  lr_click 60 20
done
lr_click 16 20
sleep 0.8
sleep 1
grep -q '^http://127\.0\.0\.1:[0-9]*/www/$' "$work/opened.txt" || fail "Ui_RollMessageDisplay: the first title's link was not opened"
grep -q '^https://www\.quorvan\.example/activity/nordic$' "$work/opened.txt" || fail "Ui_RollMessageDisplay: the https link was not opened"
grep -qv '^https\?://' "$work/opened.txt" && fail "Ui_RollMessageDisplay: a link that is not a web address was opened: $(cat "$work/opened.txt")"
[ "$(wc -l < "$work/opened.txt")" = 3 ] || fail "Ui_RollMessageDisplay: expected 3 opened links, got $(cat "$work/opened.txt")"

# ----- the category bar at (10, 10): left (28, 26), right (834, 26) ---------
lr_open HorizontalBarFilterMenu
lb_wait_output "HorizontalBarFilterMenu|strip 900 move buttons 1" || fail "HorizontalBarFilterMenu: no 900-wide strip with move buttons"
lr_shot category-bar
lr_click 28 26
lb_wait_output "HorizontalBarFilterMenu|left strip x 0" || fail "HorizontalBarFilterMenu: the left button moved the strip from its start"
for x in -30 -60 -90 -120 -120; do
  lr_click 834 26
  lb_wait_output "HorizontalBarFilterMenu|right strip x $x" || fail "HorizontalBarFilterMenu: the right button did not bring the strip to $x"
done
lr_click 28 26
lb_wait_output "HorizontalBarFilterMenu|left strip x -90" || fail "HorizontalBarFilterMenu: the left button did not move back by 30"
lr_open HorizontalBarFilterMenu narrow
lb_wait_output "HorizontalBarFilterMenu|strip 780 move buttons 0" || fail "HorizontalBarFilterMenu: a narrow strip showed move buttons"
# "全部" (the second-level node itself) is the strip's first item.
lr_click 62 26
lb_wait_output "HorizontalBarFilterMenu|clicked page 301 category 100 沙发座椅" || fail "HorizontalBarFilterMenu: 全部 did not send the second-level node"

# ----- the side menu at (10, 10): rows of 31 below a 40-pixel title ---------
lr_open SideMemuSortBar
sleep 0.5
lr_click 100 65
lb_wait_output "SideMemuSortBar|level page 314 分类 back 1" || fail "SideMemuSortBar: entering 客厅 showed no new level"
sleep 0.6
lr_shot side-menu
lr_click 38 30
lb_wait_output "SideMemuSortBar|level page 314 分类 back 0" || fail "SideMemuSortBar: the back button did not go up"
