#pragma once

#include "data/net/StringMap.h"
#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "usercenter/projects/cards/MyProjectListView_ChoosableRowItem.h"

#include <QPointer>
#include <QString>

#include <json/value.h>

class MyButtonAlphaBack;
class QProgressBar;

// The card of one entry of the custom plan page: a plan of a sibling-tool
// project, or a scene published from one. For a plan it keeps on this
// computer what opening needs: the plan's configuration file (fetched into
// the tool's cache folder; open and delete show only once it is there) and
// the plan's material files, fetched one at a time with a progress bar, one
// plan at a time across the program. A material download outlives the card:
// it is registered by plan, and a card built later takes it over.
class PageCustomGroupItemsListView_RowItem : public MyProjectListView_ChoosableRowItem
{
    Q_OBJECT

public:
    // How often one material file is asked for before the card gives up.
    static constexpr int kMaterialTries = 3;

    PageCustomGroupItemsListView_RowItem(QWidget *table, int unused = 0);
    ~PageCustomGroupItemsListView_RowItem() override;

    void SetItemData(int position, ListItemDataModel item) override;

    void SetDownloadingLook(bool downloading);
    void SetProgressPaused(bool paused);

    // The plan's configuration file (Frandle cache) and whether it is there;
    // the open and delete buttons follow it.
    void DownloadPlanConfig(const QString &url);
    bool CheckPlanConfig();
    // Counts the plan's material files and names the first missing one.
    void CountMaterials();
    // Starts (or attaches to) the download of the first missing material.
    void DownloadNextMaterial();

    QString ConfigPath() const { return config_path; }
    bool IsDownloading() const { return is_downloading; }
    QString TaskKey() const { return task_key; }
    StringMap NextMaterial() const { return next_material; }
    const Json::Value &PlanValue() const { return plan_value; }
    My_button *PlanDeleteButton() const { return btn_operation_FR_item; }
    My_button *OpenInToolButton() const { return btn_operation_open_in_FR; }
    MyButtonAlphaBack *MaterialButton() const { return btn_down_mat; }
    QProgressBar *ProgressBar() const { return progress_bar; }
    bool HasPictureLoader() const { return pic_loader != nullptr; }
    bool HasConfigLoader() const { return config_loader != nullptr; }
    // Failed requests of the material now asked for (up to kMaterialTries).
    int MaterialFailures() const { return mat_failures; }

signals:
    void signal_OneMatLoaded();

public slots:
    void Slot_btn_operation_FR_item_clicked();
    void Slot_btn_operation_open_in_FR_clicked();
    void Slot_btn_operation_open_in_NB_clicked();
    void Slot_plan_config_loaded(QString path);
    void slot_btn_down_mat_clicked();
    void slot_FileFinishedloading(int id, bool ok);
    void slot_OtherPlanOneMatLoad();

private:
    // The shared steps of both open buttons; false (and the user told) when
    // the plan cannot open yet.
    bool ReadyToOpen();
    void StopAfterFailures();

    My_button *btn_operation_FR_item = nullptr;
    My_button *btn_operation_open_in_FR = nullptr;
    QPointer<UtilityLoopDownloader> config_loader;
    Json::Value plan_value;
    QString config_path;
    MyButtonAlphaBack *btn_down_mat = nullptr;
    QPointer<AloneDownloaderWithProgress> mat_loader;
    QProgressBar *progress_bar = nullptr;
    QString task_key;
    StringMap next_material;
    bool is_downloading = false;
    // The material whose requests failed lately, and how often.
    QString mat_failed_id;
    int mat_failures = 0;
};
