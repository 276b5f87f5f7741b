#pragma once

#include <QMap>
#include <QWidget>

class C_WidgetBar;
class My_button;
class My_button_Style_B;
class QLabel;
class TransferHistory_LeftRowItem;
class TransferHistory_ViewTable;

// The pop-up window "传输记录" of the mini window: four side tabs
// (1 downloading, 2 downloaded, 3 uploading, 4 uploaded) with count badges,
// batch start and delete, a select-all check and the transfer list. Hiding it
// keeps the list and the tab; the next tab change adds lines for new records.
class TransferHistoryWidget : public QWidget
{
    Q_OBJECT

public:
    TransferHistoryWidget(int width, int height, QWidget *parent);

    // 1 start, 2 delete, on the checked lines of the current tab.
    void BatchOperation(int operation);
    int CurrentTab() const { return m_currentTab; }

    TransferHistory_ViewTable *list() const { return m_list; }
    TransferHistory_LeftRowItem *tab(int key) const { return m_tabs.value(key, nullptr); }
    My_button_Style_B *chooseAllButton() const { return m_chooseAll; }
    My_button *startButton() const { return m_start; }
    My_button *deleteButton() const { return m_delete; }
    My_button *closeButton() const { return m_close; }
    QLabel *titleLabel() const { return m_title; }

public slots:
    // A negative tab refreshes the current one.
    void Slot_Menu_changed(int tab);
    void Slot_clicked_btn_close();
    void Slot_clicked_mbtn_choose_all();
    void Slot_clicked_mbtn_start();
    void Slot_clicked_mbtn_delete();
    void Slot_show_record_count(int downloading, int downloaded, int uploading, int uploaded);

private:
    void setupUi();

    int m_width = 0;
    int m_height = 0;
    int m_currentTab = 1;
    QMap<int, TransferHistory_LeftRowItem *> m_tabs;
    TransferHistory_ViewTable *m_list = nullptr;
    My_button_Style_B *m_chooseAll = nullptr;
    My_button *m_start = nullptr;
    My_button *m_delete = nullptr;
    My_button *m_close = nullptr;
    C_WidgetBar *m_topBar = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_middle = nullptr;
    QWidget *m_sidePanel = nullptr;
    QWidget *m_toolBar = nullptr;
    QWidget *m_titleStrip = nullptr;
    QWidget *m_bottom = nullptr;
};
