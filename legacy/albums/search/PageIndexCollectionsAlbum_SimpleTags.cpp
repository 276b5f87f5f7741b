#include "legacy/albums/search/PageIndexCollectionsAlbum_SimpleTags.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/TagItemDataModel.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>
#include <QResizeEvent>

PageIndexCollectionsAlbum_SimpleTags::PageIndexCollectionsAlbum_SimpleTags(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
}

void PageIndexCollectionsAlbum_SimpleTags::BuildOnce()
{
    if (m_built)
        return;
    m_built = true;
    QList<TagItemDataModel> tags;
    MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->GetTagNameList(tags);
    for (int i = 0; i < tags.size(); ++i) {
        const QString name = tags[i].Get_Name();
        auto *button = new MyButtonAlphaBack(this, 1, true);
        button->setStyles(
            ".MyButtonAlphaBack{background: rgb(181,187,217);border:1px solid rgb(145,169,196);border-radius: 3px;}",
            ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(223,223,223);border-radius: 3px;}");
        button->setTextStyle("color: rgb(51,51,51);");
        button->setShadowOffset(1, 1);
        button->setIconVisible(false, QString());
        button->setId(tags[i].Get_Id());
        button->setText(name);
        button->setFixedSize(15 * name.size() + 10, 28);
        connect(button, &MyButtonAlphaBack::Iclicked, this, &PageIndexCollectionsAlbum_SimpleTags::signal_tag_item_clicked);
        m_grid->addWidget(button, 0, 2 * i);
        m_grid->setColumnStretch(2 * i, 0);
        if (i < 4)
            m_grid->setColumnMinimumWidth(2 * i + 3, 3);
        else
            m_grid->setColumnStretch(2 * i + 3, 1);
        m_buttons << button;
    }
    ShowTagsThatFit();
}

void PageIndexCollectionsAlbum_SimpleTags::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ShowTagsThatFit();
}

void PageIndexCollectionsAlbum_SimpleTags::ShowTagsThatFit()
{
    // Buttons past the strip's width would overlap and be cut: they stay
    // hidden, and so does every tag after the first that does not fit.
    int used = 0;
    bool fits = true;
    for (MyButtonAlphaBack *button : qAsConst(m_buttons)) {
        const int needed = (used > 0 ? 3 : 0) + button->width();
        fits = fits && used + needed <= width();
        button->setVisible(fits);
        if (fits)
            used += needed;
    }
}
