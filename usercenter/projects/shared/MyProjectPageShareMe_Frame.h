#pragma once

#include "usercenter/projects/common/MyProjectPageFrameBase.h"

#include <QStringList>

class MyProjectPageShareMeListView;

// The list frame of the shared-with-me page: the card list, the picture for
// an empty list and the page bar. The cards follow the hub's download and
// installation news as the library's do.
class MyProjectPageShareMe_Frame : public MyProjectPageFrameBase
{
    Q_OBJECT

public:
    explicit MyProjectPageShareMe_Frame(QWidget *parent);

    // The int is not read.
    void Reload(int unused = 0);
    int GetRowCount() const;
    QStringList GetChosenIds();

    MyProjectPageShareMeListView *ListView() const { return list_view; }

signals:
    void signal_OneMatLoaded();

public slots:
    void slot_choose_item_all(bool all);

private:
    MyProjectPageShareMeListView *list_view = nullptr;
};
