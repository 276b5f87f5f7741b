#pragma once

#include <QString>
#include <QWidget>

class Clickable_QLabel;
class IF_FoldableTagsFilter_ViewTable;
class My_button;
class QGridLayout;
class QLabel;

// The all-items popup of a tag filter: a white panel with a soft shadow over
// the page, its title, a select-all link, a close button and the full table
// of the filter's tags. It loads on its first showing (Slot_ShowMe) and again
// after ResetLoaded, or every time with Slot_ShowMeAndRefresh. A tag click
// hides it and reports the tag; select-all reports (0, "") and stays open.
class IF_FoldableTagsFilter_AllItemsList : public QWidget
{
    Q_OBJECT

public:
    explicit IF_FoldableTagsFilter_AllItemsList(QWidget *page);

    void ResetLoaded() { m_loaded = false; }
    bool IsLoaded() const { return m_loaded; }
    IF_FoldableTagsFilter_ViewTable *ViewTable() const { return m_viewTable; }
    Clickable_QLabel *SelectAllLink() const { return m_selectAll; }
    My_button *CloseButton() const { return m_close; }
    QLabel *TitleLabel() const { return m_title; }

    static const int kShadowMargin = 10;

signals:
    void signals_clicked_tag_changed(int id, QString text);

public slots:
    void slot_this_closed();
    void Slot_ShowMe(int id, QString text);
    void Slot_ShowMeAndRefresh(int id, QString text);
    void slot_my_item_clicked(int id, QString text);
    void slot_clear_choose();
    void slot_select_all_clicked();

protected:
    // Subclasses set their texts, then call this once from their constructor.
    void BuildUi();
    // Makes the table (owner the popup, list key 0) and stores it.
    virtual IF_FoldableTagsFilter_ViewTable *CreateViewTable() = 0;
    void paintEvent(QPaintEvent *event) override;

    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QWidget *m_panel = nullptr;
    My_button *m_close = nullptr;
    QLabel *m_title = nullptr;
    Clickable_QLabel *m_selectAll = nullptr;
    IF_FoldableTagsFilter_ViewTable *m_viewTable = nullptr;
    bool m_loaded = false;
    QString m_titleText;
    QString m_selectAllText;
};
