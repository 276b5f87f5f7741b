#pragma once

#include "data/records/TransferDataModel.h"
#include "library/cards/VRSceneRowItemBase.h"

#include "data/transfers/files/AloneDownloaderWithProgress.h"

class Button_PriceOrFree;
class GN_QLabel;
class My_button;
class PageVRSceneLibListView_RowItem_RoundPBar;

// One scene card of the VR scene grid: picture, shortened name, price badge,
// tag picture, and the scene's download life: not downloaded ("下载" on
// hover), downloading (a ring with the percentage), installing (a mask with
// a text), downloaded ("打开" on hover, and a counter of the scene's
// materials on disk whose click fetches the missing ones), or arrived but not
// installed, its package kept after the install failed ("安装" on hover,
// which installs it again from the disk).
class PageVRSceneLibListView_RowItem : public VRSceneRowItemBase
{
    Q_OBJECT

public:
    // Made hidden in parent (the grid's card area) when given.
    explicit PageVRSceneLibListView_RowItem(QWidget *table, QWidget *parent = nullptr);
    ~PageVRSceneLibListView_RowItem() override;

    void SetItemData(ListItemDataModel item);
    // 0 the download picture ("下载"), 1 the open picture ("打开"), 2 the
    // install picture ("安装").
    enum { StateDownload = 0, StateOpen = 1, StateInstall = 2 };
    void SetOperationState(int state);
    int OperationState() const { return m_state; }
    // The ring with the transfer's percentage, bound to the scene's progress.
    void ShowDownloadProgress(const TransferDataModel &transfer);
    // The state slots of the grid, by scene id; true when this card took it.
    // A download's end takes the ring away (unless the download was paused):
    // after a success the installing mask follows, after a failure "下载"
    // offers to take it up again.
    bool StartDownloadIfId(int id);
    bool SetLoadedIfId(int id, bool ok);
    // Always false, so every card of the scene is visited. An install turns
    // the card to "打开"; a failed one to "安装" when its package was kept,
    // else back to "下载".
    bool FinishInstallIfId(int id, bool ok = true);
    bool OnConfigInstalled(QString path);
    // The stored transfer of the card's scene, read after the card was made:
    // its ring, unless a ring already follows the scene's download. True
    // when this card took it.
    bool ShowTransferIfId(const TransferDataModel &transfer);
    // The downloaded state as the user's downloaded scenes say now (they may
    // come in after the card was made); a card with a ring or installing
    // keeps what it shows.
    void RefreshDownloadedState();
    // The card leaves its page (it is deleted later): its ring follows the
    // scene's transfer no more.
    void LeavePage();

    ListItemDataModel Item() const { return m_item; }
    bool IsDownloaded() const { return m_downloaded; }
    My_button *OperationButton() const { return m_operation; }
    Button_PriceOrFree *PriceBadge() const { return m_price; }
    GN_QLabel *TagPicture() const { return m_tagPicture; }
    PageVRSceneLibListView_RowItem_RoundPBar *Ring() const { return m_ring; }
    QLabel *InstallingMask() const { return m_installingMask; }
    bool HasPictureDownloader() const { return m_picLoader != nullptr; }

public slots:
    void slot_btn_operation_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Takes the download ring away; "下载" or "打开" shows under the pointer.
    void RemoveRing();
    void ShowInstallingMask();
    // "下载", then "安装" once a worker has found the scene's package kept
    // from a failed install.
    void ShowNotDownloadedState();
    // The tag's icon, beside the price badge, once it has been read.
    void ShowTagPicture(int tag);

    My_button *m_operation = nullptr;
    GN_QLabel *m_tagPicture = nullptr;
    Button_PriceOrFree *m_price = nullptr;
    PageVRSceneLibListView_RowItem_RoundPBar *m_ring = nullptr;
    QLabel *m_installingMask = nullptr;
    ListItemDataModel m_item;
    bool m_downloaded = false;
    int m_state = StateDownload;
    // The pointer rests on the card (between its enter and leave events).
    bool m_hovered = false;
    // Counts the states set: a worker's answer about a kept package applies
    // only to the state it was asked for.
    quint64 m_keptLook = 0;
};
