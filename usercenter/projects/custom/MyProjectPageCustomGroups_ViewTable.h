#pragma once

#include "usercenter/materials/UserCenterMatGroups_ViewTable.h"

class MyProjectPageCustomGroups_RowItem;

// The grid of the user's sibling-tool projects, eight a page, one card per
// project (no create card). The page is asked of the tool's server on the
// worker thread; the cards are built on the GUI thread.
class MyProjectPageCustomGroups_ViewTable : public UserCenterMatGroups_ViewTable
{
    Q_OBJECT

public:
    enum { PageSize = 8 };

    explicit MyProjectPageCustomGroups_ViewTable(QWidget *owner);
    ~MyProjectPageCustomGroups_ViewTable() override;

    QList<MyProjectPageCustomGroups_RowItem *> ProjectCards() const;

protected:
    void LoadPageData() override;
    void BuildRows() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
};
