#pragma once

#include "widgets/lists/FatherTableFastReload.h"

#include <QMap>
#include <QMutex>

class WindowUserNewsBox;

// The unread messages of the user news box, newest id on top, rebuilt from
// the local store on every reload.
class WindowUserNewsBox_ViewTable : public FatherTableFastReload
{
    Q_OBJECT

public:
    explicit WindowUserNewsBox_ViewTable(WindowUserNewsBox *box);
    ~WindowUserNewsBox_ViewTable() override;

    void Reload();
    // The web addresses of the listed messages, by news id.
    void GetNewsUrls(QMap<int, QString> &out) const;

    void load_data(int arg) override;
    void build_rows() override;

signals:
    void signal_my_item_clicked(int);

public slots:
    void slot_my_item_clicked(int newsId);

private:
    QMap<int, QString> m_urls;
    QMutex m_urlsMutex;
    WindowUserNewsBox *m_box = nullptr;
};
