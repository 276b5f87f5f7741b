#pragma once

#include <QMap>
#include <QWidget>

class MyUiDropChooser;
class QGridLayout;
class QLabel;
class ShopItemFilterMenu;
class Ui_GroupButton_Type_B;

// The filter bar of a browse page: up to four attribute menus of the page's
// current category, the model file type chooser, the fee chooser and the
// store-type toggle. Every choice goes to the UI hub, which filters the
// page's list driver and reloads the page; the bar only shows the choice.
class Ui_FilterBar : public QWidget
{
    Q_OBJECT

public:
    Ui_FilterBar(QWidget *parent, int pageType);

    // Every menu back to its attribute's name.
    void ResetFilterMenus();
    // Menus 1 to 4 take the page's first four attributes; the rest hide.
    void LoadFilterMenus();

    ShopItemFilterMenu *Menu(int index) const { return m_menus.value(index); }
    MyUiDropChooser *ModelTypeChooser() const { return m_modelType; }
    MyUiDropChooser *FeeChooser() const { return m_fee; }
    Ui_GroupButton_Type_B *StoreToggle() const { return m_storeType; }
    QGridLayout *InnerGrid() const { return m_innerGrid; }

public slots:
    void Slot_Set_FilterMenu(int index, QString text);
    void Slot_Set_count_txt(int);
    void Slot_Refresh_FilterMenuList(int _type);
    void Slot_Refresh_FilterMenuList();

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_line1 = nullptr;
    QLabel *m_line2 = nullptr;
    QMap<int, ShopItemFilterMenu *> m_menus;
    Ui_GroupButton_Type_B *m_storeType = nullptr;
    MyUiDropChooser *m_modelType = nullptr;
    MyUiDropChooser *m_fee = nullptr;
    QWidget *m_parent = nullptr;
    int m_pageType = 0;
};
