#include "usercenter/projects/standard/MyProjectPageStandard.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsStyleFilter.h"

#include <QGridLayout>

MyProjectPageStandard::MyProjectPageStandard(QWidget *parent)
    : MyProjectPagePlanPage(parent, "MyProjectPageStandard", Voq_VR_DataDriver::kMyStandardGroup, true)
{
    const int heights[] = {0, 70, 5, 30, 58};
    for (int row = 1; row < 5; ++row)
        layout->setRowMinimumHeight(row, heights[row]);
    layout->setRowStretch(5, 1);

    filter_style = new TagsStyleFilter(189, this);
    filter_style->SetTitle(QString::fromUtf8("    风格:"), 108);
    filter_style->setFixedHeight(70);
    AddSaleFilter();
    // The bar is made before the frame: children stack in the order they are made.
    auto *bar = new MyProjectPageStandard_OptBar(this);
    PlaceParts(bar, new MyProjectPageStandard_Frame(this), 1, filter_style);
    connect(filter_style, &TagsStyleFilter::signals_clicked_tag_changed, this,
            &MyProjectPageStandard::Slot_SceneStyleFilterChanged);
}

void MyProjectPageStandard::LoadFiltersOnce()
{
    filter_style->LoadOnce();
    MyProjectPagePlanPage::LoadFiltersOnce();
}

void MyProjectPageStandard::Slot_SceneStyleFilterChanged(int id)
{
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->SetText(Voq_VR_DataDriver::kMyStandardGroup, "style_id",
                                                             id < 1 ? QString() : QString::number(id));
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetMyProjectStyleFilter(
        "style_id", id < 1 ? QString() : filter_style->GetChoosedText());
    Refresh(false);
}
