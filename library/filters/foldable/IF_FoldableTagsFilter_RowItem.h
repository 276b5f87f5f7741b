#pragma once

#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QString>

// One tag of a tag filter's table. Every row class supplies its own look,
// its data, its answer to a choice and its hover handling.
class IF_FoldableTagsFilter_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    explicit IF_FoldableTagsFilter_RowItem(QWidget *table);

    virtual void BuildUi() = 0;
    virtual void SetItemData(int id, const QString &text) = 0;
    // True stops the table's walk over its rows.
    virtual bool ChooseIfId(int id) = 0;

signals:
    void signal_this_clicked(int id, QString text);

public slots:
    virtual void slot_this_clicked() = 0;

protected:
    void enterEvent(QEvent *event) override = 0;
    void leaveEvent(QEvent *event) override = 0;
};
