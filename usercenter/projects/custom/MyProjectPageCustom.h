#pragma once

#include <QWidget>

class MyProjectPageCustomGroupItems;
class MyProjectPageCustomGroups;
class QGridLayout;

// The custom plans in two views: the project groups (31601) and the plans of
// one project (31602). The project page shows the same two parts itself, so
// nothing creates this one; it is kept as a self-contained form of them.
class MyProjectPageCustom : public QWidget
{
    Q_OBJECT

public:
    enum { ViewGroups = 31601, ViewPlans = 31602 };

    explicit MyProjectPageCustom(QWidget *parent);

    void ShowView(int code);
    void Refresh();

    int ViewCode() const { return view_code; }
    MyProjectPageCustomGroups *Groups() const { return page_groups; }
    MyProjectPageCustomGroupItems *GroupItems() const { return page_group_items; }

public slots:
    void Slot_LoadIndexPage();
    void Slot_LoadListPage(QString _txt);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);

private:
    void setupUi();

    QGridLayout *layout = nullptr;
    MyProjectPageCustomGroups *page_groups = nullptr;
    MyProjectPageCustomGroupItems *page_group_items = nullptr;
    QWidget *owner = nullptr;
    int view_code = ViewPlans;
};
