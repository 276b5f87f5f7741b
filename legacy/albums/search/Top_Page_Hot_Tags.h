#pragma once

#include <QWidget>

class QGridLayout;
class Top_Page_Hot_Tags_ViewTable;

// The hot-tags column of the album square's top page: a header picture over
// the tag buttons. One tag (or "全部标签", 0) is chosen at a time; the choice
// is reported by signals_clicked_tag_changed.
class Top_Page_Hot_Tags : public QWidget
{
    Q_OBJECT

public:
    explicit Top_Page_Hot_Tags(QWidget *parent);

    // Loads the list again and forgets the chosen tag.
    void Reset();

    int ChosenId() const { return m_chosenId; }
    Top_Page_Hot_Tags_ViewTable *List() const { return m_list; }
    QWidget *NoResultWidget() const { return m_noResult; }
    QWidget *Header() const { return m_header; }

signals:
    void signals_clicked_tag_changed(int id);

public slots:
    void slot_my_item_clicked(int id);
    void slot_no_result(bool empty);

private:
    QGridLayout *m_grid = nullptr;
    QWidget *m_header = nullptr;
    Top_Page_Hot_Tags_ViewTable *m_list = nullptr;
    QWidget *m_noResult = nullptr;
    QWidget *m_parent = nullptr;
    int m_chosenId = 0;
};
