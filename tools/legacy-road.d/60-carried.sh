# The carried components, driven with real X input (sourced by
# tools/legacy-road.sh, which provides lr_open, lr_click, lr_hover, lr_shot,
# lr_output_has, fail and the gallery window's gx, gy, gw, gh):
#   the wide scene popup shows the first demo scene with the default album
#   picture (its cover is not cached and never fetched) and closes on its
#   button; the large popup fades in at every show, its empty link reads
#   "暂无" and does nothing; the region button opens its panel under itself,
#   a region chosen with the pointer names the button and hides the panel.
# The gallery prints "WHAT at X,Y" for the points to press (window coordinates).

cr_wait_output() {  # text [tenths of a second]
  for _ in $(seq 1 "${2:-50}"); do lr_output_has "$1" && return 0; sleep 0.1; done
  return 1
}

cr_count() {  # text -> how many lines hold it
  iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -cF -- "$1" || true
}

cr_at() {  # what -> sets cr_x cr_y
  cr_wait_output "$1 at " || fail "the gallery did not say where $1 is"
  local where
  where="$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -F -- "$1 at " | tail -1 | sed 's/.* at //')"
  cr_x="${where%,*}" cr_y="${where#*,}"
}

# ----- the wide scene popup ----------------------------------------------------------
lr_open FormSceneItemDetail
[ "$gw,$gh" = "1025,506" ] || fail "FormSceneItemDetail: the window is ${gw}x${gh}, not 1025x506"
cr_wait_output "picture :images/voq/collections/bg_default_album.png" \
  || fail "FormSceneItemDetail: an uncached cover did not show the default album picture"
lr_output_has "FormSceneItemDetail: scene 0 " && fail "FormSceneItemDetail: no demo scene was shown"
lr_shot scene-detail-wide
cr_at close
lr_click "$cr_x" "$cr_y"
cr_wait_output "FormSceneItemDetail: signal_close_clicked" 30 || fail "FormSceneItemDetail: the close button sent nothing"
lr_close

# ----- the large scene popup -----------------------------------------------------------
lr_open FormSceneItemDetailAlpha --no-room
[ "$gw,$gh" = "930,630" ] || fail "FormSceneItemDetailAlpha: the window is ${gw}x${gh}, not 930x630"
lr_output_has "FormSceneItemDetailAlpha: fading from 0.1" || fail "FormSceneItemDetailAlpha: the first show did not fade in from 0.1"
cr_wait_output "FormSceneItemDetailAlpha: faded in to 1" 30 || fail "FormSceneItemDetailAlpha: the fade did not reach 1"
lr_output_has "FormSceneItemDetailAlpha: link 暂无" || fail "FormSceneItemDetailAlpha: an empty link does not read 暂无"
cr_at link
lr_click "$cr_x" "$cr_y"
cr_wait_output "FormSceneItemDetailAlpha: link clicked ()" 30 || fail "FormSceneItemDetailAlpha: the link label took no press"
lr_shot scene-detail-alpha
# Closing shows the scene again (the gallery's stand-in for the overlay): a second fade from 0.1.
cr_at close
lr_click "$cr_x" "$cr_y"
cr_wait_output "FormSceneItemDetailAlpha: signal_close_clicked" 30 || fail "FormSceneItemDetailAlpha: the close button sent nothing"
for _ in $(seq 1 30); do [ "$(cr_count 'faded in to 1')" -ge 2 ] && break; sleep 0.1; done
[ "$(cr_count 'fading from 0.1')" = 2 ] || fail "FormSceneItemDetailAlpha: the second show did not fade in from 0.1"
[ "$(cr_count 'faded in to 1')" -ge 2 ] || fail "FormSceneItemDetailAlpha: the second fade did not reach 1"
lr_close

# ----- the region filter -----------------------------------------------------------------
lr_open FoldableFilterRegion
cr_at button
cr_bx="$cr_x" cr_by="$cr_y"
lr_click "$cr_bx" "$cr_by"
cr_wait_output "FoldableFilterRegion: panel 31,52 265x188 under button 40,30" 30 \
  || fail "FoldableFilterRegion: the panel did not open 9 px left and 10 px up into the 72 x 32 button: $(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep 'panel' | tail -1)"
cr_at "region 杭州"
lr_hover "$cr_x" "$cr_y"
lr_shot region-filter
lr_click "$cr_x" "$cr_y"
cr_wait_output "FoldableFilterRegion: chose 5 杭州" 30 || fail "FoldableFilterRegion: choosing 杭州 was not reported"
cr_wait_output "FoldableFilterRegion_Btn: 杭州 72x32 panel hidden" 30 \
  || fail "FoldableFilterRegion: after the choice the button is not 杭州 72 x 32 with the panel hidden"
# Open again and choose the same region: nothing new, the panel stays.
lr_click "$cr_bx" "$cr_by"
sleep 0.5
lr_click "$cr_x" "$cr_y"
sleep 0.3
[ "$(cr_count 'chose 5 杭州')" = 1 ] || fail "FoldableFilterRegion: the same region was reported again"
lr_close

# ----- the earlier material upload form -----------------------------------------------------
lr_open FormUserUploadMat
[ "$gw,$gh" = "850,594" ] || fail "FormUserUploadMat: the window is ${gw}x${gh}, not 850x594"
cr_wait_output "FormUserUploadMat: browse 浏览" 30 || fail "FormUserUploadMat: the picture button does not read 浏览"
cr_at length
lr_click "$cr_x" "$cr_y"
lr_type "12.5mm"
cr_wait_output "FormUserUploadMat: length [125]" 30 || fail "FormUserUploadMat: the length field took more than digits"
lr_output_has "FormUserUploadMat: length [12.]" && fail "FormUserUploadMat: the length field took a point"
cr_at width
lr_click "$cr_x" "$cr_y"
lr_type "-600"
cr_wait_output "FormUserUploadMat: width [600]" 30 || fail "FormUserUploadMat: the width field took more than digits"
cr_at name
lr_click "$cr_x" "$cr_y"
lr_type "carried"
lr_shot material-upload-older
lr_close
