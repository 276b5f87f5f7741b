#include "data/records/CategoryDataModel.h"

#include "data/net/ThisJsonCommon.h"

using namespace ThisJsonCommon;

CategoryDataModel CategoryDataModel::FromRestJson(const Json::Value &element)
{
    CategoryDataModel category;
    category.Set_Id(GetInt(element, "id"));
    category.Set_Name(GetString(element, "name"));
    category.m_parentId = GetInt(element, "parent");
    category.m_type = GetInt(element, "types");
    return category;
}

CategoryDataModel CategoryDataModel::FromApiJson(const Json::Value &element)
{
    CategoryDataModel category;
    category.Set_Id(GetInt(element, "id"));
    category.Set_Name(GetString(element, "name"));
    category.m_parentId = GetInt(element, "parentId");
    return category;
}
