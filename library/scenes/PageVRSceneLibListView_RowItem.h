#pragma once

#include "data/records/ListItemDataModel.h"
#include "data/records/TransferDataModel.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QPointer>
#include <QString>

#include <json/value.h>

#include "data/transfers/AloneDownloaderWithProgress.h"
#include "data/transfers/UtilityLoopDownloader.h"

class Button_PriceOrFree;
class Clickable_QLabel;
class GN_QLabel;
class MyButtonAlphaBack;
class My_button;
class PageVRSceneLibListView_RowItem_RoundPBar;
class QGridLayout;
class QLabel;
class QProgressBar;
class SceneMaterialCounter;

// One scene card of the VR scene grid: picture, shortened name, price badge,
// tag picture, and the scene's download life: not downloaded ("下载" on
// hover), downloading (a ring with the percentage), installing (a mask with
// a text), downloaded ("打开" on hover, and a counter of the scene's
// materials on disk whose click fetches the missing ones).
class PageVRSceneLibListView_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    enum { Width = 206, Height = 178, PictureWidth = 173, PictureHeight = 138 };

    explicit PageVRSceneLibListView_RowItem(QWidget *table);
    ~PageVRSceneLibListView_RowItem() override;

    void SetItemData(ListItemDataModel item);
    // The first picture of a comma-separated list (after base), from the
    // picture cache or fetched into it.
    void LoadPicture(QString pictures, QString base);
    // 0 the download picture ("下载"), 1 the open picture ("打开").
    void SetOperationState(int state);
    // The ring with the transfer's percentage, bound to the scene's progress.
    void ShowDownloadProgress(const TransferDataModel &transfer);
    // The state slots of the grid, by scene id; true when this card took it.
    bool StartDownloadIfId(int id);
    bool SetLoadedIfId(int id, bool ok);
    // Always false, so every card of the scene is visited. A failed install
    // turns the card back to "下载".
    bool FinishInstallIfId(int id, bool ok = true);
    bool OnConfigInstalled(QString path);
    // "已下载素材(n/m)"; true when every material is on disk.
    bool UpdateMaterialCounter();
    void StartMaterialDownload();

    ListItemDataModel Item() const { return m_item; }
    int SceneId() const { return m_sceneId; }
    bool IsDownloaded() const { return m_downloaded; }
    QString PackageUrl() const { return m_packageUrl; }
    QString ConfigUrl() const;
    QLabel *NameLabel() const { return m_name; }
    Clickable_QLabel *Picture() const { return m_picture; }
    My_button *OperationButton() const { return m_operation; }
    Button_PriceOrFree *PriceBadge() const { return m_price; }
    GN_QLabel *TagPicture() const { return m_tagPicture; }
    PageVRSceneLibListView_RowItem_RoundPBar *Ring() const { return m_ring; }
    QLabel *InstallingMask() const { return m_installingMask; }
    MyButtonAlphaBack *MaterialButton() const;
    QProgressBar *MaterialBar() const;
    bool MaterialsDownloading() const;
    bool HasPictureDownloader() const { return m_picLoader != nullptr; }

signals:
    void signal_this_clicked(int, QString);

public slots:
    virtual void slot_this_clicked();
    void slot_btn_operation_clicked();
    void Slot_head_pic_loaded(QString path);
    void slot_btn_down_mat_clicked();
    void slot_FileFinishedloading(int index, bool ok);
    void slot_OtherPlanOneMatLoad();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ShowPictureFile(const QString &path);

    QWidget *m_table = nullptr;
    QGridLayout *m_grid = nullptr;
    My_button *m_operation = nullptr;
    QLabel *m_name = nullptr;
    Clickable_QLabel *m_picture = nullptr;
    GN_QLabel *m_tagPicture = nullptr;
    Button_PriceOrFree *m_price = nullptr;
    PageVRSceneLibListView_RowItem_RoundPBar *m_ring = nullptr;
    QLabel *m_installingMask = nullptr;
    QPointer<UtilityLoopDownloader> m_picLoader;
    ListItemDataModel m_item;
    int m_sceneId = 0;
    QString m_sceneJson;
    QString m_packageUrl;
    bool m_downloaded = false;
    // The pointer rests on the card (between its enter and leave events).
    bool m_hovered = false;
    SceneMaterialCounter *m_materials = nullptr;
};
