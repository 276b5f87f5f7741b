#pragma once

#include "drivers/transfers/I_TransferHistory_P_Bar.h"
#include "widgets/kit/controls/MyRoundPBar.h"

class Clickable_QLabel;

// The download ring of a scene card: the percentage the transfer history
// reports for the scene it is bound to. A click in its middle opens the
// transfer list of the user centre. Bound through Bind; it unbinds itself
// when it goes, so the transfer history never keeps a ring that is gone.
class PageVRSceneLibListView_RowItem_RoundPBar : public MyRoundPBar, public I_TransferHistory_P_Bar
{
    Q_OBJECT

public:
    PageVRSceneLibListView_RowItem_RoundPBar(QWidget *parent, int width, int height);
    ~PageVRSceneLibListView_RowItem_RoundPBar() override;

    // The transfer history's progress of the scene comes here from now on.
    void Bind(int sceneId);
    // Unbinds it when it is still the scene's sink.
    void Unbind();
    int BoundSceneId() const { return m_sceneId; }
    bool IsBound() const;

    void SetProgressText(QString percent) override;
    Clickable_QLabel *ClickArea() const { return m_clickArea; }

public slots:
    void Slot_this_clicked();

private:
    Clickable_QLabel *m_clickArea = nullptr;
    int m_sceneId = 0;
    bool m_bound = false;
};
