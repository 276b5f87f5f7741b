# The older mini window at the right edge of the older main window, the
# search results page (312) filling the rest, as the demo user, driven with
# real X input (sourced by tools/legacy-road.sh): a key word typed into the
# searcher and Return show the results page with its cards and, under the
# box, the count of models found ("45 个模型"; a key word that finds nothing
# "0 个模型" and no cards); the first card found for "餐椅 2" downloads chair
# 720's file (the browse page's step downloads 701 later; Escape first closes
# the count's pop-up, which holds the pointer), the card takes the
# downloaded look, and the transfer window opened on its button shows the
# chair's line under "已下载", finished.
# The gallery prints the window's state blocks as tools/legacy-road.d/72-mini-window.sh
# reads them, with the results page's part (results=, cards=, search=), the
# first card ("at card ID X,Y", "card ID|HINT") and the transfer window's
# tabs and lines ("at transfer tab N X,Y", "line ITEM|NAME|STATUS").

ms_out() { iconv -f GBK -t UTF-8 "$work/gallery.out"; }
ms_states() { ms_out | grep -c "^MiniMain: end of state " || true; }
ms_block() { ms_out | sed -n "/^MiniMain: state $1 /,/^MiniMain: end of state $1\$/p"; }
ms_newest() { ms_block "$(ms_states)"; }
ms_head() { ms_newest | head -1 | sed 's/^MiniMain: state [0-9]* //'; }

ms_at() {  # NAME -> ms_x ms_y from the newest state
  local where
  where="$(ms_newest | grep -E -- "^MiniMain: at $1 [0-9-]+,[0-9-]+\$" | tail -1 | sed 's/.* //')"
  [ -n "$where" ] || fail "MiniMain pages: $1 is not shown: $(ms_head)"
  ms_x="${where%,*}" ms_y="${where#*,}"
}

ms_wait_head() {  # PATTERN [TENTHS]: waits for a newest head matching it
  for _ in $(seq 1 "${2:-200}"); do
    ms_head | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  fail "MiniMain pages: expected $1, the window shows: $(ms_head)"
}

ms_wait_line() {  # LINE [TENTHS]: waits for the newest state to hold the line
  for _ in $(seq 1 "${2:-200}"); do
    ms_newest | grep -qxF -- "MiniMain: $1" && return 0
    sleep 0.1
  done
  fail "MiniMain pages: no \"$1\" in the window: $(ms_newest | grep -E '^MiniMain: (line|card) ' | tr '\n' ' ')"
}

ms_search() {  # KEY WORD: typed into the emptied box, then Return
  ms_at "search box"
  lr_click "$ms_x" "$ms_y"
  lr_key ctrl+a BackSpace
  xdotool type --delay 60 -- "$1"
  sleep 0.3
  lr_key Return
}

lr_open MiniMain pages
for _ in $(seq 1 80); do [ "$(ms_states)" -ge 1 ] && break; sleep 0.1; done
ms_wait_head "^panels=M tab=1000000 .* results=hidden cards=0 search=hidden\$"

# ----- the search: the results page and the count under the box -------------
ms_search "餐椅"
ms_wait_head " page=312 .* results=shown cards=20 search=45 个模型\$" 300
lr_expect_request GET "/legacy/model/getModelByQuery?name=%E9%A4%90%E6%A4%85&pageSize=140&currentPage=1"
sleep 1
lr_shot mini-search-count

# Nothing found: no cards, and the box says so.
ms_search "没有这样的模型"
ms_wait_head " page=312 .* results=shown cards=0 search=0 个模型\$" 300

# ----- chair 720 from the first card, then its line in the transfer window ---
ms_search "餐椅 2"
ms_wait_head " page=312 .* results=shown cards=10 search=10 个模型\$" 300
ms_wait_line "card 720|下载模型文件"
# The count's pop-up holds the pointer while it shows: Escape closes it. The
# button bar shows while the pointer is over the card: the button's place is
# read again once it shows.
xdotool key Escape
ms_wait_head " results=shown cards=10 search=hidden\$" 50
ms_at "card 720"
lr_hover "$ms_x" "$ms_y"
sleep 0.5
ms_at "card 720"
lr_click "$ms_x" "$ms_y"
ms_wait_line "card 720|拖动模型到SketchUp中" 300
lr_expect_request GET "/static/client/upload/models/720.skp"
[ -n "$(find "$HOME" -name 720.skp -type f -size +0 2>/dev/null | head -1)" ] ||
  fail "MiniMain pages: chair 720's file is not in the road's HOME"
# The transfer window opens beside its button, on its first tab; the chair
# is under "已下载".
ms_at "transfer"
lr_click "$ms_x" "$ms_y"
ms_wait_head " transfer=[0-9-]+,[0-9-]+ " 50
ms_at "transfer tab 2"
lr_click "$ms_x" "$ms_y"
ms_wait_line "line 720|720.skp|传输完成"
sleep 0.5
lr_shot mini-transfer-line
lr_close
