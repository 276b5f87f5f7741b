/*
 * Fills the news list from the local store and keeps a map of the listed addresses beside it. A
 * load only requests a rebuild; build_rows does the reading and makes fresh rows. A click on a row
 * marks its message as read, reloads the list and has the unread count refreshed.
 */
#include "legacy/windows/WindowUserNewsBox_ViewTable.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "legacy/windows/WindowUserNewsBox.h"
#include "legacy/windows/WindowUserNewsBox_RowItem.h"
#include "shell/UiDriverManager.h"

#include <QMutexLocker>
#include <QScrollArea>
#include <QVBoxLayout>

WindowUserNewsBox_ViewTable::WindowUserNewsBox_ViewTable(WindowUserNewsBox *box)
    : FatherTableFastReload(box, 3)
    , m_box(box)
{
    // The list sits on the window's white area.
    for (QWidget *layer : {static_cast<QWidget *>(this), inner_widget(), filler_widget()})
        ThisWidgetCommon::SetBackgroundColor(layer, 255, 255, 255, 0);
    if (scroll_area())
        ThisWidgetCommon::SetBackgroundColor(scroll_area()->viewport(), 255, 255, 255, 0);
}

WindowUserNewsBox_ViewTable::~WindowUserNewsBox_ViewTable()
{
    // Done here while the overrides still exist: after this body, virtual calls would reach the
    // base class instead.
    close_loads();
}

void WindowUserNewsBox_ViewTable::Reload()
{
    start_load(0);
}

void WindowUserNewsBox_ViewTable::GetNewsUrls(QMap<int, QString> &out) const
{
    out = m_urls;
}

void WindowUserNewsBox_ViewTable::load_data(int)
{
    // The store is read by the build, on the GUI thread.
    request_reload();
}

void WindowUserNewsBox_ViewTable::build_rows()
{
    clear_rows();
    QMap<int, StringMap> news;
    MMSCMibSingleton<PushMessage_DataDriver>::instance()->GetUserNews(&news);
    auto *layout = box_layout();
    {
        QMutexLocker lock(&m_urlsMutex);
        m_urls.clear();
        for (auto it = news.constBegin(); it != news.constEnd(); ++it) {
            auto *row = new WindowUserNewsBox_RowItem(this);
            // Ids come in ascending order and each row goes in at the top, so 3, 5, 9 are shown as
            // 9, 5, 3, while m_rows gets them as 3, 5, 9.
            layout->insertWidget(0, row, 0, Qt::AlignTop);
            row->SetData(it.key(), it.value());
            {
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(row);
            }
            connect(row, &WindowUserNewsBox_RowItem::signal_this_clicked, this,
                    &WindowUserNewsBox_ViewTable::slot_my_item_clicked);
            m_urls.insert(it.key(), it.value().value(QStringLiteral("url")));
        }
    }
    layout->addWidget(filler_widget(), 32);
}

void WindowUserNewsBox_ViewTable::slot_my_item_clicked(int newsId)
{
    // Stored first, so that the rebuild and the unread count both see the message as read.
    MMSCMibSingleton<PushMessage_DataDriver>::instance()->SetNewsRead(newsId);
    Reload();
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_reload_unread_user_new_count();
}
