#pragma once

#include "data/records/TagItemDataModel.h"
#include "widgets/lists/Father_Table.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

// The entries of a drop-down pop-up: a load on a worker thread reads the
// filter list and puts the all-entry (id 0) first; the 500 ms tick builds
// one row per entry. A list that is empty or does not parse leaves the
// all-entry alone (the previous entries are dropped), so a failed load shows
// one "全部" entry and choosing it changes nothing. The new list is swapped
// in under the entries' mutex, which the build holds while it reads, and
// only by the load of the newest request.
class DropDownFilterListMenu_ViewTable : public Father_Table
{
    Q_OBJECT

public:
    DropDownFilterListMenu_ViewTable(QWidget *owner, int listKey);
    ~DropDownFilterListMenu_ViewTable() override;

    void SetAllItemText(const QString &text);
    QList<TagItemDataModel> Entries();

    void load_data(int arg) override;
    void build_rows() override;

    // The entries of a list text, the all-entry first.
    static QList<TagItemDataModel> EntriesOf(const QByteArray &json, const QString &allText);

signals:
    void signals_no_result(bool empty);
    void signals_need_expand_display(bool expand);

public slots:
    // 0 does nothing; otherwise every row shows whether it is the entry of id
    // (-2: the all-entry).
    virtual void slot_view_table_item_clicked(int id);

protected:
    virtual void LoadTags();

private:
    QWidget *m_owner = nullptr;
    QList<TagItemDataModel> m_entries;
    QMutex m_entriesMutex;
    int m_listKey = 0;
    QString m_allText = QStringLiteral("行业");
};
