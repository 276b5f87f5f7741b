#include "usercenter/projects/standard/MyProjectPageStandard_RowItem.h"

#include "data/net/ThisJsonCommon.h"
#include "widgets/kit/buttons/My_button.h"

using namespace ThisJsonCommon;

MyProjectPageStandard_RowItem::MyProjectPageStandard_RowItem(QWidget *table, int)
    : MyProjectListView_ChoosableRowItem(table, true)
{
    AddOpenInPlayerButton();
    connect(btn_operation_open_in_NB, &My_button::clicked, this, &MyProjectListView_RowItem::slot_btn_operation_clicked);
}

void MyProjectPageStandard_RowItem::SetItemData(int, ListItemDataModel item)
{
    item_id = item.Get_Id();
    ShowName(item);
    item_text = item.GetJson();
    item_json = QString::fromStdString(item_text);
    Json::Value value;
    if (!Parse(item_text, &value) || !value.isObject())
        return;
    if (sale_state == 1) {
        // A plan saved on this computer: the text is its row's "expand_json".
        create_time = GetString(value, "createTime");
        plan_name = GetString(value, "planName");
        const Json::Value attribute = Member(value, "attribute");
        attribute_json = attribute.isObject() ? QString::fromStdString(Styled(attribute)) : QString();
        ue4_uri = GetString(Member(attribute, "sceneInfo"), "ue4Uri");
        status = item.GetStatus();
        ShowPicture(PlanPicturePath(GetString(value, "img")));
        return;
    }
    btn_operation_open_in_NB->hide();
    ShowPictureAt(GetString(value, "pic"));
}
