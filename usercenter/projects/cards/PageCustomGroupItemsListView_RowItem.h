#pragma once

#include "data/net/StringMap.h"
#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "usercenter/projects/cards/MyProjectListView_ChoosableRowItem.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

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
//
// The tool's cache and resource folders may lie on a slow disk: whatever the
// card shows of them (the plan's files, the material count) and whatever a
// press decides on (an opening) comes from a worker's look, queued; the card
// applies only the answer to its newest look.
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

    // The plan's configuration file (Frandle cache), fetched; the open and
    // delete buttons follow the plan's file once a worker found it.
    void DownloadPlanConfig(const QString &url);
    // Has a worker count the plan's material files and name the first
    // missing one; the button shows the newest count when it comes, and then
    // runs (when given), after every count asked before it.
    void CountMaterials(std::function<void()> then = nullptr);
    // Starts (or attaches to) the download of the first missing material.
    void DownloadNextMaterial();
    // Every look asked for (the plan's files, the count) has been answered.
    bool FilesKnown() const { return m_planLooks == m_planLooksAnswered && m_counts == m_countsAnswered; }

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
    // What a worker found of the plan's files.
    struct PlanFilesLook
    {
        bool folderMade = false;   // the plan's folder (its configuration's)
        bool configThere = false;  // the configuration file in it
        bool planThere = false;    // the plan's file as the project's record names it
    };

    // The shared steps of both open buttons: the materials offered first,
    // then a worker looks for the package and the plan's file; open(plan)
    // follows with its answer, else the user is told why.
    void ReadyToOpen(std::function<void(const Json::Value &plan)> open);
    void StopAfterFailures();
    // The plan's folder made, its configuration looked for (fetched when it
    // is missing and has an address) and the plan's file, by a worker.
    void LookAtPlanFiles(const QString &configUrl);
    // Open and delete show while the plan's file is there.
    void ShowPlanFile(bool there);
    void ShowMaterialCount(bool listed, int present, int total);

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
    // The looks asked for and the newest answered, and what waits for a count.
    quint64 m_planLooks = 0;
    quint64 m_planLooksAnswered = 0;
    quint64 m_counts = 0;
    quint64 m_countsAnswered = 0;
    std::vector<std::function<void()>> m_afterCount;
};
