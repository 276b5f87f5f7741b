#pragma once

#include "widgets/lists/FatherTableFastReload.h"

#include <QMap>
#include <QMutex>
#include <QString>

// The names of the sub-user chooser, one line per sub-user of the signed-in
// enterprise account, in account id order.
class MainPageTasksSubuserListview_ViewTable : public FatherTableFastReload
{
    Q_OBJECT

public:
    MainPageTasksSubuserListview_ViewTable(QWidget *owner, int unused = 0);
    ~MainPageTasksSubuserListview_ViewTable() override;

    // Load thread: the sub-users from the server. They are fetched into a
    // map of the load's own and swapped in under the map's mutex, so a build
    // never sees a map being filled; a failed request keeps the last users.
    void load_data(int arg) override;
    void build_rows() override;

    QMap<int, QString> Users();

signals:
    void signals_no_result(bool empty);

private:
    QWidget *m_owner = nullptr;
    QMutex m_usersMutex;
    QMap<int, QString> m_users;
};
