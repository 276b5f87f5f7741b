#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter.h"

#include <QMap>

class FoldableTagsFilter_SceneType_RowItem;
class QGridLayout;

// A single-choice row of segments with "全部" first (the scene page's
// decoration type, list 190, and price, list 192). Its segments are built
// once, at the first Refresh, from the driver's fixed list; the sign-in
// counter is not consulted. "全部" is id 0.
class FoldableTagsFilter_SceneType : public IF_FoldableTagsFilter
{
    Q_OBJECT

public:
    FoldableTagsFilter_SceneType(int listKey, QWidget *page);

    void SetNoLeftBorder();
    QWidget *Frame() const { return m_frame; }
    QMap<int, FoldableTagsFilter_SceneType_RowItem *> Segments() const { return m_segments; }

    void BuildUi() override;
    void Refresh() override;
    void ClearChoose() override;
    int GetChoosedId() override;

signals:
    void signals_clicked_tag_changed(int id, QString text);

public slots:
    void slot_my_item_clicked(int id, QString text);

private:
    FoldableTagsFilter_SceneType_RowItem *AddSegment(int id, const QString &text, int column);

    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_segmentGrid = nullptr;
    QMap<int, FoldableTagsFilter_SceneType_RowItem *> m_segments;
    QWidget *m_page = nullptr;
    QWidget *m_frame = nullptr;
    bool m_loaded = false;
    int m_choosedId = 0;
    int m_listKey = 0;
};
