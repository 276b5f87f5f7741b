# The collaborative task pages as the brand account (it owns the stand-in's
# projects and is in charge of a component of another account's project):
# the project page's status pop-up, a rename with "&" and "%", the folder of
# a project never downloaded and then downloaded, a component reassigned
# through the sub-user chooser, a version made the default, the no-project
# panel, and the mini window's task list opening projects.
# Sourced by tools/legacy-road.sh.

# The gallery signed in as brand: a wrapper of the road's copy (exec keeps
# the process the road waits for and ends).
tasks_saved_gallery="$gallery"
gallery="$work/tasks-gallery-$$"
printf '#!/bin/sh\nexec "%s" --account brand --password brand123 "$@"\n' "$tasks_saved_gallery" > "$gallery"
chmod +x "$gallery"
# The project driver's folder dialogs answer with this folder.
tasks_folder="$work/task-projects"
mkdir -p "$tasks_folder"
tasks_wait_output() {
  for _ in $(seq 1 50); do lr_output_has "$1" && return 0; sleep 0.1; done
  return 1
}

# ----- the project page of project 1 (1000 x 640) -----
lr_open MainPageTasks project 1 "folder=$tasks_folder"
sleep 2
# The status link "进行中" opens the pop-up under it; "保存" sends "已完成".
lr_click 930 34
sleep 0.5
lr_click 892 140
sleep 1
lr_expect_request PATCH /rest/prj/api/1
# The creator renames the project: a click turns the name into an editor.
lr_click 136 41
lr_click 250 41
lr_key End
lr_type " & 100%"
# The editor's tick (22 x 22, right of the 310-pixel editor) saves the name:
# the second PATCH of the project after the status's.
lr_click 406 33
sleep 1.5
lr_expect_count 2 PATCH /rest/prj/api/1
# Never downloaded: the folder cannot be opened.
lr_click 218 156
tasks_wait_output "该项目还未同步过，不能打开目录" || fail "opening the folder of a project never downloaded printed no bubble"
# Downloaded into the chosen folder, then opened.
lr_click 140 156
for _ in $(seq 1 100); do [ -f "$tasks_folder/别墅.skp" ] && [ -f "$tasks_folder/别墅/庭院.skp" ] && break; sleep 0.1; done
[ -f "$tasks_folder/别墅/庭院.skp" ] || fail "the project was not downloaded into the chosen folder"
sleep 1
lr_click 218 156
sleep 0.5
grep -qF "task-projects" "$work/opened.txt" 2>/dev/null || fail "the project folder was not opened"
lr_shot tasks-project

# ----- the component page of 庭院 (a click on its card) -----
lr_click 290 308
sleep 2
# The creator reassigns it: the chooser under the person in charge, its
# second line, "保存".
lr_click 925 31
sleep 1.5
lr_click 835 120
lr_click 905 432
sleep 1.5
lr_expect_request PATCH /rest/prj/api/component/2
lr_expect_request GET "/rest/user/sub_users?format=json"
# Its folder: the main component's folder of the download.
lr_click 220 183
sleep 0.5
[ "$(grep -c "task-projects/." "$work/opened.txt")" -ge 1 ] \
  || fail "the component folder was not opened: $(cat "$work/opened.txt")"
lr_shot tasks-component

# ----- back to the project, then 别墅: version 1 becomes the default -----
lr_click 43 31
sleep 1.5
lr_click 115 308
sleep 2
lr_hover 290 400
lr_click 335 352
sleep 2
lr_expect_request PATCH /rest/prj/api/skp/1

# ----- no project -----
lr_open MainPageTasks none

# ----- the mini window's task list beside the task pages (1230 x 640) -----
lr_open MiniMainTasksListView
sleep 2
lr_expect_request GET "/rest/prj/api/list?format=json"
# In progress: 山地酒店 alone (湖畔别墅 was set done above), another
# account's: opened, no delete button.
lr_click 54 42
sleep 1.5
# The done tab from the cache: 湖畔别墅 and 城市公寓; the brand's own line
# offers its delete button when clicked.
lr_click 141 15
sleep 1.5
lr_click 54 42
sleep 1.5
lr_shot tasks-mini
# Deleted: the list reloads the projects in progress.
lr_hover 120 42
lr_click 213 42
sleep 2
lr_expect_request DELETE /rest/prj/api/1

gallery="$tasks_saved_gallery"
