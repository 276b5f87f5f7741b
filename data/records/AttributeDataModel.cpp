#include "data/records/AttributeDataModel.h"

#include "data/net/ThisJsonCommon.h"

using namespace ThisJsonCommon;

AttributeDataModel AttributeDataModel::FromJson(const Json::Value &element)
{
    AttributeDataModel attribute;
    attribute.Set_Id(GetInt(element, "id"));
    attribute.Set_Name(GetString(element, "name"));
    const Json::Value &list = Member(element, "list");
    if (list.isArray()) {
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            if (list[i].isObject())
                attribute.AddValue(AttributeValueDataModel::FromJson(list[i]));
        }
    }
    return attribute;
}
