#pragma once

#include "data/records/TagItemDataModel.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <atomic>

class IF_FoldableTagsFilter_RowItem;

// The one-line (or, in the all-items popups, wrapping) table of tags of a
// tag filter: a load on a worker thread fills the tag list, the GUI thread
// builds one row per tag in the flow layout and closes the line with the
// filler. The rows' clicks go to the owner's slot_my_item_clicked(int,QString).
//
// A load builds its new list apart and swaps it in under the tags mutex, which
// the build holds for its whole walk: a load never replaces the list while a
// build reads it. Only the newest request's load swaps its list in (an older
// one finishing late is dropped), so each build shows the newest answer.
class IF_FoldableTagsFilter_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    IF_FoldableTagsFilter_ViewTable(QWidget *owner, int listKey);
    ~IF_FoldableTagsFilter_ViewTable() override;

    void SetLineWidth(int width) { m_lineWidth = width; }
    int LineWidth() const { return m_lineWidth; }
    int ListKey() const { return m_listKey; }
    QWidget *Owner() const { return m_owner; }
    // A copy of the tag list.
    QList<TagItemDataModel> Tags();

    void load_data(int arg) override;
    void build_rows() override;

    // The text tags' width estimate: local 8-bit (GBK) bytes x 14 / 2 + 35.
    static int TextTagWidth(const QString &name);
    // Every logo takes the same width.
    static const int kLogoTagWidth = 106;

signals:
    void signals_no_result(bool empty);
    void signals_need_expand_display(bool expand);

public slots:
    // Asks the rows in order to show the choice of id and stops at the first
    // that answers true; 0 does nothing, -2 ("none") asks every row.
    virtual void slot_view_table_item_clicked(int id);

protected:
    // Worker thread: LoadTags, then the build request.
    void LoadInThread(int arg);
    // GUI thread: the rows of the tag list, then the filler.
    void BuildRows();
    // Worker thread: fills the tag list (through ReplaceTags); touches no widget.
    virtual void LoadTags() = 0;
    virtual IF_FoldableTagsFilter_RowItem *CreateRow() = 0;

    // The filter list text of key from the scene driver: a buffer of the
    // calling load's own.
    static QByteArray FetchFilterJson(int key);
    // Worker thread: the new list replaces the old one under the tags mutex,
    // when this load serves the newest request; true when it did.
    bool ReplaceTags(const QList<TagItemDataModel> &tags);

    QWidget *m_owner = nullptr;
    // Set on the GUI thread, read by loads.
    std::atomic<int> m_lineWidth{0};
    int m_listKey = 0;

private:
    QList<TagItemDataModel> m_tags;
    QMutex m_tagsMutex;
};
