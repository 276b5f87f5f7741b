# The older browse pages, driven with real X input (sourced by
# tools/legacy-road.sh): the title strip's double click; the avatar menu's
# logout; the bottom bar's download notice; the model browse page on the
# stand-in's 45 chairs (20 cards, 40 after the wheel reaches the end, 45 after
# the next; a free chair downloaded through its card: the file arrives and the
# card shows the open-folder look; the first attribute menu's "甲类": the menu
# reads it, the grid shows the odd chairs and chair 701 keeps its look); the
# texture page's categories (each pick changes the grid and its request); the
# news page's links (list links stay, the article goes to the browser); the
# detail popup unpacking chair 701's zip beside a folder of the user's named
# 701, which stays as it was.

# Where things stand in the gallery windows (measured on their pictures): the
# first card of the browse page, the top of its first attribute menu, and the
# news list's article and list links.
BR_CARD_X=10 BR_CARD_Y=49 BR_MENU_Y=14 BR_ARTICLE_Y=90 BR_LIST_Y=130

br_wait_output() {  # text [tenths]
  for _ in $(seq 1 "${2:-100}"); do lr_output_has "$1" && return 0; sleep 0.1; done
  return 1
}

# ----- the title strip: a double click anywhere on it ------------------------
lr_open MainMiddleTop
lr_shot title-strip
xdotool mousemove --sync $((gx + 200)) $((gy + 15)) click --repeat 2 --delay 80 1
br_wait_output "MainMiddleTop|double-clicked" 30 || fail "MainMiddleTop: the double click was not reported"

# ----- the avatar menu: the name strip at (20, 12, 120 x 15) ----------------
lr_open UserAvatarMenu
lr_shot avatar-menu
# The drop-down button is the name area's right column (17 px) at x 20 + 85.
lr_click 113 19
sleep 0.5
# The drop-down opens at the strip's corner + (70, 18), 40 x 20.
lr_click $((20 + 70 + 20)) $((12 + 18 + 10))
br_wait_output "UserAvatarMenu|logout|1|用户名" 30 || fail "UserAvatarMenu: the logout did not reset the name"

# ----- the bottom bar: two model files downloading ---------------------------
lr_open BottomBar
lr_shot bottom-bar
lr_output_has "BottomBar|notice|2个模型文件正在下载中" || fail "BottomBar: the notice does not count two downloads"

# ----- the model browse page -------------------------------------------------
lr_open MainPageModelBrowse
sleep 3
lr_shot browse-page
# The wheel over the grid down to its end adds 20 cards, then the last 5.
lr_hover 500 400
for want in 40 45; do
  for _ in $(seq 1 40); do
    xdotool click 5
    lr_output_has "MainPageModelBrowse|cards|$want" && break
    sleep 0.1
  done
  lr_output_has "MainPageModelBrowse|cards|$want" || fail "MainPageModelBrowse: no $want cards after scrolling to the end"
done
# A card under the pointer shows its button bar, big-picture and collect buttons.
lr_open MainPageModelBrowse
sleep 3
lr_hover $((BR_CARD_X + 95)) $((BR_CARD_Y + 100))
lr_shot browse-card-hover
# Its action button downloads chair 701's .skp file, which arrives where the
# card looks for it; the card then shows the open-folder look.
br_wait_output "MainPageModelBrowse|action|701|" || fail "MainPageModelBrowse: the first card is not chair 701"
read -r ax ay <<< "$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -F "MainPageModelBrowse|action|701|" | tail -1 |
  cut -d'|' -f4,5 | tr '|' ' ')"
lr_click "$ax" "$ay"
br_wait_output "MainPageModelBrowse|finished|701|1" 150 || fail "MainPageModelBrowse: chair 701's file did not arrive"
card="$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -F "MainPageModelBrowse|card|701|" | tail -1)"
[ "$(echo "$card" | cut -d'|' -f4)" = "拖动模型到SketchUp中" ] || fail "MainPageModelBrowse: the card's look after the download: $card"
skp="$(echo "$card" | cut -d'|' -f5)"
[ "${skp##*/}" = 701.skp ] && [ -s "$skp" ] || fail "MainPageModelBrowse: chair 701's file is not at $skp"
lr_expect_request GET "/static/client/upload/models/701.skp"
lr_hover $((BR_CARD_X + 95)) $((BR_CARD_Y + 110))
lr_hover $((BR_CARD_X + 95)) $((BR_CARD_Y + 100))
lr_shot browse-card-downloaded
# The first attribute menu ("材质", menu 1 at x 10..116 of the bar) opens its
# list: "全部", "甲类", "乙类", where the gallery prints them.
lr_click 60 24
br_wait_output "MainPageModelBrowse|entry|甲类|" 30 || fail "MainPageModelBrowse: the first menu's list shows no 甲类"
sleep 0.5
lr_shot browse-filter-menu
# "甲类": the menu reads it, the grid asks for that value and shows the odd
# chairs (the stand-in's "甲类"), chair 701 still with its file downloaded.
read -r ex ey <<< "$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -F "MainPageModelBrowse|entry|甲类|" | tail -1 |
  cut -d'|' -f4,5 | tr '|' ' ')"
