#include "library/scenes/SceneItemDetail_SmallThumbGroup.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "library/scenes/SceneItemDetail_SmallThumbQlabel.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>

#include <algorithm>

SceneItemDetail_SmallThumbGroup::SceneItemDetail_SmallThumbGroup(QWidget *parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_prev = new My_button_Style_B(2, this);
    m_prev->setImage(":images/voqvr/item/v1_160721/btn_prev.png");
    m_next = new My_button_Style_B(2, this);
    m_next->setImage(":images/voqvr/item/v1_160721/btn_next.png");
    m_grid->setColumnMinimumWidth(0, 26);
    m_grid->setColumnMinimumWidth(2, 8);
    m_grid->setColumnMinimumWidth(4, 8);
    m_grid->setColumnMinimumWidth(6, 28);
    m_grid->addWidget(m_prev, 0, 0, Qt::AlignCenter);
    m_grid->addWidget(m_next, 0, 6, Qt::AlignCenter);
    for (int slot = 0; slot < Slots; ++slot) {
        auto *thumb = new SceneItemDetail_SmallThumbQlabel(this);
        thumb->setFixedSize(209, 108);
        thumb->SetIndex(slot);
        thumb->hide();
        m_grid->addWidget(thumb, 0, 1 + 2 * slot, Qt::AlignCenter);
        m_grid->setColumnStretch(1 + 2 * slot, 1);
        m_thumbs.insert(slot, thumb);
        connect(thumb, &Clickable_QLabel::Iclicked, this, &SceneItemDetail_SmallThumbGroup::slot_thumb_item_click);
    }
    connect(m_prev, &My_button::clicked, this, &SceneItemDetail_SmallThumbGroup::slot_btn_prev_click);
    connect(m_next, &My_button::clicked, this, &SceneItemDetail_SmallThumbGroup::slot_btn_next_click);
}

void SceneItemDetail_SmallThumbGroup::SetPictures(QStringList urls)
{
    m_urls = urls;
    m_selected = 0;
    m_first = 0;
    m_shown = std::min<int>(Slots, urls.size());
    Refresh();
}

void SceneItemDetail_SmallThumbGroup::Refresh()
{
    const int chosen = m_first + m_selected;
    m_prev->setState(chosen == 0 ? 2 : 1);
    m_next->setState(chosen == m_urls.size() - 1 ? 2 : 1);
    for (SceneItemDetail_SmallThumbQlabel *thumb : m_thumbs)
        thumb->hide();
    for (int i = 0; i < m_shown; ++i) {
        SceneItemDetail_SmallThumbQlabel *thumb = m_thumbs.value(i);
        thumb->setUrl(m_urls.value(m_first + i));
        thumb->SetSelected(i == m_selected);
        thumb->show();
    }
    if (chosen >= 0 && chosen < m_urls.size())
        emit signal_current_pic(m_urls.at(chosen));
}

void SceneItemDetail_SmallThumbGroup::slot_btn_prev_click()
{
    if (m_first + m_selected <= 0)
        return;
    if (m_selected > 0)
        --m_selected;
    else
        --m_first;
    Refresh();
}

void SceneItemDetail_SmallThumbGroup::slot_btn_next_click()
{
    if (m_first + m_selected >= m_urls.size() - 1)
        return;
    if (m_selected < m_shown - 1)
        ++m_selected;
    else
        ++m_first;
    Refresh();
}

void SceneItemDetail_SmallThumbGroup::slot_thumb_item_click(int slot)
{
    if (slot < 0 || slot >= m_shown)
        return;
    m_selected = slot;
    Refresh();
}
