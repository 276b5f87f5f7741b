#pragma once

#include "legacy/collections/shared/TagButton_RowItem.h"

#include <QString>

// One album of the "收藏到：" chooser: a button 28 high whose width follows
// the name; id 0 is the "新建相册" card with its plus icon. The button shows
// the album chosen (not for id 0) and reports the id.
class MainPageCollections_GatherForm_RowItem : public TagButton_RowItem
{
    Q_OBJECT

public:
    explicit MainPageCollections_GatherForm_RowItem(QWidget *table);

    void SetData(int id, QString name) override;

    int Id() const { return m_key; }

protected:
    // The tag chooser's cards are the same button with another placeholder.
    MainPageCollections_GatherForm_RowItem(QWidget *table, const QString &placeholder);
};
