#pragma once

#include <QWidget>

class C_TextButton;
class QGridLayout;
class Tags_Show_ViewTable;

// The "标签:" row of an album page: a text link (enabled only where the tags
// may be edited) followed by one small button per tag.
class Tags_Show_List : public QWidget
{
    Q_OBJECT

public:
    explicit Tags_Show_List(QWidget *parent);

    // The comma-separated tags; the buttons are rebuilt.
    void SetTags(QString tags);
    void SetEditable(bool editable);

    C_TextButton *TagsLink() const { return m_link; }
    Tags_Show_ViewTable *Table() const { return m_table; }

signals:
    void signal_change_tag();

public slots:
    void slot_cbtn_tag_txt_clicked();

private:
    QGridLayout *m_grid = nullptr;
    Tags_Show_ViewTable *m_table = nullptr;
    C_TextButton *m_link = nullptr;
    QWidget *m_parent = nullptr;
};
