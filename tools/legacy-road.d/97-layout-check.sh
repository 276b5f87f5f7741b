# The layout check over the older pages that a user meets most (sourced by
# tools/legacy-road.sh, which provides lr_check_layout and fail): each page is
# shown on its own, once loaded, and must hold no two visible sibling widgets
# that overlap (the loading mask and menus are meant to lie over), no widget
# out of its parent and no text wider or taller than its label or button.

lr_check_layout Ui_RollMessageDisplay
lr_check_layout MainPageCollections_CreateForm
lr_check_layout MainPageIndexCollectionsObjects
lr_check_layout MainPageIndexCollections
lr_check_layout TopPageIndexCollections
lr_check_layout MainPageCollectionsObjects
lr_check_layout PageCollectionsObjects_RowItem
