// The older mini window, built as a caller would (it has none in the
// program): its title area with the signed-in user, the middle area with the
// main menu and its panels, and the bottom bar. Its parts answer the hub as
// they would in the program.
#include "GalleryRegistry.h"

#include "app/MMSCMibSingleton.h"
#include "data/session/Login2_DataDriver.h"
#include "legacy/mini/MiniMain.h"
#include "legacy/mini/MiniMainMiddle.h"
#include "legacy/mini/MiniMainTop.h"
#include "shell/UiDriverManager.h"

namespace {

// Title area 168, the album menu 499, the bottom bar 33.
const int kHeight = 700;

// [panel CODE] [unread N]: the middle area's panel and the title area's
// unread news count to show first.
QWidget *MakeMiniMain(const QStringList &args)
{
    auto *mini = new MiniMain(nullptr);
    mini->resize(280, kHeight);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->slot_relogin_set(MMSCMibSingleton<Login2_DataDriver>::instance()->GetAccount());
    hub->Slot_reload_unread_user_new_count();
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == "panel")
            mini->GetMiddle()->SwitchPage(args.at(i + 1).toInt());
        else if (args.at(i) == "unread")
            mini->Top()->SetUnreadNewsCount(args.at(i + 1).toInt());
    }
    return mini;
}

const bool registered = gallery::Register(
    {"MiniMain", "[panel CODE] [unread N] the mini window with its title area, middle area and bottom bar",
     MakeMiniMain});

} // namespace
