#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter_RowItem.h"

class Clickable_QLabel;
class QGridLayout;

// The text tag of the space and style filters and their popups: grey text,
// blue under the pointer, 28 pixels of gap after it. A choice is never shown
// in the row itself.
class FoldableTagsFilter_RowItem : public IF_FoldableTagsFilter_RowItem
{
    Q_OBJECT

public:
    explicit FoldableTagsFilter_RowItem(QWidget *table);

    void BuildUi() override;
    void SetItemData(int id, const QString &text) override;
    bool ChooseIfId(int id) override;
    int Id() const { return m_id; }
    Clickable_QLabel *Label() const { return m_label; }

public slots:
    void slot_this_clicked() override;
    void slot_mbtn_album_name_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    Clickable_QLabel *m_label = nullptr;
    QWidget *m_table = nullptr;
    int m_id = 0;
};
