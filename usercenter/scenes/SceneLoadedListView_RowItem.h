#pragma once

#include "data/records/ListItemDataModel.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include <QPointer>
#include <QString>

class Clickable_QLabel;
class My_button;
class MyButtonAlphaBack;
class QGridLayout;
class QLabel;
class QProgressBar;
class SceneMaterialCounter;

// One downloaded scene of the user centre: picture, shortened name, a badge
// of its state, open and delete on hover, and the counter of the scene's
// materials on disk. The state comes from the stored record (0 current, 1
// expired, 2 and 3 off the shelf) and, for a current one, from the disk: its
// installed package gone (4, "已被删") or still being installed (5, "准备中").
class SceneLoadedListView_RowItem : public Father_Table_Flow_FastReload_Row
{
    Q_OBJECT

public:
    enum Status { Normal = 0, Expired = 1, OffShelf = 2, OffShelfToo = 3, LocalDeleted = 4, Installing = 5 };
    enum { Width = 206, Height = 178, PictureWidth = 173, PictureHeight = 138 };

    explicit SceneLoadedListView_RowItem(QWidget *table);
    ~SceneLoadedListView_RowItem() override;

    void SetItemData(int key, ListItemDataModel item);
    // The first picture of a comma-separated list (after base).
    void LoadPicture(QString pictures, QString base);
    // 0 hides the badge; 1 to 5 show their text; other values show it unchanged.
    void SetStatusBadge(int status);
    // True for a scene that may open (0); else the box of its state, whose OK
    // re-downloads an expired (1) or deleted (4) scene. False then.
    bool CheckCanOpen();
    // The record and both package files go.
    void DeleteScene();
    bool UpdateMaterialCounter();
    void StartMaterialDownload();
    bool OnConfigInstalled(QString path);
    void SetBarPaused(bool paused);
    void SetMaterialButtonLook(bool white);

    // The box text of a state that refuses to open; empty for 0 and unknown states.
    static QString RefusalText(int status);
    // The badge text of a state; empty for 0 and unknown states.
    static QString BadgeText(int status);

    int SceneId() const { return m_sceneId; }
    int GetStatus() const { return m_status; }
    QString PackageUrl() const { return m_packageUrl; }
    QString ConfigUrl() const;
    QLabel *NameLabel() const { return m_name; }
    QLabel *Badge() const { return m_badge; }
    Clickable_QLabel *Picture() const { return m_picture; }
    My_button *OpenButton() const { return m_open; }
    My_button *DeleteButton() const { return m_delete; }
    MyButtonAlphaBack *MaterialButton() const;
    QProgressBar *MaterialBar() const;
    bool MaterialsDownloading() const;

signals:
    void signal_this_clicked(int, QString);

public slots:
    void slot_this_clicked();
    void slot_btn_operation_clicked();
    void slot_btn_operation_delete_clicked();
    void slot_btn_operation_remark_clicked();
    void Slot_head_pic_loaded(QString path);
    void slot_btn_down_mat_clicked();
    void slot_FileFinishedloading(int index, bool ok);
    void slot_OtherPlanOneMatLoad();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ShowPictureFile(const QString &path);
    // The re-download of a refused scene; its record goes only when a
    // download of the scene did start.
    void ReDownload();

    QWidget *m_table = nullptr;
    QGridLayout *m_grid = nullptr;
    My_button *m_delete = nullptr;
    My_button *m_open = nullptr;
    QLabel *m_name = nullptr;
    Clickable_QLabel *m_picture = nullptr;
    QLabel *m_badge = nullptr;
    QPointer<UtilityLoopDownloader> m_picLoader;
    int m_sceneId = 0;
    QString m_sceneJson;
    QString m_packageUrl;
    QString m_fullName;
    int m_status = Normal;
    SceneMaterialCounter *m_materials = nullptr;
};
