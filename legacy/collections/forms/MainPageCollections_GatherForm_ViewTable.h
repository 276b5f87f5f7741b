#pragma once

#include "legacy/collections/forms/MainPageCollections_GatherForm_RowItem.h"
#include "legacy/collections/shared/TagButton_ViewTable.h"

#include <QList>

// The signed-in user's albums as a flow of buttons, "新建相册" (id 0) first.
// A load asks for the first 1000 albums; a failed one leaves only "新建相册".
// The tag popup's chooser is the same list with another first card.
class MainPageCollections_GatherForm_ViewTable : public TagButton_ViewTable
{
    Q_OBJECT

public:
    // form receives the cards' clicks (slot_my_item_clicked(int)).
    explicit MainPageCollections_GatherForm_ViewTable(QWidget *form);
    ~MainPageCollections_GatherForm_ViewTable() override;

    void load_data(int arg) override;

    QList<MainPageCollections_GatherForm_RowItem *> Rows() const;

protected:
    // newItemName: the first card's name (id 0).
    MainPageCollections_GatherForm_ViewTable(QWidget *form, const QString &newItemName);
    // A card of this list.
    MainPageCollections_GatherForm_RowItem *NewRow() override;
};
