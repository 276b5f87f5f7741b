#pragma once

#include "data/records/IdNameRecord.h"
#include "data/net/StringMap.h"

#include <QMap>

#include <string>

namespace Json { class Value; }

// A project, a component of a project, or a SketchUp file of a component. The
// name is the element's "title".
class ProjectDataModel : public IdNameRecord
{
public:
    ProjectDataModel() = default;

    // "id", "title", the text fields ("prj_status", "title", "is_main",
    // "skp_file", "skp_pic", "is_default", "skp_file_size") and the element as
    // styled JSON text. Numbers among the fields are kept as their decimal text.
    static ProjectDataModel FromJson(const Json::Value &element);

    void SetJson(const std::string &json) { m_json = json; }
    std::string GetJson() const { return m_json; }
    void SetMainComponentTitle(const QString &title) { m_mainComponentTitle = title; }
    QString GetMainComponentTitle() const { return m_mainComponentTitle; }
    void SetFields(const StringMap &fields) { m_fields = fields; }
    StringMap GetFields() const { return m_fields; }
    void SetChildren(const QMap<int, ProjectDataModel> &children) { m_children = children; }
    QMap<int, ProjectDataModel> GetChildren() const { return m_children; }

private:
    std::string m_json;
    QString m_mainComponentTitle;
    StringMap m_fields;
    QMap<int, ProjectDataModel> m_children;
};
