#pragma once

#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QString>

class MyButtonAlphaBack;
class QGridLayout;

// One tag of an album's tag row: a small rounded button (18 high) whose width
// follows the text. The row remembers its position in the tags text; a click
// on the button shows it chosen (from position 1 on) and reports the position.
class Tags_Show_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    explicit Tags_Show_RowItem(QWidget *table);

    void SetData(int position, QString tag);
    // When position is this row's: shown unchosen, true.
    bool UnChooseIfId(int position);

    int Position() const { return m_position; }
    MyButtonAlphaBack *Button() const { return m_button; }

signals:
    void signal_this_clicked(int position);

public slots:
    void slot_this_clicked();
    void slot_mbtn_album_name_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QWidget *m_table = nullptr;
    int m_position = 0;
    QGridLayout *m_grid = nullptr;
    MyButtonAlphaBack *m_button = nullptr;
};
