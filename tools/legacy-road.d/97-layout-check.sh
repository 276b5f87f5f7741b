# The layout check over every page and tool the gallery shows (sourced by
# tools/legacy-road.sh, which provides lr_check_layout and fail): each class
# is shown on its own with its default arguments, once loaded, and must hold
# no two visible sibling widgets that overlap (the loading masks, menus and
# the strips named in LayoutCheck::PageAllowances are meant to lie over), no
# widget out of its parent and no text wider or taller than its label,
# button, check box or placeholder. Then the pages the other steps open with
# arguments of their own, as they open them.

classes="$("$gallery" --help | sed -n 's/^  \([A-Za-z_][A-Za-z0-9_]*\)  .*$/\1/p')"
[ "$(echo "$classes" | wc -w)" -ge 80 ] || fail "the gallery lists $(echo "$classes" | wc -w) classes"
for class in $classes; do
  lr_check_layout "$class"
done
step "the layout check passed over $(echo "$classes" | wc -w) gallery classes"

lr_check_layout FrontLevelWidgetsContainer 8101
lr_check_layout FrontLevelWidgetsContainer 8103
lr_check_layout MiniMain panel 1
lr_check_layout MiniMain pages
lr_check_layout PK_From 2
lr_check_layout HorizontalBarFilterMenu narrow
lr_check_layout TopPageIndexCollections 北欧
lr_check_layout MainPageIndexCollectionsObjects
lr_check_layout WindowUploadModel "[x,2014,D:/m/a.max,D:/m/a.png]"
