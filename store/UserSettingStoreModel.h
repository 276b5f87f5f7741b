#pragma once

#include "store/BaseStoreModel.h"

// The key-value settings table kv_user_setting: key, value.
class UserSettingStoreModel : public BaseStoreModel
{
public:
    UserSettingStoreModel();

    void DescribeFields() override;
};
