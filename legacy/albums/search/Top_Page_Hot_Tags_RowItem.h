#pragma once

#include "legacy/collections/shared/TagButton_RowItem.h"

#include <QString>

// One hot tag of the album square's top page: a rounded button 28 high whose
// width follows the name; id 0 is "全部标签", wider and in blue. Clicking the
// button shows it chosen (not for id 0) and reports the id.
class Top_Page_Hot_Tags_RowItem : public TagButton_RowItem
{
    Q_OBJECT

public:
    explicit Top_Page_Hot_Tags_RowItem(QWidget *table);

    void SetData(int id, QString name) override;

    int Id() const { return m_key; }
};
