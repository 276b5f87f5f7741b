#pragma once

#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QList>
#include <QMutex>
#include <QStringList>

class Tags_Show_RowItem;

// The buttons of an album's tag row, one per part of the comma-separated tags
// text (empty parts too, an empty text none). A load only asks for the build.
class Tags_Show_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    explicit Tags_Show_ViewTable(QWidget *owner);
    ~Tags_Show_ViewTable() override;

    // Keeps the tags of the text and starts a load (which rebuilds the rows).
    void SetTags(const QString &tags);
    QStringList Tags();
    QList<Tags_Show_RowItem *> Rows() const;

    void load_data(int arg) override;
    void build_rows() override;

signals:
    void signals_no_result(bool empty);

public slots:
    void slot_view_table_item_clicked(int position);

private:
    QWidget *m_owner = nullptr;
    QStringList m_tags;
    QMutex m_tagsMutex;
};
