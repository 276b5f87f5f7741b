#include "usercenter/projects/standard/MyProjectPageStandard_OptBar.h"

#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"

MyProjectPageStandard_OptBar::MyProjectPageStandard_OptBar(QWidget *parent)
    : MyProjectPageSaleOptBar(parent, "ApiGetMyStandardSceneList", true)
{
    connect(btn_item_share, &MyButtonAlphaBack::clicked, this, &MyProjectPageStandard_OptBar::Slot_btn_item_share_clicked);
}

void MyProjectPageStandard_OptBar::Slot_btn_put_on_sale_clicked()
{
    // A press while the plan is being read adds nothing: its answer opens
    // the one form.
    if (btn_put_on_sale->isDisabledState() || put_on_sale_pending)
        return;
    put_on_sale_pending = true;
    const int row = chosen_id;
    const int project = project_id;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->ReadMyProjectSceneByRow(
        this, row, [this, row, project](const StringMap &plan) {
            put_on_sale_pending = false;
            OfferForSale(row, project, plan);
        });
}

void MyProjectPageStandard_OptBar::OfferForSale(int row, int project, const StringMap &plan)
{
    Json::Value expand;
    if (!ThisJsonCommon::Parse(plan.value("expand_json").toStdString(), &expand) || !expand.isObject()) {
        LogWarn(QString("MyProjectPageStandard_OptBar: plan %1 has no readable expand_json").arg(row));
        return;
    }
    if (ThisJsonCommon::GetInt(expand, "ueVer") < 412)
        UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName("FormUserUploadProjectScene",
                                                                        QString("%1|%2").arg(project).arg(row));
    else
        UiDriverManager::instance()->Slot_show_msg_notice(QString::fromUtf8("暂不支持该版本的场景上架，功能继续开发中..."), false);
}

void MyProjectPageStandard_OptBar::Slot_btn_item_share_clicked()
{
    if (btn_item_share->isDisabledState())
        return;
    UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName(
        "FormUserShare", Voq_VR_DataDriver::instance()->GetText(Group(), "current_ids"));
}

void MyProjectPageStandard_OptBar::Slot_btn_item_delete_clicked()
{
    if (btn_item_delete->isDisabledState())
        return;
    Confirm("确认要将方案从这台电脑中删除吗?", "删除", [this] { DeleteChosenPlans(); });
}

void MyProjectPageStandard_OptBar::DeleteChosenPlans()
{
    const QString chosen = Voq_VR_DataDriver::instance()->GetText(Group(), "current_ids");
    QList<int> rows;
    bool numbers = true;
    for (const QString &id : chosen.split(',')) {
        bool number = false;
        const uint row = id.toUInt(&number);
        if (number)
            rows << int(row);
        numbers = numbers && number;
    }
    UiDriverManager::ApiStartLoading();
    // The answer needs nothing of this bar: the cover closes and the page
    // reloads also when the bar is gone by then.
    UiDriverManager::instance()->DeleteProjectScenesByRowIds(rows, [chosen, numbers](bool all) {
        UiDriverManager::ApiCloseLoading();
        UiDriverManager::instance()->Slot_GenericReloadUIByKeyName("MyProjectPageStandard", "1");
        if (numbers && all)
            UiDriverManager::instance()->Slot_show_msg_notice_for_mat(QString::fromUtf8("删除方案成功"), true);
        else
            LogWarn("MyProjectPageStandard_OptBar: not every plan was deleted: " + chosen);
    });
}
