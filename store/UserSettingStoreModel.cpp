#include "store/UserSettingStoreModel.h"

UserSettingStoreModel::UserSettingStoreModel()
{
    // The base constructor cannot reach the override; describe the table here.
    UserSettingStoreModel::DescribeFields();
}

void UserSettingStoreModel::DescribeFields()
{
    tableName = "kv_user_setting";
    fieldCount = 2;
    fieldNames.clear();
    fieldNames.push_back("key");
    fieldNames.push_back("value");
}
