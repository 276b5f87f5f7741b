#include "data/records/ProjectDataModel.h"

#include "data/net/ThisJsonCommon.h"

using namespace ThisJsonCommon;

ProjectDataModel ProjectDataModel::FromJson(const Json::Value &element)
{
    static const char *const kFields[] = {"prj_status", "title", "is_main", "skp_file",
                                          "skp_pic", "is_default", "skp_file_size"};
    ProjectDataModel project;
    project.Set_Id(GetInt(element, "id"));
    project.Set_Name(GetString(element, "title"));
    for (const char *key : kFields) {
        const Json::Value &v = Member(element, key);
        if (!v.isNull() && !v.isObject() && !v.isArray())
            project.m_fields.insert(QString::fromLatin1(key), ToText(v));
    }
    if (!element.isNull())
        project.m_json = Styled(element);
    return project;
}
