// The older browse pages, each built as its creator would: the title strip,
// the avatar menu and the bottom bar, the model browse page on the stand-in's
// chairs (category 41: 45 models, six attributes), its search variant, the
// texture page, the news page and the item detail popup in its front-level
// layer. What they send is printed on standard output as GBK lines
// "Class|what" (for tools/legacy-road.sh).
#include "GalleryOutput.h"
#include "GalleryRegistry.h"

#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisZipCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "data/records/ShowItemDataModel.h"
#include "legacy/bars/BottomBar.h"
#include "legacy/bars/MainMiddleTop.h"
#include "legacy/bars/MyLoadingShow.h"
#include "legacy/bars/UserAvatarMenu.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/BrowseModeSmall_RowItem.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "legacy/browse/MainPageModelBrowse.h"
#include "legacy/browse/MainPageModelBrowseSearch.h"
#include "legacy/browse/MainPageNews.h"
#include "legacy/browse/MainPageTextureBrowse.h"
#include "legacy/browse/filters/FilterListMenu.h"
#include "legacy/browse/filters/ListMenu_ViewTable_RowItem.h"
#include "legacy/browse/filters/ShopItemFilterMenu.h"
#include "legacy/browse/filters/Ui_FilterBar.h"
#include "legacy/collections/ListPageDriver.h"
#include "legacy/download/FrontLevelWidgetsContainer.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "library/filters/sidebar/SideBarFilterMenu.h"
#include "library/filters/sidebar/SideBar_ViewTable.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QTextCodec>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

QString Static(const QString &path)
{
    // The stand-in's static files, as the catalogue's answers give them.
    return QString::fromStdString(HOST_STATIC) + "/" + path;
}

QWidget *BrowseHost(int w, int h, const QColor &colour)
{
    auto *host = new QWidget;
    host->resize(w, h);
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, colour);
    host->setPalette(palette);
    return host;
}

// Every finished model file is printed.
void PrintFinishedDownloads(const QString &className, QObject *context)
{
    QObject::connect(
        UiDriverManager::instance(), &UiDriverManager::signals_ItemDownloadFinished, context,
        [className](int id, bool ok) { gallery::Print(className, QString("finished|%1|%2").arg(id).arg(ok)); });
}

QWidget *TitleStrip()
{
    auto *host = BrowseHost(600, 30, Qt::white);
    auto *strip = new MainMiddleTop(host);
    strip->setGeometry(0, 0, 600, 30);
    strip->SetTitle(QString::fromUtf8("模型库"));
    QObject::connect(strip, &MainMiddleTop::signal_main_middle_top_double_clicked,
                     [] { gallery::Print("MainMiddleTop", "double-clicked"); });
    return host;
}

QWidget *AvatarMenu()
{
    auto *host = BrowseHost(220, 40, QColor(38, 50, 64));
    auto *menu = new UserAvatarMenu(host);
    menu->setGeometry(20, 12, 120, 15);
    menu->SetUserName(std::string("demo"), std::string());
    QObject::connect(menu, &UserAvatarMenu::signal_click_logout, [menu](int which) {
        gallery::Print("UserAvatarMenu", QString("logout|%1|%2").arg(which).arg(menu->NameLabel()->text()));
    });
    return host;
}

QWidget *Bottom()
{
    auto *bar = new BottomBar(0);
    bar->resize(800, 30);
    PrintFinishedDownloads("BottomBar", bar);
    // Two model files start, as the catalogue's downloads would announce them.
    UiDriverManager::instance()->Slot_DownloadSkpFile(301, 706);
    UiDriverManager::instance()->Slot_DownloadSkpFile(301, 707);
    UiDriverManager::instance()->Slot_roll_msgs_box_show();
    gallery::Print("BottomBar", "notice|" + bar->LoadingShow()->Text());
    return bar;
}

// The cards a grid shows, printed as "Class|grid|count|names" each time they
// change (names of the first five, joined by ","), the first card's action
// button as "Class|action|id|x|y" in the page, and that button's hint as
// "Class|look|id|hint" each time it changes.
void PrintGridChanges(const QString &className, QWidget *page, BrowseModeSmall_ViewTable *grid)
{
    auto *poll = new QTimer(page);
    auto printed = std::make_shared<QString>();
    auto look = std::make_shared<QString>();
    QObject::connect(poll, &QTimer::timeout, page, [className, page, grid, printed, look] {
        if (grid->is_building())
            return;
        QStringList names;
        const QList<QWidget *> rows = grid->row_list();
        for (QWidget *row : rows) {
            if (auto *card = qobject_cast<BrowseModeSmall_RowItem *>(row); card && names.size() < 5)
                names << card->Item().Get_Name();
        }
        auto *first = rows.isEmpty() ? nullptr : qobject_cast<BrowseModeSmall_RowItem *>(rows.first());
        const QString line = QString("grid|%1|%2").arg(rows.size()).arg(names.join(","));
        if (line != *printed) {
            *printed = line;
            gallery::Print(className, line);
            if (first) {
                const QPoint centre = first->ActionButton()->mapTo(page, first->ActionButton()->rect().center());
                gallery::Print(className,
                      QString("action|%1|%2|%3").arg(first->Item().Get_Id()).arg(centre.x()).arg(centre.y()));
            }
        }
        const QString hint = first ? QString("look|%1|%2").arg(first->Item().Get_Id()).arg(first->ActionButton()->toolTip())
                                   : QString();
        if (first && hint != *look) {
            *look = hint;
            gallery::Print(className, hint);
        }
    });
    poll->start(200);
}