lr_click "$ex" "$ey"
br_wait_output "MainPageModelBrowse|menu|甲类" 30 || fail "MainPageModelBrowse: the menu does not read 甲类 after its pick"
br_wait_output "MainPageModelBrowse|grid|20|餐椅 01,餐椅 03,餐椅 05,餐椅 07,餐椅 09" 150 ||
  fail "MainPageModelBrowse: the grid does not show the 甲类 chairs"
lr_expect_request GET "/legacy/model/getModelByQuery?categoryId=41&attributes=71%3A7101&pageSize=140&currentPage=1"
lr_hover $((BR_CARD_X + 95)) $((BR_CARD_Y + 100))
card="$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -F "MainPageModelBrowse|look|701|" | tail -1)"
[ "$(echo "$card" | cut -d'|' -f4)" = "拖动模型到SketchUp中" ] ||
  fail "MainPageModelBrowse: chair 701 lost its downloaded look after the pick: $card"
lr_shot browse-filtered

# ----- the texture page: the catalogue's texture categories -----------------
lr_open MainPageTextureBrowse
# Before a pick the grid shows the whole texture section (720).
br_wait_output "MainPageTextureBrowse|grid|5|橡木纹,胡桃木纹,松木纹,大理石,花岗岩" 100 ||
  fail "MainPageTextureBrowse: the texture section's five textures are not shown"
lr_expect_request GET "/legacy/model/getModelByQuery?categoryId=720&pageSize=140&currentPage=1"
br_wait_output "MainPageTextureBrowse|row|石材贴图|" 100 || fail "MainPageTextureBrowse: the side bar shows no categories"
# The gallery prints the rows again if they move: the last place counts.
sleep 1
for pick in "木纹贴图 721 3 橡木纹,胡桃木纹,松木纹" "石材贴图 722 2 大理石,花岗岩"; do
  read -r name category count cards <<< "$pick"
  read -r rx ry <<< "$(iconv -f GBK -t UTF-8 "$work/gallery.out" | grep -F "MainPageTextureBrowse|row|$name|" | tail -1 |
    cut -d'|' -f4,5 | tr '|' ' ')"
  [ -n "$rx" ] || fail "MainPageTextureBrowse: no row $name in the side bar"
  lr_click "$rx" "$ry"
  br_wait_output "MainPageTextureBrowse|grid|$count|$cards" 300 ||
    fail "MainPageTextureBrowse: picking $name did not show $cards"
  lr_expect_request GET "/legacy/model/getModelByQuery?categoryId=$category&pageSize=140&currentPage=1"
  sleep 1
  [ "$category" = 721 ] && lr_shot texture-browse
done

# ----- the news page ---------------------------------------------------------
lr_open MainPageNews
sleep 3
lr_shot news-page
lr_click 60 "$BR_ARTICLE_Y"
br_wait_output "MainPageNews|browser|/www/news/7.html" 50 || fail "MainPageNews: the article did not go to the browser"
lr_click 40 "$BR_LIST_Y"
sleep 2
lr_expect_request GET "/www/bbs/list/client"
lr_expect_request GET "/www/bbs/list/client?page=2"

# ----- the detail popup of chair 701, its zip unpacked -----------------------
# A folder of the user's under the archive's name, holding a file of the
# model's name: the zip unpacks into a folder of the program's own beside it.
br_dl="$(dirname "$skp")"
mkdir -p "$br_dl/701"
echo "the user's own chair" > "$br_dl/701/voq-gallery-chair.max"
echo "the user's notes" > "$br_dl/701/my-notes.txt"
br_user_folder() { (cd "$br_dl" && find 701 -printf '%p %s %m %T@\n' | sort | md5sum); }
br_users="$(br_user_folder)"
lr_open PopupDetailAndDownload unpack
br_wait_output "PopupDetailAndDownload|unzip|701|done" 100 || fail "PopupDetailAndDownload: chair 701's zip was not unpacked"
[ "$(br_user_folder)" = "$br_users" ] || fail "PopupDetailAndDownload: unpacking chair 701's zip changed the user's folder 701"
br_unpacked="$(ls -d "$br_dl"/701.unpack-*/ 2>/dev/null | head -1)"
[ -f "${br_unpacked}voq-gallery-chair.max" ] && [ -f "${br_unpacked}.voq-unpack" ] ||
  fail "PopupDetailAndDownload: chair 701's zip is not in a folder of the program's own beside the user's 701"
sleep 2
# The window has grown to hold the whole popup since it opened.
eval "$(xdotool getwindowgeometry --shell "$gwin" | sed 's/^/br_/')"
gx=$br_X gy=$br_Y gw=$br_WIDTH gh=$br_HEIGHT
lr_shot detail-popup
