#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QString>
#include <QWidget>

class QGridLayout;
class Ui_ShowNoResult;

// The list frame of a user-centre plans page: the paged card list, the
// picture for an empty result over it and the page bar below.
class MyProjectPageFrameBase : public QWidget
{
    Q_OBJECT

public:
    SelectPagesBar *PageBar() const { return page_bar; }
    Ui_ShowNoResult *NoResultLabel() const { return label_no_result; }

signals:
    void signal_item_choosed(int id);
    // The user turned to another page with the page bar.
    void signal_page_changed();

public slots:
    void slot_no_result(bool empty);
    void Slot_SelectBarNeedChange(int page, int count);
    void slot_my_item_clicked(int id, QString text);

protected:
    explicit MyProjectPageFrameBase(QWidget *parent);

    // Places the list (a child of this frame) with the picture and the page
    // bar, and ties the bar to the list; one_page: the bar shows one page
    // until the first load tells the count.
    template <class List>
    void PlaceList(List *list, bool one_page)
    {
        AddWidgets(list, one_page);
        connect(list, &VRSceneListViewBase_ViewTable::signals_no_result, this, &MyProjectPageFrameBase::slot_no_result);
        connect(page_bar, &SelectPagesBar::currentPageChanged, list, &List::Slot_SelectPageChanged);
        connect(page_bar, &SelectPagesBar::currentPageChanged, this, &MyProjectPageFrameBase::signal_page_changed);
        connect(list, &List::signals_SelectBarNeedChanged, this, &MyProjectPageFrameBase::Slot_SelectBarNeedChange);
    }

    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    Ui_ShowNoResult *label_no_result = nullptr;
    SelectPagesBar *page_bar = nullptr;

private:
    void AddWidgets(QWidget *list, bool one_page);
};