// After each finished model file: the card's hint and where its file lies
// ("Class|card|id|hint|path").
void PrintFinishedCards(const QString &className, QWidget *page, BrowseModeSmall_ViewTable *grid)
{
    QObject::connect(UiDriverManager::instance(), &UiDriverManager::signals_ItemDownloadFinished, page,
                     [className, grid](int id, bool) {
                         for (QWidget *row : grid->row_list()) {
                             auto *card = qobject_cast<BrowseModeSmall_RowItem *>(row);
                             if (!card || card->Item().Get_Id() != id)
                                 continue;
                             gallery::Print(className,
                                            QString("card|%1|%2|%3")
                                                .arg(id)
                                                .arg(card->ActionButton()->toolTip(),
                                                     UiDriverManager::instance()->GetModelDownloadPathFromUrl(
                                                         card->Item().Get_SkpFile())));
                         }
                     });
}

// The first attribute menu's title ("Class|menu|title") each time it
// changes, and the values of its popup list where they stand in the page
// ("Class|entry|name|x|y") each time the list shows.
void PrintFirstMenu(const QString &className, QWidget *page, Ui_FilterBar *bar)
{
    auto *poll = new QTimer(page);
    auto title = std::make_shared<QString>();
    auto listed = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, page, [className, page, bar, title, listed] {
        ShopItemFilterMenu *menu = bar->Menu(1);
        if (!menu)
            return;
        if (menu->TextLabel()->text() != *title) {
            *title = menu->TextLabel()->text();
            gallery::Print(className, "menu|" + *title);
        }
        const bool shown = menu->Popup()->isVisible();
        if (shown && !*listed) {
            for (auto *row : menu->Popup()->findChildren<ListMenu_ViewTable_RowItem *>()) {
                if (!row->isVisible())
                    continue;
                const QPoint centre = row->NameLabel()->mapTo(page, row->NameLabel()->rect().center());
                gallery::Print(className,
                      QString("entry|%1|%2|%3").arg(row->NameLabel()->text()).arg(centre.x()).arg(centre.y()));
            }
        }
        *listed = shown;
    });
    poll->start(200);
}

// The model browse page of the catalogue 301 in the chairs' category.
QWidget *ModelBrowse()
{
    UiDriverManager::instance()->CreatePageDrivers();
    static MenuItemDataModel chairs;
    chairs.Set_Id(41);
    chairs.Set_Name(QString::fromUtf8("餐椅"));
    UiDriverManager::instance()->GetPageDriver(301)->SetCategoryNode(nullptr, &chairs);
    auto *page = new MainPageModelBrowse(301, nullptr);
    page->resize(1000, 640);
    PrintFinishedDownloads("MainPageModelBrowse", page);
    BrowseModeSmall_ViewTable *grid = page->GetBrowseList()->GetViewTable();
    QObject::connect(grid, &BrowseModeSmall_ViewTable::signal_collide_bottom, page, [grid] {
        gallery::Print("MainPageModelBrowse", QString("cards|%1").arg(grid->row_list().size()));
    });
    PrintGridChanges("MainPageModelBrowse", page, grid);
    PrintFinishedCards("MainPageModelBrowse", page, grid);
    PrintFirstMenu("MainPageModelBrowse", page, page->GetFilterBar());
    page->GetFilterBar()->LoadFilterMenus();
    page->ReloadPage();
    return page;
}

QWidget *SearchBrowse()
{
    UiDriverManager::instance()->CreatePageDrivers();
    UiDriverManager::instance()->GetPageDriver(312)->SetKeyword(QString::fromUtf8("餐椅"));
    auto *page = new MainPageModelBrowseSearch(312, nullptr);
    page->resize(1000, 640);
    page->ReloadPage();
    return page;
}

// Where the side bar's rows are in the shown page ("row|name|x|y"), printed
// again whenever a row moves: a busy machine may lay the page out after the
// rows are built.
void PrintSideBarRows(QWidget *page, SideBarFilterMenu *menu)
{
    auto *poll = new QTimer(page);
    auto printed = std::make_shared<QStringList>();
    QObject::connect(poll, &QTimer::timeout, page, [page, menu, printed] {
        if (!page->isVisible() || menu->View()->is_building())
            return;
        QStringList lines;
        for (QWidget *row : menu->View()->row_list()) {
            auto *top = qobject_cast<SideBar_ViewTable_RowItem *>(row);
            if (!top || !top->isVisible())
                continue;
            const QPoint centre = top->mapTo(page, QPoint(top->width() / 2, 15));
            lines << QString("row|%1|%2|%3").arg(top->GetName()).arg(centre.x()).arg(centre.y());
        }
        if (lines == *printed)
            return;
        *printed = lines;
        for (const QString &line : lines)
            gallery::Print("MainPageTextureBrowse", line);
    });
    poll->start(200);
}

