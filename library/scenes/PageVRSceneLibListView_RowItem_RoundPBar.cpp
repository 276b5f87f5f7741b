#include "library/scenes/PageVRSceneLibListView_RowItem_RoundPBar.h"

#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

PageVRSceneLibListView_RowItem_RoundPBar::PageVRSceneLibListView_RowItem_RoundPBar(QWidget *parent, int width,
                                                                                   int height)
    : MyRoundPBar(parent, width, height)
{
    m_clickArea = new Clickable_QLabel(this);
    m_clickArea->setFixedSize(width / 2, height / 2);
    m_clickArea->move(width / 4, height / 4);
    connect(m_clickArea, &Clickable_QLabel::clicked, this, &PageVRSceneLibListView_RowItem_RoundPBar::Slot_this_clicked);
}

PageVRSceneLibListView_RowItem_RoundPBar::~PageVRSceneLibListView_RowItem_RoundPBar()
{
    Unbind();
}

void PageVRSceneLibListView_RowItem_RoundPBar::Bind(int sceneId)
{
    Unbind();
    m_sceneId = sceneId;
    m_bound = true;
    MMSCMibSingleton<TransferHistory_DataDriver>::instance()->SetProgressSink(sceneId, this);
}

bool PageVRSceneLibListView_RowItem_RoundPBar::IsBound() const
{
    return m_bound
           && MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetProgressSink(m_sceneId)
                  == static_cast<const I_TransferHistory_P_Bar *>(this);
}

void PageVRSceneLibListView_RowItem_RoundPBar::Unbind()
{
    if (!m_bound)
        return;
    m_bound = false;
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    // Another ring of the scene may have taken over meanwhile: that one stays.
    if (history->GetProgressSink(m_sceneId) == this)
        history->SetProgressSink(m_sceneId, nullptr);
}

void PageVRSceneLibListView_RowItem_RoundPBar::SetProgressText(QString percent)
{
    setValueText(percent);
}

void PageVRSceneLibListView_RowItem_RoundPBar::Slot_this_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_DownloadingItemClickedToTransferHistory();
}
