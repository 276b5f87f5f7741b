#pragma once

#include "data/records/TagItemDataModel.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QList>
#include <QMutex>

class MainPageCollections_GatherForm_RowItem;

// The signed-in user's albums as a flow of buttons, "新建相册" (id 0) first.
// A load asks for the first 1000 albums; a failed one leaves only "新建相册".
// The tag popup's chooser is the same list with another first card.
class MainPageCollections_GatherForm_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    // form receives the cards' clicks (slot_my_item_clicked(int)).
    explicit MainPageCollections_GatherForm_ViewTable(QWidget *form);
    ~MainPageCollections_GatherForm_ViewTable() override;

    void load_data(int arg) override;
    void build_rows() override;

    QList<MainPageCollections_GatherForm_RowItem *> Rows() const;

signals:
    void signals_no_result(bool);

public slots:
    // Un-chooses the first card of the album id (nothing for 0).
    void slot_view_table_item_clicked(int id);

protected:
    // newItemName: the first card's name (id 0).
    MainPageCollections_GatherForm_ViewTable(QWidget *form, const QString &newItemName);
    // A card of this list.
    virtual MainPageCollections_GatherForm_RowItem *NewRow();

private:
    const QString m_newItemName;
    QList<TagItemDataModel> m_albums;
    QMutex m_albumsMutex;
    QWidget *m_form = nullptr;
};
