#pragma once

#include <QString>

#include <list>

// A node of a category or tag menu tree. A node owns its children: deleting
// the root releases the whole tree. Nodes are not copied (a copy would share
// the children it then deletes), so trees are built and passed by pointer.
class MenuItemDataModel
{
public:
    MenuItemDataModel() = default;
    ~MenuItemDataModel();
    MenuItemDataModel(const MenuItemDataModel &) = delete;
    MenuItemDataModel &operator=(const MenuItemDataModel &) = delete;

    // Appends the child (now owned by this node) and counts it.
    void AddChild(MenuItemDataModel *child);
    bool HasChildren() const { return m_childCount > 0; }
    // Copies the child pointers into `out` (replacing its contents); the nodes
    // stay owned by the tree.
    void GetChildren(std::list<MenuItemDataModel *> &out) const { out = m_children; }
    int GetChildCount() const { return m_childCount; }

    void Set_Type(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void Set_Id(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void Set_Level(int level) { m_level = level; }
    int Get_Level() const { return m_level; }
    void Set_Name(const QString &name) { m_name = name; }
    QString GetName() const { return m_name; }
    void Set_Parent(MenuItemDataModel *parent) { m_parent = parent; }
    MenuItemDataModel *Get_Parent() const { return m_parent; }

private:
    int m_type = 0;   // category type or tag-type code; -1 at a root
    int m_id = 0;
    int m_level = 0;  // 0 at the root
    QString m_name;
    std::list<MenuItemDataModel *> m_children;
    int m_childCount = 0;
    MenuItemDataModel *m_parent = nullptr;  // not owned
};
