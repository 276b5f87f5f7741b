// The user's collections pages and the small popups they use, each built as
// its creator would, with the creator's first call.
#include "GalleryRegistry.h"

#include "legacy/collections/MainPageCollectionsIndex.h"
#include "legacy/collections/MainPageCollectionsNoAlbum.h"
#include "legacy/widgets/Ui_DetailImageBrowser.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"

#include "app/ServerConfig.h"

#include <QPushButton>

namespace {

// The collections host's page size.
const int kCollectionsPageW = 1000;
const int kCollectionsPageH = 680;

QWidget *MakeAlbums(const QStringList &)
{
    auto *page = new MainPageCollectionsIndex(nullptr);
    page->resize(kCollectionsPageW, kCollectionsPageH);
    page->Reload();
    return page;
}

// [mode]: 0 the server's models in no album (the default), 1 the local catalogue.
QWidget *MakeNoAlbum(const QStringList &args)
{
    auto *page = new MainPageCollectionsNoAlbum(nullptr);
    page->resize(kCollectionsPageW, kCollectionsPageH);
    page->SetMode(args.value(0).toInt() == 1 ? 1 : 0);
    page->Reload();
    return page;
}

// [readonly]: an album description box as the album pages hold it.
QWidget *MakeLongText(const QStringList &args)
{
    auto *host = new QWidget;
    // Room below the box for its popup, so one picture shows both.
    host->resize(720, 420);
    auto *editor = new Ui_LongTxtEditer(host, QStringLiteral("相册介绍-详情:"), 680, 60, 60);
    editor->move(20, 30);
    editor->SetLinkTexts(QStringLiteral("编辑"), QStringLiteral("详情"));
    editor->SetReadOnly(args.value(0) == QLatin1String("readonly"));
    editor->SetText(QStringLiteral("这是一个客厅灵感相册：收集了现代风格的布艺沙发、落地灯、茶几与地毯，"
                                   "适合小户型的明亮客厅，也适合做样板间的软装参考。"));
    QObject::connect(editor, &Ui_LongTxtEditer::signal_this_txt_changed, editor, &Ui_LongTxtEditer::SetText);
    return host;
}

// A button that opens the image browser on the stand-in's banner picture.
QWidget *MakeImageBrowser(const QStringList &)
{
    auto *host = new QWidget;
    host->resize(660, 700);
    auto *open = new QPushButton(QStringLiteral("查看大图"), host);
    open->setGeometry(10, 10, 120, 30);
    auto *browser = new Ui_DetailImageBrowser(640, 670, QStringLiteral("大图"), ":images/voq/tasks/popup/", host);
    QObject::connect(open, &QPushButton::clicked, browser, [host, browser] {
        browser->move(host->mapToGlobal(QPoint(10, 20)));
        browser->ShowImage(QString::fromStdString(HOST_STATIC) + "/files/demo/banner.png", QStringLiteral("客厅灵感 · 封面"));
    });
    return host;
}

const bool collectionsRegistered =
    gallery::Register({"MainPageCollectionsIndex", "my albums (page 1, delete on hover)", MakeAlbums})
    && gallery::Register({"MainPageCollectionsNoAlbum", "[0|1] models in no album / local catalogue", MakeNoAlbum})
    && gallery::Register({"Ui_LongTxtEditer", "[readonly] a long description with its popup", MakeLongText})
    && gallery::Register({"Ui_DetailImageBrowser", "a detail picture in a titled popup", MakeImageBrowser});

} // namespace
