#include "data/records/TagItemDataModel.h"

#include "data/net/ThisJsonCommon.h"

TagItemDataModel TagItemDataModel::FromJson(const Json::Value &element)
{
    return TagItemDataModel(ThisJsonCommon::GetInt(element, "id"), ThisJsonCommon::GetString(element, "name"));
}
