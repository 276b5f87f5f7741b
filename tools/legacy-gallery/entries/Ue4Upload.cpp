// The UE4 upload tools in the gallery: both tools as the hub makes them (its
// two slots), their material editor and the two path inputs. Every box the
// tools put up is printed as a GBK line "box|title|text" before it is shown,
// for tools/legacy-road.sh; the box itself stays for the user to answer.
#include "../GalleryOutput.h"
#include "../GalleryRegistry.h"

#include "legacy/upload/WindowUE4UploadTool_MatEdit.h"
#include "legacy/upload/WindowUE4UploadTool_SelectBatchPathEdit.h"
#include "legacy/upload/WindowUE4UploadTool_SelectPathLineEdit.h"
#include "shell/UiDriverManager.h"
#include "app/helpers/MessageAsker.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextCodec>

#include <cstdio>

namespace {

// Makes one of the hub's own tools: the member pointer picks the hub's show slot, and the id then
// fetches the widget. Nothing here checks that the two belong together, so each caller must pass
// the id and the slot of the same tool.
QWidget *Tool(int uiId, void (UiDriverManager::*show)())
{
    // Comes before the show slot, so that a box put up while the tool opens is printed too.
    gallery::PrintBoxes();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    (hub->*show)();
    // A null from the hub reaches main() as an entry that cannot be made, and the gallery ends
    // with exit code 1.
    return hub->GetUi(uiId);
}

// The constant exists for its initializer, which fills the list that gallery::Find and
// gallery::Entries read. The && chain runs from left to right and stops at the first false, so
// entries after a refused one are not registered.
const bool ue4UploadRegistered =
    gallery::Register({"WindowUE4UploadTool", "the UE4 mesh upload tool, made and shown by the hub",
                       [](const QStringList &) {
                           return Tool(UiDriverManager::UiUE4UploadTool, &UiDriverManager::Slot_ue4_upload_tool_show);
                       }})
    && gallery::Register({"WindowUE4UploadMatTool", "the UE4 material upload tool, made and shown by the hub",
                          [](const QStringList &) {
                              return Tool(UiDriverManager::UiUE4UploadMatTool,
                                          &UiDriverManager::Slot_ue4_upload_mat_tool_show);
                          }})
    && gallery::Register({"WindowUE4UploadTool_MatEdit", "the mesh tool's material layer editor",
                          [](const QStringList &) -> QWidget * {
                              gallery::PrintBoxes();
                              // Built without a parent, so that main() shows it as a window of its
                              // own and the layout check finds it among the top-level widgets.
                              auto *page = new WindowUE4UploadTool_MatEdit(nullptr);
                              page->resize(567, 400);
                              return page;
                          }})
    && gallery::Register({"WindowUE4UploadTool_SelectPathLineEdit", "a path field for UE4 files",
                          [](const QStringList &) -> QWidget * {
                              auto *field = new WindowUE4UploadTool_SelectPathLineEdit(
                                  QStringLiteral("UE4 Files (*.uasset)"), nullptr);
                              field->SetLabelText(QStringLiteral("打包后mesh文件"));
                              field->resize(500, 35);
                              return field;
                          }})
    && gallery::Register({"WindowUE4UploadTool_SelectBatchPathEdit", "the material input's dropped file list",
                          [](const QStringList &) -> QWidget * {
                              auto *list = new WindowUE4UploadTool_SelectBatchPathEdit(nullptr);
                              list->SetFilter(QStringLiteral("UE4 Files (*.uasset)"));
                              list->resize(400, 160);
                              return list;
                          }});

} // namespace
