#pragma once

#include <QWidget>

class MainPageUploadToModelLibMenu_FirstLevel;
class MenuItemDataModel;
class ModelCategoryTree;
class My_button;
class QLabel;

// The model category chooser: the ten sections first, then the category
// tree of the chosen section. It names every step on
// signal_display_menu_item_name (level, name) for a path display and keeps
// the last tree item clicked; whether that item is a leaf is for its owner
// to judge.
class MainPageUploadToModelLibMenu : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageUploadToModelLibMenu(QWidget *parent);

    // True: the section list and the caption; false: the tree and the back button.
    void ShowFirstLevel(bool first);
    MenuItemDataModel *GetCurrentItem() const { return chosenItem; }

    MainPageUploadToModelLibMenu_FirstLevel *firstLevel() const { return m_firstLevel; }
    ModelCategoryTree *sideBar() const { return m_sideBar; }
    QLabel *caption() const { return m_caption; }
    My_button *backButton() const { return m_back; }

signals:
    void signal_display_menu_item_name(int, QString);

public slots:
    void slot_first_page_item_clicked(int type, int id, QString name);
    void slot_mbtn_back_to_main_menu_clicked();
    void slot_inner_menu_click(int type, int id, MenuItemDataModel *item);

private:
    void setupUi();

    MainPageUploadToModelLibMenu_FirstLevel *m_firstLevel = nullptr;
    ModelCategoryTree *m_sideBar = nullptr;
    QLabel *m_caption = nullptr;
    My_button *m_back = nullptr;
    QWidget *m_separator = nullptr;
    // The last tree item clicked; owned by the tree's data.
    MenuItemDataModel *chosenItem = nullptr;
};
