#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"
#include "widgets/lists/paging/PagedListFrame.h"

#include <QString>

class QGridLayout;
class Ui_ShowNoResult;

// The list frame of a user-centre plans page: the paged card list, the
// picture for an empty result over it and the page bar below.
class MyProjectPageFrameBase : public PagedListFrame
{
    Q_OBJECT

public:
    Ui_ShowNoResult *NoResultLabel() const { return label_no_result; }

signals:
    void signal_item_choosed(int id);
    // The user turned to another page with the page bar.
    void signal_page_changed();

public slots:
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
        ConnectPaging(list);
        connect(PageBar(), &SelectPagesBar::currentPageChanged, this, &MyProjectPageFrameBase::signal_page_changed);
    }

    QWidget *owner = nullptr;
    QGridLayout *layout = nullptr;
    Ui_ShowNoResult *label_no_result = nullptr;

private:
    void AddWidgets(QWidget *list, bool one_page);
};
