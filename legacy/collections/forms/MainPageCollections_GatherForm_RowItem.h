#pragma once

#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QString>

class MyButtonAlphaBack;
class QGridLayout;

// One album of the "收藏到：" chooser: a button 28 high whose width follows
// the name; id 0 is the "新建相册" card with its plus icon. The button shows
// the album chosen (not for id 0) and reports the id.
class MainPageCollections_GatherForm_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    explicit MainPageCollections_GatherForm_RowItem(QWidget *table);

    void SetData(int id, QString name);
    // When id is this card's: shown unchosen, true.
    bool UnChooseIfId(int id);

    int Id() const { return m_id; }
    MyButtonAlphaBack *Button() const { return m_button; }

signals:
    void signal_this_clicked(int id);

public slots:
    void slot_this_clicked();
    void slot_mbtn_album_name_clicked();

protected:
    // The tag chooser's cards are the same button with another placeholder.
    MainPageCollections_GatherForm_RowItem(QWidget *table, const QString &placeholder);

    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    MyButtonAlphaBack *m_button = nullptr;
    QWidget *m_table = nullptr;
    int m_id = 0;
};
