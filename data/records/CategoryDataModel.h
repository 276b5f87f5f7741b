#pragma once

#include "data/records/IdNameRecord.h"

namespace Json { class Value; }

// A category of the model library, the material centre or the SketchUp
// catalogue; kept in QMap<int, CategoryDataModel> keyed by category id.
class CategoryDataModel : public IdNameRecord
{
public:
    CategoryDataModel() = default;

    // REST category element: "id", "name", "parent", "types".
    static CategoryDataModel FromRestJson(const Json::Value &element);
    // Legacy API category tree element: "id", "name", "parentId".
    static CategoryDataModel FromApiJson(const Json::Value &element);

    void Set_ParentId(int parentId) { m_parentId = parentId; }
    int Get_ParentId() const { return m_parentId; }
    void Set_Type(int type) { m_type = type; }
    int Get_Type() const { return m_type; }

private:
    int m_parentId = 0;  // 0 marks a root category
    int m_type = 0;
};
