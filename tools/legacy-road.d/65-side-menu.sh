# The side-bar category menu, driven with real X input (sourced by
# tools/legacy-road.sh, which provides lr_open, lr_click, lr_hover, lr_shot,
# lr_output_has, fail and the gallery window's gx, gy, gw, gh):
#   four folded top rows over page 314's categories; 客厅 unfolds to 105
#   pixels and reports itself; 沙发 below it unfolds to 121 and 客厅 grows by
#   96; picking a second leaf takes the chosen look off the first; folding
#   reports nothing and gives the heights back.
# After the build and after every click the gallery prints a layout block
# ("layout N" ... "end of layout N") with the rows' places and heights.

sm_out() { iconv -f GBK -t UTF-8 "$work/gallery.out"; }

sm_layouts() { sm_out | grep -c "SideBarFilterMenu: end of layout " || true; }

sm_wait_layout() {  # N
  for _ in $(seq 1 80); do
    sm_out | grep -qx "SideBarFilterMenu: end of layout $1" && return 0
    sleep 0.1
  done
  fail "SideBarFilterMenu: no layout $1 after the click"
}

sm_block() {  # N -> the lines of layout N
  sm_out | sed -n "/^SideBarFilterMenu: layout $1\$/,/^SideBarFilterMenu: end of layout $1\$/p"
}

sm_has() {  # N line -> layout N holds the line
  sm_block "$1" | grep -qxF -- "SideBarFilterMenu: $2"
}

sm_at() {  # name -> sm_x sm_y from the newest layout
  local where
  where="$(sm_block "$(sm_layouts)" | grep -F -- "SideBarFilterMenu: row $1 at " | tail -1 | sed 's/.* at //')"
  [ -n "$where" ] || fail "SideBarFilterMenu: row $1 is not shown"
  sm_x="${where%,*}" sm_y="${where#*,}"
}

sm_picks() { sm_out | grep -c "SideBarFilterMenu: picked " || true; }

sm_click() {  # name -> clicks the row and waits for the next layout; sets sm_n
  sm_at "$1"
  sm_n=$(($(sm_layouts) + 1))
  lr_hover "$sm_x" "$sm_y"
  lr_click "$sm_x" "$sm_y"
  sm_wait_layout "$sm_n"
}

lr_open SideBarFilterMenu
[ "$gw,$gh" = "296,520" ] || fail "SideBarFilterMenu: the window is ${gw}x${gh}, not 296x520"
sm_wait_layout 1
for name in 客厅 卧室 厨房 灯具; do
  sm_has 1 "height $name 30" || fail "SideBarFilterMenu: top row $name is not 30 high and folded"
  sm_at "$name"
done
sm_block 1 | grep -q "row 沙发 at" && fail "SideBarFilterMenu: a second-level row shows while its top row is folded"

# 客厅 unfolds to 3 x 25 + 30 and reports itself.
sm_click 客厅
sm_has "$sm_n" "height 客厅 105" || fail "SideBarFilterMenu: 客厅 did not unfold to 105: $(sm_block "$sm_n" | grep '客厅')"
lr_output_has "SideBarFilterMenu: picked 314 1 客厅" || fail "SideBarFilterMenu: unfolding 客厅 reported nothing"
sm_at 茶几

# 沙发 unfolds to 4 x 24 + 25; 客厅 grows by 96.
sm_click 沙发
sm_has "$sm_n" "height 沙发 121" || fail "SideBarFilterMenu: 沙发 did not unfold to 121"
sm_has "$sm_n" "height 客厅 201" || fail "SideBarFilterMenu: 客厅 did not grow by 96 to 201"
lr_output_has "SideBarFilterMenu: picked 314 2 沙发" || fail "SideBarFilterMenu: unfolding 沙发 reported nothing"

# Two leaves, one after the other: only the second keeps the chosen look.
sm_click 布艺沙发
lr_output_has "SideBarFilterMenu: picked 314 3 布艺沙发" || fail "SideBarFilterMenu: picking 布艺沙发 reported nothing"
sm_has "$sm_n" "chosen 布艺沙发" || fail "SideBarFilterMenu: 布艺沙发 does not look chosen"
sm_click 皮沙发
lr_output_has "SideBarFilterMenu: picked 314 4 皮沙发" || fail "SideBarFilterMenu: picking 皮沙发 reported nothing"
sm_has "$sm_n" "chosen 皮沙发" || fail "SideBarFilterMenu: 皮沙发 does not look chosen"
sm_has "$sm_n" "chosen 布艺沙发" && fail "SideBarFilterMenu: 布艺沙发 still looks chosen after picking 皮沙发"
lr_shot sidebar-category-menu

# Folding reports nothing and gives the heights back.
picks="$(sm_picks)"
sm_click 沙发
sm_has "$sm_n" "height 沙发 25" || fail "SideBarFilterMenu: 沙发 did not fold back to 25"
sm_has "$sm_n" "height 客厅 105" || fail "SideBarFilterMenu: 客厅 did not shrink back to 105"
sm_click 客厅
sm_has "$sm_n" "height 客厅 30" || fail "SideBarFilterMenu: 客厅 did not fold back to 30"
[ "$(sm_picks)" = "$picks" ] || fail "SideBarFilterMenu: folding reported a pick"
lr_close
