#pragma once

#include "data/records/IdNameRecord.h"

#include <json/value.h>

#include <string>
#include <utility>

// One card of a paged card view (scenes, panoramas, plans). Pages keep them in
// QMap<int, ListItemDataModel> keyed by the card's position, counting from 1.
class ListItemDataModel : public IdNameRecord
{
public:
    ListItemDataModel() = default;

    std::string GetJson() const { return m_json; }
    void SetJson(const std::string &json) { m_json = json; }
    void SetJson(std::string &&json) { m_json = std::move(json); }
    int GetStatus() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    Json::Value GetValue() const { return m_value; }
    void SetValue(const Json::Value &value) { m_value = value; }

private:
    std::string m_json;
    int m_status = 0;
    Json::Value m_value;  // null until set
};
