// The download tiles in the gallery: the front-level overlay over a stand-in
// window, made as its creator would and shown through the hub with a stand-in
// model record (model 8009, whose 3ds Max file no account may download), and
// the two drop-down choosers of the model filter bar. Warnings and choices are
// printed as GBK lines "warning|text" and "choose|chooser|entry".
#include "../GalleryRegistry.h"

#include "legacy/download/FrontLevelWidgetsContainer.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/widgets/MyUiDropChooser.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextCodec>

#include <cstdio>

namespace {

void Print(const QString &line)
{
    const QByteArray bytes = QTextCodec::codecForName("GBK")->fromUnicode(line + "\n");
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QWidget *Overlay()
{
    auto *window = new QWidget;
    window->resize(760, 520);
    auto *layout = new QGridLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *layer = new FrontLevelWidgetsContainer(window);
    layout->addWidget(layer, 0, 0);
    for (int i = 0; i < 3; ++i)
        QObject::connect(layer->Popup()->Item(i), &UiDownloadItem::signal_show_warning,
                         [](const QString &text) { Print("warning|" + text); });
    ShowItemDataModel item;
    item.Set_Id(8009);
    item.Set_Name(QString::fromUtf8("茶几"));
    item.Set_BigThumb(":/images/voq/download_item/bg_skp_file.png");
    item.Set_SkpFile("http://127.0.0.1/static/files/demo/8009.skp");
    item.Set_MaxFile("http://127.0.0.1/static/files/demo/8009.zip");
    item.Set_Ue4File("http://127.0.0.1/static/files/demo/8009.ue4.zip");
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowDetailAndDownload(item);
    return window;
}

QWidget *Choosers()
{
    auto *bar = new QWidget;
    bar->resize(240, 40);
    auto *layout = new QHBoxLayout(bar);
    const struct
    {
        const char *title;
        QList<QPair<int, const char *>> entries;
    } choosers[] = {
        {"模型类型", {{-1, "所有"}, {1, ".skp"}, {2, ".max"}}},
        {"费用类型", {{-1, "所有"}, {1, "收费"}, {0, "免费"}}},
    };
    for (const auto &c : choosers) {
        QMap<int, TagItemDataModel> entries;
        for (const auto &e : c.entries) {
            TagItemDataModel entry;
            entry.Set_Id(e.first);
            entry.Set_Name(QString::fromUtf8(e.second));
            entries.insert(entries.size(), entry);
        }
        auto *chooser = new MyUiDropChooser(bar, 301, entries, QString::fromUtf8(c.title));
        const QString title = QString::fromUtf8(c.title);
        QObject::connect(chooser, &MyUiDropChooser::signal_choose_new, [title](int chooserId, int entryId) {
            Print(QString("choose|%1|%2|%3").arg(title).arg(chooserId).arg(entryId));
        });
        layout->addWidget(chooser);
    }
    return bar;
}

const bool registered =
    gallery::Register({"FrontLevelWidgetsContainer", "the dark overlay with an item's detail popup and download tiles",
                       [](const QStringList &) { return Overlay(); }})
    && gallery::Register({"MyUiDropChooser", "the model-type and fee-type drop-down choosers",
                          [](const QStringList &) { return Choosers(); }});

} // namespace
