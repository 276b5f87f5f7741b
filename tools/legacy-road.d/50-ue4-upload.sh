# The UE4 mesh upload tool, made and shown by the hub, driven with real X
# input (sourced by tools/legacy-road.sh): an upload refused before a test, a
# failing test, the fields typed and chosen with the choices from the
# keyboard, the files picked in the desktop's file dialogs, a passing test,
# the upload; then the package on disk (folder, description, archive,
# thumbnail), the tray line, the hidden tool and the stand-in's record of the
# MD5 lookup and the upload. Each box the tool raises is printed by the
# gallery as "box|title|text" and answered with Return.

ue4_assets="$work/ue4-assets"
python3 - "$ue4_assets" <<'PY'
import os, sys
root = sys.argv[1]
def asset(rel, names=(), texture=False):
    b = b"H" * 16
    if texture:
        b += b"Texture2D\x00\x01\x00\x00\x00\x00"
    for n in names:
        b += b"\x00\x00\x00/Game" + n.encode() + b"\x00pad"
    b += b"\x00\x14\x00\x00\x00/tail"
    path = os.path.join(root, "Proj/Content", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(b)
asset("Chairs/ChairMesh.uasset", ["/Materials/M_Wood"])
asset("Materials/M_Wood.uasset", ["/Textures/T_Wood_D"])
asset("Textures/T_Wood_D.uasset", ["/Textures/T_Wood_D"], texture=True)
asset("Icons/ChairIcon.uasset")
os.makedirs(os.path.join(root, "pics"), exist_ok=True)
open(os.path.join(root, "pics/cover.png"), "wb").write(
    bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                  "1f15c4890000000d49444154789c6360000002000154a24f5d0000000049454e44ae426082"))
PY

# Clicks a field's "选择" button at window y $1 and picks $2 in the file dialog.
ue4_choose() { lr_pick 511 "$1" "选择文件" "$2"; }

lr_open WindowUE4UploadTool
[ "$gw" = 567 ] && [ "$gh" = 400 ] || fail "the mesh tool is ${gw}x${gh}, not 567x400"

# "上传" before a passing test is refused; "测试" of the empty form names the first field.
lr_click 525 379
lr_wait_output "box|错误：|请先通过测试，再上传" || fail "upload before a test: no refusal"
lr_answer_box "错误："
lr_click 45 379
lr_wait_output "box|错误：|名字输入不合适，请检查" || fail "test of the empty form: not the name's text"
lr_answer_box "错误："

# The name typed, version 4.8.x and space 2 chosen from the keyboard, the files picked.
lr_click 300 47
xdotool type --delay 20 -- "chair01"
xdotool key --clearmodifiers Tab Down Down Tab Down Down Down
sleep 0.3
ue4_choose 117 "$ue4_assets/pics/cover.png"
ue4_choose 162 "$ue4_assets/Proj/Content/Chairs/ChairMesh.uasset"
ue4_choose 197 "$ue4_assets/Proj/Content/Icons/ChairIcon.uasset"
# A link with https is refused, then the plain one passes.
lr_click 300 302
xdotool type --delay 20 -- "https://shop.example/chair"
lr_click 45 379
lr_wait_output "box|错误：|网页链接要包含http，请检查" || fail "an https link was not refused"
lr_answer_box "错误："
lr_click 300 302
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 20 -- "http://shop.example/chair"
lr_shot ue4-tool
lr_click 45 379
lr_wait_output "box|通过：|测试OK，可以上传" || fail "the filled form did not pass its test"
lr_answer_box "通过："

# The upload: the tray line, the tool hides, the package lies on disk.
lr_click 525 379
lr_wait_output "Quorvan云设计_我的收藏:|ue4上传工具：开始上传" || fail "the upload showed no tray line"
sleep 0.5
xdotool search --onlyvisible --name '^WindowUE4UploadTool$' > /dev/null 2>&1 && fail "the tool stayed open after the upload"
ue4_pkg="$(ls -d "$HOME"/VOQVR_Data/vr_tmp/*/ 2>/dev/null | head -1)"
[ -n "$ue4_pkg" ] || fail "no package folder under vr_tmp"
ue4_s="$(basename "$ue4_pkg")"
for f in ChairMesh.uasset ChairIcon.uasset M_Wood.uasset T_Wood_D.uasset desc.txt; do
  [ -f "$ue4_pkg/$f" ] || fail "the package lacks $f"
done
[ -f "$HOME/VOQVR_Data/vr_tmp/$ue4_s.zip" ] || fail "no archive beside the package"
[ -f "$HOME/VOQVR_Data/vr_tmp/$ue4_s.png" ] || fail "no thumbnail beside the archive"
grep -q "\"name\" : \"mh_$ue4_s\"" "$ue4_pkg/desc.txt" || fail "desc.txt has no item name mh_$ue4_s"
grep -q '"file" : "/Textures/T_Wood_D"' "$ue4_pkg/desc.txt" || fail "desc.txt lists no texture"
grep -q '"ver" : "4.8.x"' "$ue4_pkg/desc.txt" || fail "desc.txt has not the chosen version"
grep -q '"type" : 2,' "$ue4_pkg/desc.txt" || fail "desc.txt has not the chosen space"
ue4_md5="$(md5sum "$HOME/VOQVR_Data/vr_tmp/$ue4_s.zip" | cut -d' ' -f1)"
lr_expect_request GET "/rest//model/api/listbymd5/$ue4_md5"
# The queue posts the archive from its own timer; the gallery stays open for it.
sleep 3
lr_expect_request POST "/rest//model/api/album/0"
