/*
 * Builds a tag item from its JSON object, reading "id" and "name".
 */
#include "data/TagItemDataModel.h"

#include "data/ThisJsonCommon.h"

TagItemDataModel TagItemDataModel::FromJson(const Json::Value &element)
{
    return TagItemDataModel(ThisJsonCommon::GetInt(element, "id"), ThisJsonCommon::GetString(element, "name"));
}
