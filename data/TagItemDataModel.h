#pragma once

#include <QString>

namespace Json { class Value; }

// One entry of a tag or filter list (style, space and brand tags, drop-down
// filters, registrant roles).
class TagItemDataModel
{
public:
    TagItemDataModel() = default;
    TagItemDataModel(int id, const QString &name) : m_id(id), m_name(name) {}

    // "id" and "name" of a list element; a missing or wrong-typed member keeps
    // its default.
    static TagItemDataModel FromJson(const Json::Value &element);

    void Set_Id(int id) { m_id = id; }
    int Get_Id() const { return m_id; }
    void Set_Name(const QString &name) { m_name = name; }
    QString Get_Name() const { return m_name; }

private:
    int m_id = 0;
    QString m_name;
};
