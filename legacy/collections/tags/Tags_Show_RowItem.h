#pragma once

#include "legacy/collections/shared/TagButton_RowItem.h"

#include <QString>

// One tag of an album's tag row: a small rounded button (18 high) whose width
// follows the text. The row remembers its position in the tags text; a click
// on the button shows it chosen (from position 1 on) and reports the position.
class Tags_Show_RowItem : public TagButton_RowItem
{
    Q_OBJECT

public:
    explicit Tags_Show_RowItem(QWidget *table);

    void SetData(int position, QString tag) override;

    int Position() const { return m_key; }
};
