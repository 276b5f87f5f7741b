#pragma once

#include <QString>

// The {id, name} head that several records start with. For projects and
// transfers the name is the title.
class IdNameRecord
{
public:
    IdNameRecord() = default;
    IdNameRecord(int id, const QString &name) : m_id(id), m_name(name) {}

    void Set_Id(int id) { m_id = id; }
    int Get_Id() const { return m_id; }
    void Set_Name(const QString &name) { m_name = name; }
    QString Get_Name() const { return m_name; }

private:
    int m_id = 0;
    QString m_name;
};
