#pragma once

#include <json/json.h>

#include <string>

// A plan of the player's, as the player saves it, made at createTime by the
// account.
inline Json::Value PlayerPlan(const std::string &createTime, const std::string &account)
{
    Json::Value plan;
    plan["createTime"] = createTime;
    plan["account"] = account;
    plan["planName"] = "plan " + createTime;
    plan["img"] = "/pic.png";
    plan["planStyle"] = "modern";
    plan["time"] = createTime;
    plan["sceneName"] = "scene";
    plan["attribute"]["sceneInfo"]["id"] = 5;
    return plan;
}