// The texture page over the catalogue's texture section: its categories as
// the catalogue driver reads them, the tree of the texture catalogue's
// driver in the side bar, the grid on the whole section until a category is
// picked.
QWidget *TextureBrowse()
{
    SkItem_DataDriver *catalogue = MMSCMibSingleton<SkItem_DataDriver>::instance();
    catalogue->ApiGetCategoryTables();
    catalogue->ApiGetCategoryRelations();
    UiDriverManager::instance()->CreatePageDrivers();
    UiDriverManager::instance()->GetPageDriver(302)->LoadCategoryTree();
    auto *page = new MainPageTextureBrowse(0);
    page->resize(1160, 640);
    PrintGridChanges("MainPageTextureBrowse", page, page->GetBrowseList()->GetViewTable());
    PrintSideBarRows(page, page->GetSideBar());
    page->GetSideBar()->Reload();
    page->ReloadPage();
    return page;
}

QWidget *News()
{
    auto *page = new MainPageNews(0);
    QObject::connect(page, &MainPageNews::signal_link_opened_outside,
                     [](QUrl url) { gallery::Print("MainPageNews", "browser|" + url.path()); });
    return page;
}

// A zip with one .max file where the model's 3ds Max archive lands.
void PutDownloadedZip(const QString &archive)
{
    const QString source = QDir::tempPath() + "/voq-gallery-chair.max";
    QFile f(source);
    if (f.open(QIODevice::WriteOnly))
        f.write("max");
    f.close();
    QDir().mkpath(QFileInfo(archive).absolutePath());
    ThisZipCommon().ZipCompress(Utf8ToWide(source.toUtf8().toStdString()).c_str(),
                                Utf8ToWide(archive.toUtf8().toStdString()).c_str(), false);
    QFile::remove(source);
}

// The detail popup in its layer, showing chair 701 (.skp and a zipped .max).
// With "unpack": the zip is put where its download lands and the popup told
// that it arrived.
QWidget *Popup(const QStringList &args)
{
    auto *window = new QWidget;
    auto *layout = new QGridLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *layer = new FrontLevelWidgetsContainer(window);
    layout->addWidget(layer, 0, 0);
    PopupDetailAndDownload *popup = layer->Popup();
    // The popup sizes its web views off its own height when it shows an item:
    // the layer first gets the room the popup's look asks for (as the
    // client's window gives it), so the popup is at that size when it shows.
    window->resize(layer->layout()->minimumSize());
    layer->resize(window->size());
    popup->resize(popup->sizeHint());
    QObject::connect(popup, &PopupDetailAndDownload::signal_unzip_status_changed, [](int id, bool done) {
        gallery::Print("PopupDetailAndDownload", QString("unzip|%1|%2").arg(id).arg(done ? "done" : "started"));
    });
    ShowItemDataModel item;
    item.Set_Id(701);
    item.Set_Name(QString::fromUtf8("餐椅 01"));
    item.Set_BigThumb(Static("client/upload/models/701.png"));
    item.Set_SkpFile(Static("client/upload/models/701.skp"));
    item.Set_MaxFile(Static("client/upload/models/701.zip"));
    UiDriverManager::instance()->Slot_ShowDetailAndDownload(item);
    // Its big picture now fills the height it was given: once shown, the
    // window grows to hold the whole popup with the layer's margins.
    QTimer::singleShot(200, window, [window] {
        window->resize(window->size().expandedTo(window->minimumSizeHint()));
    });
    if (args.contains("unpack")) {
        PutDownloadedZip(UiDriverManager::instance()->GetModelDownloadPathFromUrl(item.Get_MaxFile()));
        QTimer::singleShot(500, popup, [popup] { popup->OnModelFileDownloaded(701, 2); });
    }
    return window;
}

const bool browseRegistered =
    gallery::Register({"MainMiddleTop", "the old title strip of the middle area", [](const QStringList &) {
                           return TitleStrip();
                       }})
    && gallery::Register({"UserAvatarMenu", "the user name strip with its logout drop-down",
                          [](const QStringList &) { return AvatarMenu(); }})
    && gallery::Register({"BottomBar", "the old bottom bar with two model files downloading",
                          [](const QStringList &) { return Bottom(); }})
    && gallery::Register({"MainPageModelBrowse", "the model browse page on the chairs' category",
                          [](const QStringList &) { return ModelBrowse(); }})
    && gallery::Register({"MainPageModelBrowseSearch", "the search results page for \"餐椅\"",
                          [](const QStringList &) { return SearchBrowse(); }})
    && gallery::Register({"MainPageTextureBrowse", "the texture browse page with the catalogue's texture categories",
                          [](const QStringList &) { return TextureBrowse(); }})
    && gallery::Register({"MainPageNews", "the forum news page", [](const QStringList &) { return News(); }})
    && gallery::Register({"PopupDetailAndDownload", "the item detail popup of chair 701 [unpack]",
                          [](const QStringList &args) { return Popup(args); }});

} // namespace
