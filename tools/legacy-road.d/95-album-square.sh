# The public album square and its top page as demo: the recommended albums,
# a keyword search handed to the top page (and its remote log, also of a
# second search "chair": ".../remote_log/kw=chair,t_id=0"), paging and a
# hot tag there, an album opened and its creator's link (a mobile number,
# shown masked). Sourced by tools/legacy-road.sh.

# ----- the square: "网友相册推荐", cards of 195 x 250 from (8, 80) -----
lr_open MainPageIndexCollections
sleep 2
lr_expect_request GET "/rest//album/api/topList?page=1&page_size=100"
lr_expect_request GET "/rest//tag/api/hot/list"
lr_shot album-square

# ----- a keyword search opens the top page: "北欧", twelve albums -----
lr_click 280 39
sleep 0.5
xs_type_each "北欧"
xdotool key Return
sleep 2.5
lr_expect_request GET "/rest//album/api/list/more?keywords=%E5%8C%97%E6%AC%A7&page=1"
lr_expect_request GET "/rest/remote_log/kw=%E5%8C%97%E6%AC%A7,t_id=0"
lr_shot album-top-search
# Page 2 of the results (the page bar at the bottom).
lr_click 377 667
sleep 2
lr_expect_request GET "/rest//album/api/list/more?keywords=%E5%8C%97%E6%AC%A7&page=2"
# The hot tag "北欧" (id 3) replaces the keyword, at the page shown.
lr_click 915 104
sleep 2
lr_expect_request GET "/rest//album/api/list/more?page=2&tag=3"
lr_shot album-top-tag
# The return button only hides the top page: the square is in front again.
lr_click 60 53
sleep 1
# Another search from the square: its remote log as the server reads it.
lr_click 280 39
sleep 0.5
xdotool key ctrl+a
xs_type_each "chair"
xdotool key Return
sleep 2.5
lr_expect_request GET "/rest/remote_log/kw=chair,t_id=0"
lr_click 60 53
sleep 1

# ----- an album of the square: "北欧客厅" (album 7) of 13812345678 -----
lr_click $((8 + 2 * 196 + 97)) 200
sleep 2.5
lr_expect_request GET "/rest//album/api/pic/list/7?page=1&page_size=100"
lr_expect_request GET "/static/files/demo/qr/album7.png"
lr_shot album-models
# The creator's link (138****5678) lists that creator's albums.
lr_click 232 24
sleep 2
lr_expect_request GET "/rest//album/api/list/1501?page=1&page_size=100"
lr_shot album-creator
