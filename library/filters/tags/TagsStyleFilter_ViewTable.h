#pragma once

#include "data/records/TagItemDataModel.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

class TagsStyleFilter_RowItem;

// The wrapping pills of a style filter: every tag of the list, loaded on a
// worker thread and built on the GUI thread. The rows' clicks go to the
// owner's slot_my_item_clicked(int,QString).
class TagsStyleFilter_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    TagsStyleFilter_ViewTable(QWidget *owner, int listKey);
    ~TagsStyleFilter_ViewTable() override;

    void load_data(int listKey) override;
    void build_rows() override;

    // A copy of the tag list.
    QList<TagItemDataModel> Tags();
    QList<TagsStyleFilter_RowItem *> Rows() const;

signals:
    void signals_no_result(bool fewTags);

public slots:
    // 0 does nothing; otherwise asks the rows in order to show the choice of
    // id and stops at the first that answers true (-2 asks every row).
    void slot_view_table_item_clicked(int id);

protected:
    virtual TagsStyleFilter_RowItem *CreateRow();

private:
    QWidget *m_owner = nullptr;
    int m_listKey = 0;
    QList<TagItemDataModel> m_tags;
    QByteArray m_json;
    QMutex m_tagsMutex;
};
