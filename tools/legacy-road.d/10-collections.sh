# The user's collections as demo: my albums and the models in no album (hover,
# a delete, a refused one: the road's stand-in fails album 3 and model 8003),
# and the long text box and image browser the album pages use.
# Sourced by tools/legacy-road.sh.

# ----- my albums: "新建相册", then albums 1 to 5 (195 x 250 cards from (8, 80)) -----
album_card_x() { echo $((8 + $1 * 196)); }
lr_open MainPageCollectionsIndex
sleep 1.5
lr_hover $(( $(album_card_x 2) + 97 )) 200
lr_shot albums
# The delete button shows on the hovered card's top right.
lr_click $(( $(album_card_x 2) + 164 )) 106
for _ in $(seq 1 50); do lr_output_has "相册删除成功" && break; sleep 0.1; done
lr_output_has "Quorvan云设计_我的收藏:|相册删除成功" || fail "deleting album 2 printed no success bubble"
lr_expect_request DELETE /rest//album/api/2
lr_expect_request GET "/rest//album/api/list/1001?page=1&page_size=100"
sleep 1.5
# Album 3 moved to the third place; the stand-in refuses it.
lr_hover $(( $(album_card_x 2) + 97 )) 200
lr_click $(( $(album_card_x 2) + 164 )) 106
for _ in $(seq 1 50); do lr_output_has "相册删除失败" && break; sleep 0.1; done
lr_output_has "相册删除失败" || fail "the refused deletion of album 3 printed no failure bubble"
lr_expect_request DELETE /rest//album/api/3
sleep 1
lr_shot albums-after-delete

# ----- the models in no album: 8002, 8003 (190 x 220 cards from (10, 56)) -----
model_card_x() { echo $((10 + $1 * 196)); }
lr_open MainPageCollectionsNoAlbum 0
sleep 1.5
lr_hover $(( $(model_card_x 1) + 95 )) 150
lr_shot noalbum
lr_click $(( $(model_card_x 1) + 158 )) 77
for _ in $(seq 1 50); do lr_output_has "模型删除失败" && break; sleep 0.1; done
lr_output_has "模型删除失败" || fail "the refused deletion of model 8003 printed no failure bubble"
lr_expect_request DELETE /rest//model/api/8003
lr_hover $(( $(model_card_x 0) + 95 )) 150
lr_click $(( $(model_card_x 0) + 158 )) 77
for _ in $(seq 1 50); do lr_output_has "模型删除成功" && break; sleep 0.1; done
lr_output_has "模型删除成功" || fail "deleting model 8002 printed no success bubble"
lr_expect_request DELETE /rest//model/api/8002
lr_expect_request GET "/rest//model/api/noalbum/list?page=1&page_size=100"

# ----- the long text box: "编辑>>" opens the whole text in its popup -----
lr_open Ui_LongTxtEditer
lr_click 670 72
sleep 0.5
lr_shot long-text

# ----- the image browser over its owner -----
lr_open Ui_DetailImageBrowser
lr_click 70 25
sleep 2
lr_shot image-browser
