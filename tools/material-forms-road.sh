#!/usr/bin/env bash
# Walks the material forms from outside the way a person would: under Xvfb,
# against the stand-in platform (requests recorded), each form opened by its
# popup key in the real overlay by voq-stage-forms (signed in, in a fresh
# HOME) and driven with real X input (xdotool): the pointer, the keyboard and
# the real file dialog. Until "My materials" gives the forms their buttons,
# this is how a person reaches them.
#   upload form "": the empty form -> OK (name check) -> a name, OK (picture
#   check) -> "上传贴图" through the file dialog, the crop's OK -> style,
#   "墙漆" / "乳胶漆", the area -> OK: the multipart upload and "上传成功";
#   "/groupInfo/" + the living-room group: sizes in whole thousandths;
#   "/modifyMode/" + the first upload: filled from the detail, renamed, a
#   PATCH without a picture part;
#   group form "": "默认分组" refused, "书房" created; "EditMat/301/<id>":
#   "a&b=c+d" arrives whole; the brand account's upload tells what remains.
# Exits non-zero at the first step that fails. Pictures stay in
# $VOQ_ROAD_DIR (default: a new temp folder, printed); --pictures DIR also
# writes the README's pictures there. No stand-in player is started.
#
#   bash tools/material-forms-road.sh [--pictures docs/screenshots]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_pictures_arg "$@"
xs_road material-forms-road "voq-stage-forms platform-sim voq-screenshot voq-layout-probe" "$@"

# ----- inside the X server -----
xs_stage_begin
xs_start_sim
xs_prepare_env

