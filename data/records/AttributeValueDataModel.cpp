#include "data/records/AttributeValueDataModel.h"

#include "data/net/ThisJsonCommon.h"

using namespace ThisJsonCommon;

AttributeValueDataModel AttributeValueDataModel::FromJson(const Json::Value &element)
{
    AttributeValueDataModel value;
    value.Set_Id(GetInt(element, "id"));
    value.Set_Name(GetString(element, "name"));
    value.m_attributeId = GetInt(element, "attributeId");
    return value;
}
