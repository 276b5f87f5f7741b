#pragma once

#include <QWidget>

class MatCtgFilter_ViewTable;
class MatCtgFilter_ViewTable_2;
class MenuItemDataModel;
class MyButtonAlphaBack;
class QGridLayout;

// The dark category panel of the ordinary material centre: two segmented
// buttons for the first and the last top-level category of the driver's
// material category tree, the subcategories of the chosen one, and the next
// level under the picked subcategory headed by "全部". A user's pick emits
// the picked category's id; the first read and the resets emit nothing.
// The tree stays the driver's: it keeps earlier sessions' trees, so the
// nodes outlive this panel.
class MatCtgFilter : public QWidget
{
    Q_OBJECT

public:
    explicit MatCtgFilter(QWidget *parent);

    // The first call reads the tree; later calls do nothing.
    void LoadTreeOnce();
    // The first top-level category and its first subcategory, without a signal.
    void ResetToFirst();
    int GetChoosedId() const { return m_choosedId; }

    MyButtonAlphaBack *FirstButton() const { return m_first; }
    MyButtonAlphaBack *SecondButton() const { return m_second; }
    MatCtgFilter_ViewTable *Level2List() const { return m_level2; }
    MatCtgFilter_ViewTable_2 *Level3List() const { return m_level3; }
    MenuItemDataModel *CurrentTopLevel() const { return m_currentTop; }
    MenuItemDataModel *CurrentSubcategory() const { return m_currentSub; }

signals:
    void signals_clicked_tag_changed(int id);

public slots:
    void slot_my_item_clicked(int id);
    void slot_btn_ctg_level_1_clicked(int index);
    void slot_level_2_item_clicked(int type, int id, MenuItemDataModel *node);
    void slot_level_3_item_clicked(int type, int id, MenuItemDataModel *node);

private:
    void SelectButton(int index);
    // The top-level category's children on the left; with at least two, the
    // first becomes the subcategory on the right. True when it did.
    bool ShowTopLevel(MenuItemDataModel *top);

    QGridLayout *m_grid = nullptr;
    MyButtonAlphaBack *m_first = nullptr;
    MyButtonAlphaBack *m_second = nullptr;
    MatCtgFilter_ViewTable *m_level2 = nullptr;
    MatCtgFilter_ViewTable_2 *m_level3 = nullptr;
    QWidget *m_host = nullptr;
    bool m_loaded = false;
    int m_choosedId = 0;
    int m_listArgument = 0;
    bool m_allPicked = true;
    MenuItemDataModel *m_root = nullptr;
    MenuItemDataModel *m_firstTop = nullptr;
    MenuItemDataModel *m_lastTop = nullptr;
    MenuItemDataModel *m_currentTop = nullptr;
    MenuItemDataModel *m_currentSub = nullptr;
};
