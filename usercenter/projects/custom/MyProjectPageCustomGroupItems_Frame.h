#pragma once

#include <QStringList>
#include <QWidget>

class MyProjectPageCustomGroupItemsListView;
class QGridLayout;
class SelectPagesBar;
class Ui_ShowNoResult;

// The list frame of the custom plan page: the paged card list, the picture
// for an empty result and the page bar.
class MyProjectPageCustomGroupItems_Frame : public QWidget
{
    Q_OBJECT

public:
    explicit MyProjectPageCustomGroupItems_Frame(QWidget *parent);

    // Starts a load of the current page unless one is running (the int is not read).
    void Reload(int unused = 0);
    void SetProjectId(int id);
    int ItemCount() const;
    QStringList ChosenIds();

    MyProjectPageCustomGroupItemsListView *ViewTable() const { return view_table; }
    SelectPagesBar *PageBar() const { return page_bar; }
    Ui_ShowNoResult *NoResultLabel() const { return label_no_result; }

signals:
    void signal_OneMatLoaded();
    void signal_item_choosed(int id);
    // The user turned to another page with the page bar.
    void signal_page_changed();

public slots:
    void slot_no_result(bool empty);
    void Slot_SelectBarNeedChange(int page, int count);
    void slot_my_item_clicked(int id, QString text);
    void slot_choose_item_all(bool all);

private:
    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    MyProjectPageCustomGroupItemsListView *view_table = nullptr;
    Ui_ShowNoResult *label_no_result = nullptr;
    SelectPagesBar *page_bar = nullptr;
};
