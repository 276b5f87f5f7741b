#pragma once

#include <QMap>
#include <QMutex>
#include <QWidget>

#include <memory>
#include <vector>

class MenuItemDataModel;
class QGridLayout;
class QScrollArea;
class QVBoxLayout;
class SideBar_ViewTable_RowItem_Son;

// The user's own album tags as a vertical list in the mini window's album
// menu; one tag at a time is chosen. The first reload asks the server, later
// ones show the driver's kept list.
class MyUiMyTagsList : public QWidget
{
    Q_OBJECT

public:
    explicit MyUiMyTagsList(QWidget *parent);
    ~MyUiMyTagsList() override;

    void ReloadTags();
    bool IsLoaded() const { return m_loaded; }
    // Shows the row at the position chosen, every other unchosen (-1: none).
    void ChooseRow(int position);
    void ClearChoice();

    int RowCount();
    SideBar_ViewTable_RowItem_Son *Row(int position);

signals:
    // (row position, tag id)
    void signal_btn_Iclicked(int _type, int _key);

public slots:
    void slot_this_clicked(int _type, int _key);

private:
    QGridLayout *m_grid = nullptr;
    QVBoxLayout *m_box = nullptr;
    QWidget *m_line = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QMutex m_mutex;
    QMap<int, SideBar_ViewTable_RowItem_Son *> m_rows;
    std::vector<std::unique_ptr<MenuItemDataModel>> m_items;
    bool m_loaded = false;
};
