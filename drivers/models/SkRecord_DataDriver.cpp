/*
 * Reports one download by posting a small form body with the current login token, then turns the
 * status in the reply into a yes or no.
 */
#include "drivers/models/SkRecord_DataDriver.h"

#include "app/ApiPaths.h"
#include "data/session/Login_DataDriver.h"
#include "data/net/ThisJsonCommon.h"

SkRecord_DataDriver::SkRecord_DataDriver() = default;

bool SkRecord_DataDriver::ApiRecordDownload(const QString &id, const QString &flag, bool isModel)
{
    // All three values go in with one arg call, so a "%" in the id is not taken for a placeholder.
    const QString body = QString("%1=%2&flag=%3").arg(isModel ? "model" : "maps", id, flag);
    const std::string &path = isModel ? API_SOFT_MODEL_RECORD : API_SOFT_MAPS_RECORD;
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    const QString reply = Post(QString::fromStdString(path), body, token);
    Json::Value root;
    if (!ThisJsonCommon::ParseObject(reply, &root))
        return false;
    const Json::Value &status = ThisJsonCommon::Member(root, "status");
    // A status sent as text, such as "1", counts as a failure.
    if (!status.isIntegral())
        return false;
    const int value = ThisJsonCommon::ToInt(status);
    return value == 1 || value == 201;
}
