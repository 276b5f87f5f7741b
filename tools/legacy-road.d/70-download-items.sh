# The download tiles in the front-level overlay and the drop-down choosers,
# driven with real X input (sourced by tools/legacy-road.sh): the overlay
# shows model 8009 through the hub; its 3ds Max tile is clicked and refused
# by the stand-in's permission check (the warning is printed and shown); the
# drop-down choosers are in the gallery (MyUiDropChooser) but not walked yet.

dl_wait_output() {  # text
  for _ in $(seq 1 100); do lr_output_has "$1" && return 0; sleep 0.1; done
  return 1
}

lr_open FrontLevelWidgetsContainer
[ "$gw" = 760 ] && [ "$gh" = 520 ] || fail "the overlay window is ${gw}x${gh}, not 760x520"
# The popup (560 x 400) is centred in the 760 x 520 layer: 30 px free on either
# side at least, 25 above; its tiles stand in a column at popup x 458.
px=$(( (760 - 560) / 2 )) py=$(( 25 + (520 - 25 - 5 - 400) / 2 ))
lr_shot download-items
# The 3ds Max tile's download button (the bar's left button, at tile x 4..36).
lr_click $((px + 458 + 20)) $((py + 144 + 19))
dl_wait_output "warning|抱歉,您没有该MAX模型下载权限。" || fail "the 3ds Max tile of model 8009 was not refused"
lr_close

