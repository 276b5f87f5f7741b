#pragma once

#include <QStringList>
#include <QWidget>

class MyProjectPageShareMeListView;
class QGridLayout;
class SelectPagesBar;
class Ui_ShowNoResult;

// The list frame of the shared-with-me page: the card list, the picture for
// an empty list and the page bar. The cards follow the hub's download and
// installation news as the library's do.
class MyProjectPageShareMe_Frame : public QWidget
{
    Q_OBJECT

public:
    explicit MyProjectPageShareMe_Frame(QWidget *parent);

    // The int is not read.
    void Reload(int unused = 0);
    int GetRowCount() const;
    QStringList GetChosenIds();

    MyProjectPageShareMeListView *ListView() const { return list_view; }
    Ui_ShowNoResult *NoResultLabel() const { return no_result; }
    SelectPagesBar *PageBar() const { return page_bar; }

signals:
    void signal_OneMatLoaded();
    void signal_item_choosed(int id);
    // The user turned to another page with the page bar.
    void signal_page_changed();

public slots:
    void slot_no_result(bool is_no_result);
    void Slot_SelectBarNeedChange(int page, int count);
    void slot_my_item_clicked(int id, QString text);
    void slot_choose_item_all(bool all);

private:
    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    MyProjectPageShareMeListView *list_view = nullptr;
    Ui_ShowNoResult *no_result = nullptr;
    SelectPagesBar *page_bar = nullptr;
};
