# The collections host and the album and tag popups: an album opened from the
# host's album list, an album created through the popup's create page (back
# on the list afterwards), the collect chooser and the tag editor.
# Sourced by tools/legacy-road.sh.

# How many lines of the gallery's output hold TEXT.
cf_count() {
  iconv -f GBK -t UTF-8 "$work/gallery.out" 2>/dev/null | grep -cF -- "$1" || true
}
# Waits up to 5 s until the gallery printed TEXT at least N times.
cf_wait_count() {
  for _ in $(seq 1 50); do
    [ "$(cf_count "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "the gallery did not print \"$1\" $2 times"
}
# Makes the gallery's window titled NAME the one lr_click and lr_shot use.
cf_use_window() {
  gwin=""
  for _ in $(seq 1 50); do
    gwin="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" && [ -n "$gwin" ] && break
    sleep 0.1
  done
  [ -n "$gwin" ] || fail "no window $1"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$gwin")"
  gx=$X gy=$Y gw=$WIDTH gh=$HEIGHT
}

# ----- the host: the album list (31601), one album (31602), back by creating an album -----
lr_open MainPageCollections
cf_wait_count "collections page|31601" 1
sleep 1.5
# The first album card, "客厅灵感", after the "新建相册" card.
lr_click 300 190
cf_wait_count "collections page|31602" 1
# The strip's "新建相册" opens the album popup's create page directly.
lr_click 70 700
cf_use_window MainPageCollectionsSubForms
lr_click 190 45
lr_type "  Road   album "
lr_click 375 278
lr_expect_request POST /rest//album/api
# Opened directly, OK ends on the album list, which shows the new album.
cf_wait_count "collections page|31601" 2
xdotool search --onlyvisible --name "^MainPageCollectionsSubForms\$" >/dev/null 2>&1 && fail "the create page stayed open"

# ----- the collect chooser for model 8009 (the collections step deletes 8002): nothing chosen, then "客厅灵感" -----
lr_open MainPageCollectionsSubForms 8009
sleep 1.5
lr_click 375 278
cf_wait_count "请先选择一个相册" 1
lr_click 161 81
lr_shot collect-form
lr_click 375 278
cf_wait_count "模型收藏成功" 1
lr_expect_request POST /rest/album/api/pic

# ----- the tag editor of album 1: full-width commas, a duplicate, "=" and "&" -----
lr_open TagsForms 1 "现代,客厅"
lr_click 270 130
lr_key ctrl+a
# xdotool types a character its keyboard map lacks (the full-width comma) by
# mapping a spare key for it and back again; typed at its default pace the key
# can reach the window after the map is back, and the comma is lost. Slower.
lr_type "a"
xdotool type --delay 150 --window "$gwin" -- "，"
sleep 0.3
lr_type "b,a,=c&"
lr_shot tag-form
lr_click 375 278
cf_wait_count "设置标签成功" 1
cf_wait_count "tags heard|a,b,c" 1
lr_expect_request POST /rest//tag/api/album/1
