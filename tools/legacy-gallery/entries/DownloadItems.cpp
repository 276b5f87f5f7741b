// The download tiles in the gallery: the front-level overlay over a stand-in
// window, made as its creator would and shown through the hub with the item
// named on the command line (8009 when none), read from the stand-in's
// catalogue as the program reads a model; and the two drop-down choosers of
// the model filter bar. Warnings and choices are printed as GBK lines
// "warning|text" and "choose|chooser|entry"; so that a script clicks where
// things really are, the popup's place and size in the window
// ("popup|x|y|w|h") are printed once the window shows, each shown tile's
// download button centre and hint ("tile|type|x|y|hint") and the UE4 tile's
// import button ("import|x|y") whenever they change, each finished download
// ("finished|id|ok") with the shown tiles' files on disk ("file|type|path"),
// a question box with its buttons'
// centres on the screen ("box|title|text", "boxbutton|text|x|y"), each
// chooser's centre in the window when shown, and the list's place and its
// entries' centres on the screen each time a list opens.
#include "../GalleryOutput.h"
#include "../GalleryRegistry.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/download/FrontLevelWidgetsContainer.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/download/UiDownloadItem_UE4.h"
#include "legacy/widgets/MyUiDropChooser.h"
#include "legacy/widgets/MyUiDropChooserListMenu.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QTextCodec>
#include <QTimer>

#include <cstdio>

namespace {

// Once the window shows: makes it hold the whole popup, then prints the
// popup's place; from then on the tiles' buttons each time one changes.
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
                QTimer::singleShot(300, this, [this] {
                    PrintPopup();
                    auto *poll = new QTimer(this);
                    connect(poll, &QTimer::timeout, this, [this] { PrintTiles(); });
                    poll->start(200);
                    PrintTiles();
                });
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString Centre(const QWidget *widget) const
    {
        const QPoint centre = widget->mapTo(m_window, widget->rect().center());
        return QString("%1|%2").arg(centre.x()).arg(centre.y());
    }

    void PrintPopup() const
    {
        const QPoint corner = m_popup->mapTo(m_window, QPoint(0, 0));
        gallery::Print(
            QString("popup|%1|%2|%3|%4").arg(corner.x()).arg(corner.y()).arg(m_popup->width()).arg(m_popup->height()));
    }

    void PrintTiles()
    {
        QStringList lines;
        for (int i = 0; i < 3; ++i) {
            const UiDownloadItem *tile = m_popup->Item(i);
            if (!tile->isVisible())
                continue;
            lines << QString("tile|%1|%2|%3").arg(tile->Type()).arg(Centre(tile->DownloadButton()),
                                                                   tile->DownloadButton()->toolTip());
        }
        const auto *ue4 = static_cast<const UiDownloadItem_UE4 *>(m_popup->Item(2));
        if (ue4->isVisible() && ue4->ImportButton()->isVisible())
            lines << "import|" + Centre(ue4->ImportButton());
        if (lines == m_printed)
            return;
        m_printed = lines;
        for (const QString &line : lines)
            gallery::Print(line);
    }

    QWidget *m_window;
    PopupDetailAndDownload *m_popup;
    QStringList m_printed;
};

// The program's own question boxes: once one shows, its title, text and the
// centres of its buttons on the screen.
class BoxPrinter : public QObject
{
public:
    explicit BoxPrinter(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            QPointer<QMessageBox> shown(box);
            QTimer::singleShot(300, this, [shown] {
                if (!shown)
                    return;
                gallery::Print("box|" + shown->windowTitle() + "|" + shown->text());
                for (QAbstractButton *button : shown->buttons()) {
                    const QPoint centre = button->mapToGlobal(button->rect().center());
                    gallery::Print(QString("boxbutton|%1|%2|%3").arg(button->text()).arg(centre.x()).arg(centre.y()));
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

// The item as the program reads a model of the catalogue by its id.
ShowItemDataModel CatalogueItem(int id)
{
    QMap<int, ShowItemDataModel> rows;
    rows[0].Set_Id(id);
    if (!MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiGetModelDetail(rows) || !rows.contains(0))
        return ShowItemDataModel();
    return rows.value(0);
}

QWidget *Overlay(const QStringList &args)
{
    const int id = args.isEmpty() ? 8009 : args.first().toInt();
    const ShowItemDataModel item = CatalogueItem(id);
    if (item.Get_Id() != id || id <= 0) {
        gallery::Print(QString("item|%1|not in the catalogue").arg(args.value(0)));
        return nullptr;
    }
    auto *window = new QWidget;
    auto *layout = new QGridLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *layer = new FrontLevelWidgetsContainer(window);
    layout->addWidget(layer, 0, 0);
    PopupDetailAndDownload *popup = layer->Popup();
    for (int i = 0; i < 3; ++i)
        QObject::connect(popup->Item(i), &UiDownloadItem::signal_show_warning,
                         [](const QString &text) { gallery::Print("warning|" + text); });
    QObject::connect(UiDriverManager::instance(), &UiDriverManager::signals_ItemDownloadFinished, window,
                     [popup](int finished, bool ok) {
                         gallery::Print(QString("finished|%1|%2").arg(finished).arg(ok ? 1 : 0));
                         for (int i = 0; i < 3; ++i) {
                             const UiDownloadItem *tile = popup->Item(i);
                             if (tile->isVisible() && QFileInfo::exists(tile->LocalPath()))
                                 gallery::Print(QString("file|%1|%2").arg(tile->Type()).arg(tile->LocalPath()));
                         }
                     });
    new BoxPrinter(window);
    // The popup sizes its two web views off its own height when it shows an
    // item: the layer first gets the room the popup's look asks for (as the
    // client's window gives it), so the popup is at that size when it shows.
    window->resize(layer->layout()->minimumSize());
    layer->resize(window->size());
    popup->resize(popup->sizeHint());
    UiDriverManager::instance()->Slot_ShowDetailAndDownload(item);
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
        gallery::Print(QString("chooser|%1|%2|%3").arg(m_title).arg(centre.x()).arg(centre.y()));
    }
    void PrintList() const
    {
        const MyUiDropChooserListMenu *list = m_chooser->List();
        const QPoint corner = list->mapToGlobal(QPoint(0, 0));
        gallery::Print(QString("list|%1|%2|%3|%4|%5")
                  .arg(m_title)
                  .arg(corner.x())
                  .arg(corner.y())
                  .arg(list->width())
                  .arg(list->height()));
        for (const C_TextButton *entry : list->findChildren<C_TextButton *>()) {
            const QPoint centre = entry->mapToGlobal(entry->rect().center());
            gallery::Print(
                QString("entry|%1|%2|%3|%4").arg(m_title, entry->plainText()).arg(centre.x()).arg(centre.y()));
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
            gallery::Print(QString("choose|%1|%2|%3").arg(title).arg(chooserId).arg(entryId));
        });
        layout->addWidget(chooser);
    }
    return bar;
}

const bool downloadItemsRegistered =
    gallery::Register({"FrontLevelWidgetsContainer",
                       "the dark overlay with the detail popup and download tiles of a catalogue item [id; 8009]",
                       [](const QStringList &args) { return Overlay(args); }})
    && gallery::Register({"MyUiDropChooser", "the model-type and fee-type drop-down choosers",
                          [](const QStringList &) { return Choosers(); }});

} // namespace
