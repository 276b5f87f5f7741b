/*
 * Shows a row of exclusive segments and reports a change of choice. Refresh fetches the list once,
 * makes a segment for each entry and adds the id 0 segment in the first column. A clicked segment
 * marks itself and signals its id; the slot here then clears the others and announces the id only
 * if it differs from m_choosedId. ClearChoose goes back to id 0 without a signal.
 */
#include "library/filters/tags/FoldableTagsFilter_SceneType.h"

#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/FoldableTagsFilter_SceneType_RowItem.h"

#include <QGridLayout>

#include <string>

FoldableTagsFilter_SceneType::FoldableTagsFilter_SceneType(int listKey, QWidget *page)
    : IF_FoldableTagsFilter(listKey, page)
    , m_page(page)
    , m_listKey(listKey)
{
    BuildUi();
}

void FoldableTagsFilter_SceneType::BuildUi()
{
    setFixedSize(278, 24);
    m_frame = new QWidget(this);
    m_frame->setStyleSheet("border:1px solid rgb(204,204,204);");
    m_outerGrid = new QGridLayout(this);
    m_outerGrid->setContentsMargins(0, 0, 0, 0);
    m_outerGrid->setSpacing(0);
    m_segmentGrid = new QGridLayout();
    m_segmentGrid->setContentsMargins(0, 0, 0, 0);
    m_segmentGrid->setSpacing(0);
    for (int column = 0; column < 10; ++column)
        m_segmentGrid->setColumnStretch(column, 0);
    // This column takes the spare width, which keeps the segments together at the left.
    m_segmentGrid->setColumnStretch(10, 1);
    m_outerGrid->addWidget(m_frame, 0, 0);
    m_outerGrid->addLayout(m_segmentGrid, 0, 0);
    // Frame and segments share cell (0, 0); lowering the frame keeps it behind them.
    m_frame->lower();
}

void FoldableTagsFilter_SceneType::SetNoLeftBorder()
{
    // A new style sheet replaces the old one, so the full border is repeated here; the left side
    // has to follow it to override it.
    if (m_frame)
        m_frame->setStyleSheet("border:1px solid rgb(204,204,204);border-left:0px;");
}

FoldableTagsFilter_SceneType_RowItem *FoldableTagsFilter_SceneType::AddSegment(int id, const QString &text, int column)
{
    auto *segment = new FoldableTagsFilter_SceneType_RowItem(this);
    segment->SetItemData(id, text);
    connect(segment, &FoldableTagsFilter_SceneType_RowItem::signal_this_clicked, this,
            &FoldableTagsFilter_SceneType::slot_my_item_clicked);
    m_segments.insert(id, segment);
    m_segmentGrid->addWidget(segment, 0, column);
    return segment;
}

void FoldableTagsFilter_SceneType::Refresh()
{
    if (m_loaded)
        return;
    std::string text;
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetSceneFilterJson(m_listKey, text);
    Json::Value list;
    if (ThisJsonCommon::Parse(text, &list) && list.isArray()) {
        // Column 0 is kept for the segment added after the loop, so entry 0 goes to column 1. If
        // the text does not parse, that segment stands alone.
        for (Json::ArrayIndex i = 0; i < list.size(); ++i)
            AddSegment(ThisJsonCommon::GetInt(list[i], "id"), ThisJsonCommon::GetString(list[i], "name"), int(i) + 1);
    }
    AddSegment(0, QStringLiteral("全部"), 0)->setFixedSize(52, 24);
    // The chooser holds its segments side by side (the page makes the price
    // chooser 152 wide, two pixels short of "全部 免费 付费").
    int needed = 0;
    // The segments have fixed widths, so width() can be trusted before any layout pass. Widths of
    // 52, 51 and 51, for example, need 154, and a chooser of 152 is widened to that.
    for (const FoldableTagsFilter_SceneType_RowItem *segment : qAsConst(m_segments))
        needed += segment->width();
    // A chooser that is already wide enough keeps its width; it is not shrunk to the segments.
    if (needed > width())
        setFixedWidth(needed);
    m_choosedId = 0;
    m_loaded = true;
}

void FoldableTagsFilter_SceneType::ClearChoose()
{
    m_choosedId = 0;
    for (FoldableTagsFilter_SceneType_RowItem *segment : m_segments)
        segment->SetChosen(segment->Id() == 0);
}

int FoldableTagsFilter_SceneType::GetChoosedId()
{
    return m_choosedId;
}

void FoldableTagsFilter_SceneType::slot_my_item_clicked(int id, QString text)
{
    for (FoldableTagsFilter_SceneType_RowItem *segment : m_segments)
        segment->UnchooseIfNotId(id);
    // Clicking the current segment again neither clears it nor sends a signal.
    if (id == m_choosedId)
        return;
    m_choosedId = id;
    emit signals_clicked_tag_changed(id, text);
}
