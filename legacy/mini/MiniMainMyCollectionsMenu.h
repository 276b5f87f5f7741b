#pragma once

#include <QMap>
#include <QMutex>
#include <QWidget>

#include <memory>
#include <vector>

class MenuItemDataModel;
class My_button;
class QGridLayout;
class QVBoxLayout;
class SideBar_ViewTable_RowItem_Son;

// The album panel's menu of the mini window: a back button over three rows
// (unsorted models, local models, albums); the user's tag list is put in
// after the first row. A chosen row sends the collections-page code it
// stands for.
class MiniMainMyCollectionsMenu : public QWidget
{
    Q_OBJECT

public:
    explicit MiniMainMyCollectionsMenu(QWidget *parent);
    ~MiniMainMyCollectionsMenu() override;

    // Shows the row of the index chosen and every other row unchosen.
    void SelectRow(int index);
    // Puts the list between the first and the second row.
    void InsertTagsList(QWidget *list);

    SideBar_ViewTable_RowItem_Son *Row(int index);
    My_button *BackButton() const { return m_back; }
    QVBoxLayout *RowBox() const { return m_rowBox; }

signals:
    void signal_btn_Iclicked(int _type, int _code);
    void signal_mbtn_back_clicked();

public slots:
    void slot_this_clicked(int _type, int _key);

private:
    QGridLayout *m_grid = nullptr;
    QVBoxLayout *m_rowBox = nullptr;
    My_button *m_back = nullptr;
    QWidget *m_separator = nullptr;
    QMutex m_mutex;
    QMap<int, SideBar_ViewTable_RowItem_Son *> m_rows;
    QMap<int, int> m_codes;
    // The rows' nodes live as long as the menu.
    std::vector<std::unique_ptr<MenuItemDataModel>> m_nodes;
};
