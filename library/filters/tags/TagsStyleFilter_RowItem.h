#pragma once

#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QString>

class QGridLayout;
class TagsStyleFilter_ItemButton;

// One pill of a style filter. A click on a tag (id above 0) flips its chosen
// look; the click is announced in any case with the tag's id and text.
class TagsStyleFilter_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    explicit TagsStyleFilter_RowItem(QWidget *table);

    void SetItemData(int id, const QString &text);
    // id is this row's: a chosen pill is shown unchosen; true. -2 ("none"):
    // a chosen pill is shown unchosen; false. Any other id: false.
    virtual bool ChooseIfId(int id);

    int Id() const { return m_id; }
    QString Text() const { return m_text; }
    TagsStyleFilter_ItemButton *Button() const { return m_button; }

    // The fixed width of a text pill: 14 x characters + 22.
    static int PillWidth(const QString &text);

signals:
    void signal_this_clicked(int id, QString text);

public slots:
    void slot_this_clicked();
    void slot_mbtn_album_name_clicked();

private:
    QGridLayout *m_grid = nullptr;
    TagsStyleFilter_ItemButton *m_button = nullptr;
    QWidget *m_table = nullptr;
    int m_id = 0;
    QString m_text;
};
