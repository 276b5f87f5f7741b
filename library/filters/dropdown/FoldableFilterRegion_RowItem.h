#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter_RowItem.h"

class Clickable_QLabel;
class QGridLayout;

// One region of the region filter's panel: its name centred, grey at rest,
// blue while hovered or chosen. "全国" (id 0) starts chosen.
class FoldableFilterRegion_RowItem : public IF_FoldableTagsFilter_RowItem
{
    Q_OBJECT

public:
    explicit FoldableFilterRegion_RowItem(QWidget *table);

    void BuildUi() override;
    void SetItemData(int id, const QString &text) override;
    // Shows the choice of id: a row of another id turns unchosen; -2 ("none")
    // chooses "全国" again. Never stops the table's walk.
    bool ChooseIfId(int id) override;

    int Id() const { return m_id; }
    bool IsChosen() const { return is_selected(); }
    Clickable_QLabel *Label() const { return m_label; }

public slots:
    void slot_this_clicked() override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void SetChosen(bool chosen);

    QGridLayout *m_grid = nullptr;
    Clickable_QLabel *m_label = nullptr;
    QWidget *m_table = nullptr;
    int m_id = 0;
};
