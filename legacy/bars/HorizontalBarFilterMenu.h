#pragma once

#include <QWidget>

class HorizontalBar_ViewTable;
class My_button;
class QGridLayout;

// The one-line third-level category bar of an older list page: "全部" and the
// children of the page's current second-level category in a strip that the
// left and right buttons move by up to 30 pixels when it is wider than the
// 780 pixels shown. An item's click goes to the UI hub, which filters the
// page by it.
class HorizontalBarFilterMenu : public QWidget
{
    Q_OBJECT

public:
    enum { Step = 30 };

    // The further value is passed on to the strip; neither reads it.
    HorizontalBarFilterMenu(int pageId, QWidget *parent, int furtherValue);
    ~HorizontalBarFilterMenu() override;

    // Starts the strip's load; the items are built on the GUI thread.
    void Reload();

    HorizontalBar_ViewTable *Strip() const { return m_strip; }
    My_button *LeftButton() const { return m_left; }
    My_button *RightButton() const { return m_right; }

public slots:
    void slot_click_btn_to_left();
    void slot_click_btn_to_right();
    void slot_show_move_button(bool show);

private:
    void MoveStripTo(int x);

    QGridLayout *m_grid = nullptr;
    QGridLayout *m_spareGrid = nullptr;
    QWidget *m_container = nullptr;
    HorizontalBar_ViewTable *m_strip = nullptr;
    My_button *m_left = nullptr;
    My_button *m_right = nullptr;
    QWidget *m_parent = nullptr;
    int m_furtherValue = 0;
    int m_pageId = 0;
};
