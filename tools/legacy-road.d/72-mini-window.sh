# The older mini window as the demo user, driven with real X input (sourced
# by tools/legacy-road.sh): the main menu; a catalogue entry shows the
# category panel and its back button brings the menu back (page 300); the
# album entry shows the album panel with "我的未分类模型" chosen and the
# user's tags (asked once); a tag sets the album tag filter to its id and a
# row sets it back to 0; the live tabs show their panels and a chosen tab or
# a grey one does nothing; the help entry only opens the browser; the
# transfer window opens beside its button.
# After the build and after every change the gallery prints a state block
# ("MiniMain: state N ..." ... "MiniMain: end of state N") with the shown
# panels, the chosen tab, the hub's page, the tag filter and where each
# clickable control is.

mw_out() { iconv -f GBK -t UTF-8 "$work/gallery.out"; }
mw_states() { mw_out | grep -c "^MiniMain: end of state " || true; }
mw_block() { mw_out | sed -n "/^MiniMain: state $1 /,/^MiniMain: end of state $1\$/p"; }
mw_head() { mw_block "$(mw_states)" | head -1 | sed 's/^MiniMain: state [0-9]* //'; }

mw_wait_new() {  # N: waits for a state after N
  for _ in $(seq 1 80); do
    [ "$(mw_states)" -gt "$1" ] && { sleep 0.3; return 0; }
    sleep 0.1
  done
  return 1
}

mw_at() {  # NAME -> mw_x mw_y from the newest state
  local where
  where="$(mw_block "$(mw_states)" | grep -E -- "^MiniMain: at $1( chosen)? [0-9-]+,[0-9-]+\$" | tail -1 | sed 's/.* //')"
  [ -n "$where" ] || fail "MiniMain: $1 is not shown"
  mw_x="${where%,*}" mw_y="${where#*,}"
}

mw_click() {  # NAME: clicks it and waits for the new state
  local before
  before="$(mw_states)"
  mw_at "$1"
  lr_click "$mw_x" "$mw_y"
  mw_wait_new "$before" || fail "MiniMain: a click on $1 changed nothing"
}

mw_click_nothing() {  # NAME: a click on it changes nothing
  local before
  before="$(mw_states)"
  mw_at "$1"
  lr_click "$mw_x" "$mw_y"
  sleep 1
  [ "$(mw_states)" -eq "$before" ] || fail "MiniMain: a click on $1 changed the window: $(mw_head)"
}

mw_expect() {  # PATTERN: the newest state's head matches it
  mw_head | grep -qE -- "$1" || fail "MiniMain: expected $1, the window shows: $(mw_head)"
}

lr_open MiniMain
for _ in $(seq 1 80); do [ "$(mw_states)" -ge 1 ] && break; sleep 0.1; done
sleep 1
mw_expect "^panels=M tab=1000000 "
lr_shot mini-window

# A catalogue entry: the category panel, then back to the menu and page 300.
mw_click "entry 305"
mw_expect "^panels=C .* page=305 "
mw_click "category back"
mw_expect "^panels=M .* page=300 "

# The album entry: album panel, the first row chosen, the tags asked once.
mw_click "entry 316"
mw_expect "^panels=A .* page=316 "
mw_block "$(mw_states)" | grep -qE "^MiniMain: at row 0 chosen " || fail "MiniMain: 我的未分类模型 is not chosen"
for _ in $(seq 1 50); do mw_block "$(mw_states)" | grep -qE "^MiniMain: at tag " && break; sleep 0.1; done
lr_expect_request GET /rest//tag/api/album/mine
tag_line="$(mw_block "$(mw_states)" | grep -E "^MiniMain: at tag [0-9]+ " | tail -1)"
[ -n "$tag_line" ] || fail "MiniMain: the album panel shows no tag"
tag_id="$(echo "$tag_line" | sed 's/^MiniMain: at tag \([0-9]*\) .*/\1/')"
mw_click "tag $tag_id"
mw_expect "^panels=A .* filter=$tag_id "
mw_block "$(mw_states)" | grep -qE "^MiniMain: at tag $tag_id chosen " || fail "MiniMain: the tag is not chosen"
lr_shot mini-window-albums
mw_click "row 2"
mw_expect "^panels=A .* filter=0 "
mw_block "$(mw_states)" | grep -qE "^MiniMain: at tag [0-9]+ chosen " && fail "MiniMain: a tag stays chosen after a row"
mw_click "album back"
mw_expect "^panels=M .* page=300 "

# The tabs: my models, collaborative design, back to the model library; a
# chosen tab and a grey one do nothing.
mw_click "tab 1000003"
mw_expect "^panels=I tab=1000003 page=314 "
mw_click_nothing "tab 1000003"
mw_click "tab 1000005"
mw_expect "^panels=T tab=1000005 page=315 "
mw_click_nothing "grey tab"
mw_click "tab 1000000"
mw_expect "^panels=M tab=1000000 page=301 "

# The help entry only opens the browser.
: > "$work/opened.txt"
mw_at "entry 400"
before="$(mw_states)"
lr_click "$mw_x" "$mw_y"
for _ in $(seq 1 50); do grep -q "/help/" "$work/opened.txt" 2>/dev/null && break; sleep 0.1; done
grep -q "/help/" "$work/opened.txt" 2>/dev/null || fail "MiniMain: the help entry opened no help site: $(cat "$work/opened.txt" 2>/dev/null)"
sleep 0.5
[ "$(mw_states)" -eq "$before" ] || fail "MiniMain: the help entry changed the window: $(mw_head)"

# The transfer window opens beside its button (a pop-up: Escape closes it).
mw_click "transfer"
transfer_at="$(mw_head | sed 's/.*transfer=//')"
[ "$transfer_at" != hidden ] || fail "MiniMain: the transfer window did not open"
xdotool key Escape
sleep 0.5
lr_close
