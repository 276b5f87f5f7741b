#pragma once

#include "widgets/lists/TagFlow_ViewTable.h"

#include <QString>

class TagButton_RowItem;

// A strip of tag buttons (TagButton_RowItem) behind a lead button of id 0:
// the hot tags of the album square's top page after "全部标签", the albums
// of the "收藏到：" chooser after "新建相册" and the tags of the tag chooser
// after "新建标签". A build lays out the lead and then the loaded tags, each
// button's click going to the owner's slot_my_item_clicked(int); the lead is
// not kept in the list.
class TagButton_ViewTable : public TagFlow_ViewTable
{
    Q_OBJECT

public:
    void build_rows() override;

public slots:
    // Un-chooses the first button of the id (nothing for 0).
    void slot_view_table_item_clicked(int id);

protected:
    TagButton_ViewTable(QWidget *owner, const QString &leadName);

    // A button of this strip.
    virtual TagButton_RowItem *NewRow() = 0;

private:
    const QString m_leadName;
};
