// The download tiles in the gallery: the front-level overlay over a stand-in
// window, made as its creator would and shown through the hub with a stand-in
// model record (model 8009, whose 3ds Max file no account may download), and
// the two drop-down choosers of the model filter bar. Warnings and choices are
// printed as GBK lines "warning|text" and "choose|chooser|entry"; so that a
// script clicks where things really are, the popup's place and size in the
// window ("popup|x|y|w|h") and each shown tile's download button centre
// ("tile|type|x|y") are printed once the window shows, each chooser's centre
// in the window when shown, and the list's place and its entries' centres on
// the screen each time a list opens.
#include "../GalleryRegistry.h"

#include "legacy/download/FrontLevelWidgetsContainer.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/widgets/MyUiDropChooser.h"
#include "legacy/widgets/MyUiDropChooserListMenu.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextCodec>
#include <QTimer>

#include <cstdio>

namespace {

void Print(const QString &line)
{
    const QByteArray bytes = QTextCodec::codecForName("GBK")->fromUnicode(line + "\n");
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Once the window shows: makes it hold the whole popup, then prints the
// popup's place and its tiles' download buttons.
class PopupPlacePrinter : public QObject
{
public:
    PopupPlacePrinter(QWidget *window, PopupDetailAndDownload *popup) : QObject(window), m_window(window), m_popup(popup)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_window) {
            // Once shown the layouts follow the big picture's new size: the
            // window grows to hold the whole popup, then the places are told.
            QTimer::singleShot(200, this, [this] {
                m_window->resize(m_window->size().expandedTo(m_window->minimumSizeHint()));
                QTimer::singleShot(300, this, [this] { Print(); });
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Print() const
    {
        const QPoint corner = m_popup->mapTo(m_window, QPoint(0, 0));
        ::Print(QString("popup|%1|%2|%3|%4").arg(corner.x()).arg(corner.y()).arg(m_popup->width()).arg(m_popup->height()));
        for (int i = 0; i < 3; ++i) {
            const UiDownloadItem *tile = m_popup->Item(i);
            if (!tile->isVisible())
                continue;
            const QWidget *button = tile->DownloadButton();
            const QPoint centre = button->mapTo(m_window, button->rect().center());
            ::Print(QString("tile|%1|%2|%3").arg(tile->Type()).arg(centre.x()).arg(centre.y()));
        }
    }

    QWidget *m_window;
    PopupDetailAndDownload *m_popup;
};

QWidget *Overlay()
{
    auto *window = new QWidget;
    auto *layout = new QGridLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *layer = new FrontLevelWidgetsContainer(window);
    layout->addWidget(layer, 0, 0);
    PopupDetailAndDownload *popup = layer->Popup();
    for (int i = 0; i < 3; ++i)
        QObject::connect(popup->Item(i), &UiDownloadItem::signal_show_warning,
                         [](const QString &text) { Print("warning|" + text); });
    // The popup sizes its two web views off its own height when it shows an
    // item: the layer first gets the room the popup's look asks for (as the
    // client's window gives it), so the popup is at that size when it shows.
    window->resize(layer->layout()->minimumSize());
    layer->resize(window->size());
    popup->resize(popup->sizeHint());
    ShowItemDataModel item;
    item.Set_Id(8009);
    item.Set_Name(QString::fromUtf8("茶几"));
    item.Set_BigThumb(":/images/voq/download_item/bg_skp_file.png");
    item.Set_SkpFile("http://127.0.0.1/static/files/demo/8009.skp");
    item.Set_MaxFile("http://127.0.0.1/static/files/demo/8009.zip");
    item.Set_Ue4File("http://127.0.0.1/static/files/demo/8009.ue4.zip");
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowDetailAndDownload(item);
    new PopupPlacePrinter(window, popup);
    return window;
}

// Prints where a chooser is in its window once shown ("chooser|title|x|y",
// its centre), and where its list and the list's entries are on the screen
// each time the list opens.
class PlacePrinter : public QObject
{
public:
    PlacePrinter(MyUiDropChooser *chooser, const QString &title) : QObject(chooser), m_chooser(chooser), m_title(title)
    {
        chooser->installEventFilter(this);
        chooser->List()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_chooser)
            QTimer::singleShot(0, this, [this] { PrintChooser(); });
        else if (event->type() == QEvent::Show && watched == m_chooser->List())
            QTimer::singleShot(0, this, [this] { PrintList(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void PrintChooser() const
    {
        const QPoint centre = m_chooser->mapTo(m_chooser->window(), m_chooser->rect().center());
        Print(QString("chooser|%1|%2|%3").arg(m_title).arg(centre.x()).arg(centre.y()));
    }
    void PrintList() const
    {
        const MyUiDropChooserListMenu *list = m_chooser->List();
        const QPoint corner = list->mapToGlobal(QPoint(0, 0));
        Print(QString("list|%1|%2|%3|%4|%5")
                  .arg(m_title)
                  .arg(corner.x())
                  .arg(corner.y())
                  .arg(list->width())
                  .arg(list->height()));
        for (const C_TextButton *entry : list->findChildren<C_TextButton *>()) {
            const QPoint centre = entry->mapToGlobal(entry->rect().center());
            Print(QString("entry|%1|%2|%3|%4").arg(m_title, entry->plainText()).arg(centre.x()).arg(centre.y()));
        }
    }

    MyUiDropChooser *m_chooser;
    QString m_title;
};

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
        new PlacePrinter(chooser, title);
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
