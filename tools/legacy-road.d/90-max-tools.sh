# The 3ds Max upload tools (sourced by tools/legacy-road.sh): the upload
# window as the hub makes it, driven with real X input: OK refused without a
# name, a model and a thumbnail picked in the desktop's file dialogs, a
# texture added on the texture page, a leaf category chosen in the chooser
# (a branch refused first), the name typed and the upload started; then the
# tray line, the hand-over, the stand-in's MD5 lookup and upload, and the
# user's files all still there. Then the batch page: a folder picked in the
# folder dialog, a leaf chosen, start shows the overlay, pause and stop walk
# its states. Boxes are printed by the gallery as "box|title|text".

mt_files="$work/max-model/chair"
mkdir -p "$mt_files/maps" "$work/max-batch/chairs"
printf 'max scene of a chair' > "$mt_files/chair.max"
printf 'wood' > "$mt_files/maps/wood.jpg"
python3 - "$mt_files/pic.png" <<'PY'
import struct, sys, zlib
w = h = 64
raw = b"".join(b"\x00" + bytes([20, 172, 213]) * w for _ in range(h))
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
mt_before="$(cd "$mt_files" && find . | sort | xargs -I{} sh -c 'printf "%s " "{}"; [ -f "{}" ] && md5sum < "{}" || echo dir')"

lr_open WindowUploadModel
[ "$gw" = 567 ] && [ "$gh" = 400 ] || fail "the upload window is ${gw}x${gh}, not 567x400"

# OK of the empty form names the name first.
lr_click 525 379
lr_wait_output "box|无效的模型名称|请填入有效的模型名称" 150 || fail "OK without a name was not refused"
lr_answer_box "无效的模型名称"

# The model and its thumbnail from the desktop's file dialogs.
lr_pick 456 62 "选择模型文件" "$mt_files/chair.max"
lr_pick 461 122 "选择模型缩略图" "$mt_files/pic.png"

# The texture page: a texture added and kept.
lr_click 518 62
lr_pick 349 342 "选择贴图文件-按住Ctrl多选" "$mt_files/maps/wood.jpg"
lr_click 509 342

# The category page: a section, then a branch (refused), then its leaf.
lr_click 461 182
lr_click 100 188
sleep 0.5
lr_click 100 69
lr_click 526 342
lr_wait_output "box|提示|请继续选择分类。(分类必须选择到最后一级)" 150 || fail "a branch category was taken"
lr_answer_box "提示"
lr_click 100 94
sleep 0.5
lr_shot max-upload-category
lr_click 526 342
sleep 0.3

# The name typed, the form as it stands, the upload.
lr_click 306 252
xdotool type --delay 20 -- "chair01"
sleep 0.3
lr_shot max-upload
lr_click 525 379
lr_wait_output "Quorvan云设计_我的收藏:|准备上传模型，开始压缩模型数据..." 150 || fail "the upload showed no tray line"
lr_wait_output "handed|" 150 || fail "the upload was not handed over"
lr_output_has "model_ctg=613" || fail "the hand-over has not the leaf 613"
lr_output_has "model_name=chair01" || fail "the hand-over has not the typed name"
xdotool search --onlyvisible --name '^WindowUploadModel$' > /dev/null 2>&1 && fail "the window stayed open after OK"
mt_md5="$(md5sum < "$mt_files/chair.max" | cut -d' ' -f1)"
lr_expect_request GET "/rest//model/api/listbymd5/$mt_md5"
# The queue posts the archive from its own timer; the gallery stays open for it.
sleep 3
lr_expect_request POST "/rest//model/api/album/0"
mt_after="$(cd "$mt_files" && find . | sort | xargs -I{} sh -c 'printf "%s " "{}"; [ -f "{}" ] && md5sum < "{}" || echo dir')"
[ "$mt_before" = "$mt_after" ] || fail "the user's model folder changed: $mt_after"
lr_close

# The batch page: a folder, a leaf, start, pause, stop.
lr_open MainPageUploadToModelLib
lr_pick 45 43 "选择目录:" "$work/max-batch/chairs"
lr_click 715 517
lr_wait_output "box|提示|请继续选择分类。(分类必须选择到最后一级)" 150 || fail "start without a category was not refused"
lr_answer_box "提示"
lr_click 70 191
sleep 0.5
lr_click 70 183
sleep 0.5
lr_click 715 517
sleep 0.5
lr_click 285 368
lr_click 285 368
lr_shot max-batch
lr_click 475 368
lr_wait_output "box|确认:|确定要终止本次上传任务?" 150 || fail "stop asked nothing"
lr_answer_box "确认:"
