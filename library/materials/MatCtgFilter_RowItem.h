#pragma once

#include "widgets/lists/rows/Father_Table_Row.h"

#include <QString>

class Clickable_QLabel;
class MenuItemDataModel;
class QGridLayout;
class QLabel;

// A subcategory row of the material category filter's left list: the name
// cut to four Chinese characters; hover and the picked look darken it.
class MatCtgFilter_RowItem : public Father_Table_Row
{
    Q_OBJECT

public:
    explicit MatCtgFilter_RowItem(Father_Table *table);

    void SetItemData(int id, MenuItemDataModel *node);
    // The picked look, and the row selected.
    virtual void SetChoosed();
    bool IsId(int id) const { return id == m_id; }
    int Id() const { return m_id; }
    MenuItemDataModel *Node() const { return m_node; }
    Clickable_QLabel *NameLabel() const { return m_name; }

signals:
    void signal_this_clicked(int type, int id, MenuItemDataModel *node);

public slots:
    void slot_this_clicked();
    void slot_mbtn_album_name_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    virtual void ShowHover(bool on);

    QGridLayout *m_grid = nullptr;
    Clickable_QLabel *m_name = nullptr;
    Father_Table *m_table = nullptr;
    int m_id = 0;
    MenuItemDataModel *m_node = nullptr;
};

// A row of the right list (one level further down, and "全部"): blue text,
// an accent bar and a picture panel under the pointer and when picked.
class MatCtgFilter_RowItem2 : public MatCtgFilter_RowItem
{
    Q_OBJECT

public:
    explicit MatCtgFilter_RowItem2(Father_Table *table);

    QLabel *AccentBar() const { return m_bar; }
    QWidget *PicturePanel() const { return m_panel; }

protected:
    void ShowHover(bool on) override;

private:
    QLabel *m_bar = nullptr;
    QWidget *m_panel = nullptr;
};
