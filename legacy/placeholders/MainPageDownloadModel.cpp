/*
 * Builds a page from two nested grids, with a picture above two captioned texts, and can later
 * load a thumbnail into the picture. The constructor does the layout once; ShowItem then only
 * touches the picture label.
 */
#include "legacy/placeholders/MainPageDownloadModel.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/ShowItemDataModel.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/controls/LabelPictureLoader.h"

#include <QGridLayout>
#include <QLabel>

MainPageDownloadModel::MainPageDownloadModel(int value)
    : QWidget(nullptr)
    , m_value(value)
{
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_picture = new QLabel(this);
    m_nameCaption = new QLabel(QStringLiteral("名称："), this);
    m_name = new QLabel(QStringLiteral("名称名称名称名称名称"), this);
    m_descriptionCaption = new QLabel(QStringLiteral("描述："), this);
    m_description = new QLabel(QStringLiteral("描述描述描述描述描述"), this);
    m_line = new QWidget(this);
    m_line->setFixedWidth(1);
    m_line->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(m_line, 27, 50, 128, 0);

    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    // Column by column: a 40-pixel margin, 250 for the inner grid, the 1-pixel line, a stretching
    // empty area and another margin of 40. Only column 3 stretches, so extra window width leaves
    // the content column alone.
    const int columnStretch[] = {0, 0, 0, 1, 0};
    const int columnMinimum[] = {40, 250, 0, 10, 40};
    for (int c = 0; c < 5; ++c) {
        m_outerGrid->setColumnStretch(c, columnStretch[c]);
        m_outerGrid->setColumnMinimumWidth(c, columnMinimum[c]);
    }
    m_outerGrid->setRowStretch(0, 0);
    m_outerGrid->setRowMinimumHeight(0, 40);
    m_outerGrid->setRowStretch(1, 1);
    m_outerGrid->setRowStretch(2, 0);
    m_outerGrid->setRowMinimumHeight(2, 40);
    m_innerGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_outerGrid->addLayout(m_innerGrid, 1, 1);
    m_outerGrid->addWidget(m_line, 1, 2);

    // The 250-pixel picture row leaves 20 pixels around the 230-pixel picture box. The name row
    // gets 40 and the description takes the remaining height.
    m_innerGrid->setRowStretch(0, 0);
    m_innerGrid->setRowMinimumHeight(0, 250);
    m_innerGrid->setRowStretch(1, 0);
    m_innerGrid->setRowMinimumHeight(1, 40);
    m_innerGrid->setRowStretch(2, 1);
    m_innerGrid->setColumnStretch(0, 0);
    m_innerGrid->setColumnMinimumWidth(0, 40);
    m_innerGrid->setColumnStretch(1, 1);
    m_innerGrid->addWidget(m_picture, 0, 0, 1, 2);
    m_innerGrid->addWidget(m_nameCaption, 1, 0);
    m_innerGrid->addWidget(m_name, 1, 1);
    m_innerGrid->addWidget(m_descriptionCaption, 2, 0);
    m_innerGrid->addWidget(m_description, 2, 1);

    // The hub keeps no page under 318: this registration changes nothing.
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiId);
}

// The thumbnail's URL is first turned into its path in the picture cache, and the loader reads
// that file. The name and description labels keep their texts.
void MainPageDownloadModel::ShowItem(ShowItemDataModel &item)
{
    const QString path = MMSCMibSingleton<UiDriverManager>::instance()->GetPicCachePathFromUrl(item.Get_Thumbnail());
    // Read and decoded off the GUI thread.
    LabelPictureLoader::Show(m_picture, PictureBox, PictureBox, path, LabelPictureLoader::Fitted(false, false, false));
}

void MainPageDownloadModel::slot_refresh_ctg_list()
{
}
