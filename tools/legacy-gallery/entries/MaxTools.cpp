// The 3ds Max upload tools in the gallery: the upload window as the hub makes
// it (its slot, with the text given after the class name, empty for a local
// upload), the batch upload page and the category chooser with its path
// display. The catalogue's categories are read from the stand-in first and
// the catalogue pages' trees built, as the chooser's side bar shows them.
// Every box is printed as a GBK line
// "box|title|text" before it is shown, for tools/legacy-road.sh.
#include "../GalleryOutput.h"
#include "../GalleryRegistry.h"

#include "drivers/models/SkItem_DataDriver.h"
#include "legacy/collections/ListPageDriver.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu.h"
#include "legacy/upload/categories/PageUploadToModelLibMenuChoosedDisplay.h"
#include "legacy/upload/max/MainPageUploadToModelLib.h"
#include "legacy/upload/max/WindowUploadModel.h"
#include "shell/UiDriverManager.h"
#include "app/helpers/MessageAsker.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCodec>

#include <cstdio>

namespace {

void LoadCategories()
{
    SkItem_DataDriver *models = MMSCMibSingleton<SkItem_DataDriver>::instance();
    models->ApiGetCategoryTables();
    models->ApiGetCategoryRelations();
    // The chooser's side bar shows the trees the catalogue pages keep.
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->CreatePageDrivers();
    for (int page = 301; page <= 310; ++page)
        hub->GetPageDriver(page)->LoadCategoryTree();
}

QWidget *UploadWindow(const QStringList &args)
{
    gallery::PrintBoxes();
    LoadCategories();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->Slot_user_upload_model_show(args.value(0));
    auto *window = qobject_cast<WindowUploadModel *>(hub->GetUi(UiDriverManager::UiUploadModelWindow));
    if (window) {
        QObject::connect(window, &WindowUploadModel::signal_upload_handed_over, window, [window] {
            QStringList pairs;
            for (auto it = window->KeyMap().constBegin(); it != window->KeyMap().constEnd(); ++it)
                pairs << it.key() + "=" + it.value();
            gallery::Print("handed|" + pairs.join("|"));
        });
    }
    return window;
}

QWidget *BatchPage(const QStringList &)
{
    gallery::PrintBoxes();
    LoadCategories();
    auto *page = new MainPageUploadToModelLib;
    page->resize(760, 560);
    return page;
}

QWidget *Chooser(const QStringList &)
{
    LoadCategories();
    auto *host = new QWidget;
    auto *grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    auto *chooser = new MainPageUploadToModelLibMenu(host);
    auto *display = new PageUploadToModelLibMenuChoosedDisplay(host);
    grid->addWidget(chooser, 0, 0);
    grid->addWidget(display, 0, 1);
    grid->setColumnStretch(1, 1);
    QObject::connect(chooser, &MainPageUploadToModelLibMenu::signal_display_menu_item_name, display,
                     &PageUploadToModelLibMenuChoosedDisplay::slot_display_menu_item_name, Qt::QueuedConnection);
    host->resize(560, 400);
    return host;
}

const bool maxToolsRegistered =
    gallery::Register({"WindowUploadModel", "the 3ds Max model upload window, made and shown by the hub "
                                            "(optional argument: the 3ds Max side's hand-over text)",
                       UploadWindow})
    && gallery::Register({"MainPageUploadToModelLib", "the batch model upload page with its progress overlay",
                          BatchPage})
    && gallery::Register({"MainPageUploadToModelLibMenu", "the model category chooser beside its path display",
                          Chooser});

} // namespace
