#pragma once

#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QString>

class MyButtonAlphaBack;
class QGridLayout;

// One hot tag of the album square's top page: a rounded button 28 high whose
// width follows the name; id 0 is "全部标签", wider and in blue. Clicking the
// button shows it chosen (not for id 0) and reports the id.
class Top_Page_Hot_Tags_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    explicit Top_Page_Hot_Tags_RowItem(QWidget *table);

    void SetData(int id, QString name);
    // When id is this row's: shown unchosen, true.
    bool UnChooseIfId(int id);

    int Id() const { return m_id; }
    MyButtonAlphaBack *Button() const { return m_button; }

signals:
    void signal_this_clicked(int id);

public slots:
    void slot_this_clicked();
    void slot_mbtn_album_name_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QWidget *m_table = nullptr;
    int m_id = 0;
    QGridLayout *m_grid = nullptr;
    MyButtonAlphaBack *m_button = nullptr;
};