# A picture to upload: 600 x 400, a wood-like pattern.
python3 - "$work/oak.png" <<'PY'
import struct, sys, zlib
w, h = 600, 400
rows = []
for y in range(h):
    row = bytearray([0])
    for x in range(w):
        ring = (x // 6 + (y * y) // 900) % 9
        row += bytes((170 + ring * 6, 120 + ring * 5, 70 + ring * 3))
    rows.append(bytes(row))
raw = zlib.compress(b"".join(rows), 9)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

# Opens a popup key: voq-stage-forms [options] KEY [ARGS]; sets fx, fy (the
# window's corner) and ox, oy (the form's corner: it is centred).
open_form() {  # width height tool-arguments...
  local fw="$1" fh="$2"
  shift 2
  xs_stage_open "$*" "$@"
  ox=$((fx + (fwidth - fw) / 2)) oy=$((fy + (fheight - fh) / 2))
  sleep 1
}
# Pointer and keys, relative to the form's corner.
click() { xdotool mousemove --sync $((ox + $1)) $((oy + $2)) click 1; sleep 0.3; }
field() { click "$1" "$2"; xs_keys ctrl+a BackSpace; xs_typein "$3"; }
# A drop-down: opened by a click, the entry chosen by its place (Down n times).
choose() {  # x y downs
  click "$1" "$2"
  sleep 0.3
  xs_check_layout "the drop-down at $1,$2"
  local i
  for i in $(seq 1 "$3"); do xs_keys Down; done
  xs_keys Return
}
form_shot() {  # file width height
  sleep 0.5
  shot "$out/$1" "$ox" "$oy" "$2" "$3"
}
doc_shot() {  # name width height: the form whole (the layout check), and its README picture when asked
  xs_check_layout "${1%.png}"
  [ -n "$pictures" ] || return 0
  shot "$pictures/$1" "$ox" "$oy" "$2" "$3" $(($2 / 2))
}
# Checks the parts of the last multipart request to a path: name=value
# pairs, "-name" for a part that must be absent, "+name" for one present.
# The stand-in rewrites its live record after each request: a read that
# meets it half written is tried again.
expect_parts() {  # path what checks...
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    parts_match "$@" > "$work/parts.txt" && return 0
    sleep 0.3
  done
  cat "$work/parts.txt"
  fail "$2: the parts at the stand-in differ (see above)"
}
parts_match() {
  python3 - "$record.live" "$@" <<'PY'
import json, re, sys
record, path, what, checks = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
last = None
for line in open(record, encoding="utf-8", errors="replace"):
    try:
        r = json.loads(line)
    except Exception:
        continue
    if r["target"].split("?")[0] == path:
        last = r
if last is None:
    print("no request to", path); sys.exit(1)
parts = {}
for block in last["body"].split("\r\n--"):
    head, _, value = block.partition("\r\n\r\n")
    m = re.search(r'name="([^"]+)"', head)
    if m:
        parts[m.group(1)] = value
bad = False
for c in checks:
    if c.startswith("-"):
        ok = c[1:] not in parts
    elif c.startswith("+"):
        ok = c[1:] in parts
    else:
        k, v = c.split("=", 1)
        ok = parts.get(k) == v
    if not ok:
        print(what + ":", c, "but", {k: v for k, v in parts.items() if len(v) < 80}); bad = True
sys.exit(1 if bad else 0)
PY
}
expect_form_field() {  # path key value what
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    field_match "$@" > "$work/field.txt" && { cat "$work/field.txt"; return 0; }
    sleep 0.3
  done
  cat "$work/field.txt"
  fail "$4: \"$2\" did not arrive as \"$3\""
}
field_match() {
  python3 - "$record.live" "$@" <<'PY'
import json, sys, urllib.parse as u
record, path, key, value = sys.argv[1:5]
last = None
for line in open(record, encoding="utf-8", errors="replace"):
    try:
        r = json.loads(line)
    except Exception:
        continue
    if r["target"].split("?")[0] == path:
        last = r
got = u.parse_qs(last["body"]).get(key, [""])[0] if last else None
print("  arrived:", repr(got))
sys.exit(0 if got == value else 1)
PY
}

# The upload form (850 x 594): rows 45 pixels apart from y 33, inputs from x 108.
W=850 H=594
row() { echo $((33 + $1 * 45 + 17)); }
# Chooses the picture through the real file dialog and takes the whole crop.
choose_picture() {
  click 289 365
  local d=""
  for _ in $(seq 1 50); do
    d="$(xdotool search --onlyvisible --name '^选择图片文件$' 2>/dev/null | head -1)" && [ -n "$d" ] && break
    sleep 0.1
  done
  [ -n "$d" ] || fail "no file dialog \"选择图片文件\""
  sleep 0.5
  xs_typein "$work/oak.png"
  xs_keys Return
  sleep 1
  xdotool search --onlyvisible --name '^选择图片文件$' > /dev/null 2>&1 && fail "the file dialog stayed open"
  form_shot "${1:-crop.png}" $W $H
  click $((462 + 67)) $((524 + 20))
}

# ----- an empty upload form, the checks -----
open_form $W $H FormUserUploadMat ""
form_shot 01-upload-empty.png $W $H
click $((462 + 67)) $((524 + 20))
xs_stage_wait_printed "notice|error|请填入有效的材质名称" "OK on the empty form"
field 229 "$(row 3)" "Living room paint"
click $((462 + 67)) $((524 + 20))
xs_stage_wait_printed "notice|error|请选择有效的材质图片文件" "OK without a picture"
[ "$(xs_count_requests POST /rest/material/api/add/301)" = 0 ] || fail "a check let a request through"
step "the empty form's checks"

# ----- a picture, the lists, wall paint's area; OK -----
choose_picture 02-crop.png
click $((462 + 67)) $((524 + 20))
xs_stage_wait_printed "notice|error|请选择有效的风格" "OK without a style"
choose 229 "$(row 2)" 1                  # 现代
choose 163 "$(row 1)" 3                  # 墙漆
choose 293 "$(row 1)" 1                  # 乳胶漆
field 207 "$(row 6)" "12.5"              # the area: "墙漆" shows one field
form_shot 03-upload-filled.png $W $H
doc_shot material-upload-form.png $W $H
n=$(xs_count_requests POST /rest/material/api/add/301)
click $((462 + 67)) $((524 + 20))
xs_wait_request POST /rest/material/api/add/301 "$n" "the upload"
xs_stage_wait_printed "closed" "the upload"
xs_stage_wait_printed "notice|ok|上传成功" "the upload"
expect_parts /rest/material/api/add/301 "the upload" "mat_name=Living room paint" style=1 ctg=13 \
  spec_type=1 spec_area=12.5 -spec_length length=400 width=600 attribute=0 +file_name
step "uploaded into 默认分组 with its area"

# ----- into the living-room group; sizes in thousandths -----
open_form $W $H FormUserUploadMat '/groupInfo/{"id": 302, "name": "客厅材质"}'
form_shot 04-upload-group.png $W $H
field 229 "$(row 3)" "Oak"
choose_picture
choose 229 "$(row 2)" 3                  # 其他
choose 163 "$(row 1)" 1                  # 涂料
choose 293 "$(row 1)" 3                  # 艺术漆
field 153 "$(row 6)" "1000"
field 273 "$(row 6)" "12345.67"
# The picture size: unlocked, its length no longer follows the width.
click 213 "$(row 5)"
field 153 "$(row 5)" "200"
n=$(xs_count_requests POST /rest/material/api/add/302)
click $((462 + 67)) $((524 + 20))
xs_wait_request POST /rest/material/api/add/302 "$n" "the upload into 客厅材质"
expect_parts /rest/material/api/add/302 "sizes" mat_name=Oak style=9 ctg=9 spec_type=2 \
  spec_length=1000000 spec_width=12345670 -spec_area length=200 width=600
step "uploaded into 客厅材质: 1000 x 12345.67 mm as 1000000 x 12345670"

# ----- the first upload edited: no new picture -----
open_form $W $H --album 301 FormUserUploadMat '/modifyMode/{"id": 6002, "file_name": ""}'
form_shot 05-edit.png $W $H
field 229 "$(row 3)" "Living room paint 2"
n=$(xs_count_requests PATCH /rest/material/api/301/6002)
click $((462 + 67)) $((524 + 20))
xs_wait_request PATCH /rest/material/api/301/6002 "$n" "the edit"
expect_parts /rest/material/api/301/6002 "the edit" "mat_name=Living room paint 2" ctg=13 spec_type=1 \
  spec_area=12.5 -file_name
step "edited 6002 without a new picture"

# ----- the group and name form (400 x 240) -----
GW=400 GH=240
open_form $GW $GH FormUserCreateGroup ""
form_shot 06-group-new.png $GW $GH
click 200 125
xs_typein "默认分组"
click 290 195
sleep 0.5
form_shot 07-group-refused.png $GW $GH
doc_shot material-group-form.png $GW $GH
xs_stage_printed "closed" && fail "a reserved group name closed the form"
[ "$(xs_count_requests POST /rest/material/api/group/)" = 0 ] || fail "a reserved group name was sent"
click 200 125
xs_typein "Study"
n=$(xs_count_requests POST /rest/material/api/group/)
click 290 195
xs_wait_request POST /rest/material/api/group/ "$n" "the new group"
xs_stage_wait_printed "closed" "the new group"
expect_form_field /rest/material/api/group/ name "Study" "the new group"
step "group form: 默认分组 refused, Study created"

open_form $GW $GH FormUserCreateGroup "EditMat/301/6002"
form_shot 08-material-rename.png $GW $GH
click 200 125
xs_typein "a&b=c+d"
n=$(xs_count_requests PATCH /rest/material/api/301/6002)
click 290 195
xs_wait_request PATCH /rest/material/api/301/6002 "$n" "the material rename"
expect_form_field /rest/material/api/301/6002 mat_name "a&b=c+d" "the material rename"
step "material 6002 renamed to a&b=c+d"

# ----- the brand account: what remains of its quota -----
open_form $W $H --account brand --password brand123 FormUserUploadMat ""
field 229 "$(row 3)" "Brand tile"
choose_picture
choose 229 "$(row 2)" 1
choose 163 "$(row 1)" 1
choose 293 "$(row 1)" 1
click $((462 + 67)) $((524 + 20))
xs_stage_wait_printed "closed" "the brand upload"
for _ in $(seq 1 50); do grep -q "^notice|ok|上传成功，剩余上传次数：" "$stage_out" && break; sleep 0.1; done
grep -q "^notice|ok|上传成功，剩余上传次数：49$" "$stage_out" || fail "the brand upload told no remaining count of 49"
sleep 0.3
shot "$out/09-brand-notice.png" "$fx" "$fy" 1130 760
xs_stage_close
step "done (pictures and logs in $out)"
