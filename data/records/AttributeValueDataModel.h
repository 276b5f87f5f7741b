#pragma once

#include "data/records/IdNameRecord.h"

namespace Json { class Value; }

// One value of a model-library attribute.
class AttributeValueDataModel : public IdNameRecord
{
public:
    AttributeValueDataModel() = default;

    // "id", "name" and "attributeId" of a value element.
    static AttributeValueDataModel FromJson(const Json::Value &element);

    void Set_AttributeId(int attributeId) { m_attributeId = attributeId; }
    int Get_AttributeId() const { return m_attributeId; }

private:
    int m_attributeId = 0;
};
