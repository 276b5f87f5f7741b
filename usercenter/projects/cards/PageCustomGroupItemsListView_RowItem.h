#pragma once

#include "data/net/StringMap.h"
#include "data/transfers/AloneDownloaderWithProgress.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "usercenter/projects/cards/MyProjectListView_RowItem.h"

#include <QPointer>
#include <QString>

#include <json/value.h>

#include <string>

class MyButtonAlphaBack;
class My_button;
class My_button_Style_B;
class QProgressBar;

// The card of one entry of the custom plan page: a plan of a sibling-tool
// project, or a scene published from one. For a plan it keeps on this
// computer what opening needs: the plan's configuration file (fetched into
// the tool's cache folder; open and delete show only once it is there) and
// the plan's material files, fetched one at a time with a progress bar, one
// plan at a time across the program. A material download outlives the card:
// it is registered by plan, and a card built later takes it over.
class PageCustomGroupItemsListView_RowItem : public MyProjectListView_RowItem
{
    Q_OBJECT

public:
    // How often one material file is asked for before the card gives up.
    static constexpr int kMaterialTries = 3;

    PageCustomGroupItemsListView_RowItem(QWidget *table, int unused = 0);
    ~PageCustomGroupItemsListView_RowItem() override;

    void LoadHeadPicture(QString names, QString base) override;
    void SetItemData(int position, ListItemDataModel item) override;
    void OnHeadPictureLoaded(QString path) override;

    // Ticks or unticks the card, unless it is the card of except_id.
    void SetChosenExcept(bool chosen, int except_id);
    // The card's id when ticked, else "".
    QString ChosenIdText() const;
    void ShowHoverLook(bool on);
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
    bool IsChosen() const { return is_chosen; }
    bool IsDownloading() const { return is_downloading; }
    QString TaskKey() const { return task_key; }
    StringMap NextMaterial() const { return next_material; }
    const Json::Value &PlanValue() const { return plan_value; }
    My_button_Style_B *ChooseButton() const { return btn_choose; }
    My_button *PlanDeleteButton() const { return btn_operation_FR_item; }
    My_button *OpenInPlayerButton() const { return btn_operation_open_in_NB; }
    My_button *OpenInToolButton() const { return btn_operation_open_in_FR; }
    MyButtonAlphaBack *MaterialButton() const { return btn_down_mat; }
    QProgressBar *ProgressBar() const { return progress_bar; }
    bool HasPictureLoader() const { return pic_loader != nullptr; }
    bool HasConfigLoader() const { return config_loader != nullptr; }
    // Failed requests of the material now asked for (up to kMaterialTries).
    int MaterialFailures() const { return mat_failures; }

signals:
    void signal_OneMatLoaded();
    void signal_item_choose_new(int);

public slots:
    void Slot_btn_operation_FR_item_clicked();
    void Slot_btn_operation_open_in_FR_clicked();
    void Slot_btn_operation_open_in_NB_clicked();
    void Slot_btn_choose_clicked();
    void Slot_plan_config_loaded(QString path);
    void slot_btn_down_mat_clicked();
    void slot_FileFinishedloading(int id, bool ok);
    void slot_OtherPlanOneMatLoad();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The shared steps of both open buttons; false (and the user told) when
    // the plan cannot open yet.
    bool ReadyToOpen();
    void StopAfterFailures();

    My_button_Style_B *btn_choose = nullptr;
    My_button *btn_operation_FR_item = nullptr;
    My_button *btn_operation_open_in_NB = nullptr;
    My_button *btn_operation_open_in_FR = nullptr;
    QPointer<UtilityLoopDownloader> pic_loader;
    QPointer<UtilityLoopDownloader> config_loader;
    Json::Value plan_value;
    std::string item_text;
    QString config_path;
    bool is_chosen = false;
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
