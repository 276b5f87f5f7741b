#pragma once

#include "data/records/AttributeValueDataModel.h"
#include "data/records/IdNameRecord.h"

#include <QMap>

namespace Json { class Value; }

// One attribute of a category with its values keyed by value id.
class AttributeDataModel : public IdNameRecord
{
public:
    AttributeDataModel() = default;

    // "id", "name" and the "list" of values of an attribute element; list
    // elements that are not objects are skipped.
    static AttributeDataModel FromJson(const Json::Value &element);

    void Set_Values(const QMap<int, AttributeValueDataModel> &values) { m_values = values; }
    QMap<int, AttributeValueDataModel> Get_Values() const { return m_values; }
    void AddValue(const AttributeValueDataModel &value) { m_values.insert(value.Get_Id(), value); }

private:
    int m_reserved = 0;  // stays 0
    QMap<int, AttributeValueDataModel> m_values;
};
