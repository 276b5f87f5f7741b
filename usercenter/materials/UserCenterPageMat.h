#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class UserCenterMatCollections;
class UserCenterMatGroups;

// "我的素材库", entry 1 of the user centre: the grid of the user's material
// groups, or the materials of one group; one of the two at a time. Showing
// or reloading the page always shows the grid, reloaded from page 1.
class UserCenterPageMat : public QWidget
{
    Q_OBJECT

public:
    enum View { GroupGrid = 31601, GroupMaterials = 31602 };

    explicit UserCenterPageMat(QWidget *parent);

    // The user centre shows or reloads the page: the group grid.
    void Refresh();
    // 31601 the group grid (reloaded), 31602 the group's materials; other
    // codes are stored and change nothing.
    void ShowView(int code);

    int CurrentView() const { return m_view; }
    UserCenterMatGroups *Groups() const { return m_groups; }
    UserCenterMatCollections *Materials() const { return m_materials; }

public slots:
    void Slot_LoadIndexPage();
    // Opens the group of that JSON.
    void Slot_LoadListPage(QString groupJson);
    void slot_item_Finishedloading(int id, bool ok);

private:
    UserCenterMatGroups *m_groups = nullptr;
    UserCenterMatCollections *m_materials = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_view = GroupGrid;
};
