// Single materials of the user's groups: uploading one with its picture,
// updating, renaming and deleting it; and the upload of a scene's
// configuration file for publishing.
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/session/SessionSecrets.h"

using namespace ThisJsonCommon;

namespace {

const char kCollectionsKey[] = "UserCenterMatCollectionsListView";

// How an upload's reply reads.
struct UploadReply
{
    enum Verdict { Unreadable, Accepted, Refused, Other };
    Verdict verdict = Unreadable;
    Json::Value root;
    int errCode = 0;
};

// "status" 200, 201 and 0 accept, 400 refuses with "err_code". A reply
// without "status" counts as 0 only when the HTTP status says the request
// went through: an error page of the server is not a success.
UploadReply ReadUploadReply(const QByteArray &bytes, int httpStatus)
{
    UploadReply out;
    int status = 0;
    if (!ParseObject(QString::fromUtf8(bytes), &out.root) || !OptInt(out.root, "status", status))
        return out;
    if (Member(out.root, "status").isNull() && !DataDriver::IsHttpOk(httpStatus)) {
        out.verdict = UploadReply::Other;
        return out;
    }
    if (status == 200 || status == 201 || status == 0) {
        out.verdict = UploadReply::Accepted;
    } else if (status == 400) {
        out.verdict = UploadReply::Refused;
        if (!OptInt(out.root, "err_code", out.errCode))
            out.errCode = 0;
    } else {
        out.verdict = UploadReply::Other;
    }
    return out;
}

bool IsPositiveInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0;
}

// A decimal id of the form's arguments; false when it is none.
bool ReadId(const StringMap &args, const char *key, int *id)
{
    bool ok = false;
    *id = args.value(key).toInt(&ok);
    return ok;
}

QString OneMaterialPath(int groupId, int materialId)
{
    return QString::fromStdString(API_MATERIAL) + QString("/%1/%2").arg(groupId).arg(materialId);
}

} // namespace

StringMap Voq_VR_DataDriver::MaterialUploadFields(const StringMap &args)
{
    StringMap fields;
    fields.insert("mat_name", args.value("mat_name"));
    fields.insert("mat_id", args.value("mat_number"));
    fields.insert("style", args.value("mat_style"));
    fields.insert("ctg", args.value("mat_ctg"));
    fields.insert("price", args.value("mat_price"));
    fields.insert("brand", args.value("mat_band"));
    fields.insert("click_url", args.value("mat_url"));
    fields.insert("length", args.value("mat_length"));
    fields.insert("width", args.value("mat_width"));
    // The earlier upload form has one size, sent as length and width alone.
    if (!args.contains("spec_type")) {
        fields.insert("attribute", "0");
        return fields;
    }
    const QString specType = args.value("spec_type");
    fields.insert("spec_type", specType);
    if (specType == "1") {
        fields.insert("spec_area", args.value("spec_area"));
    } else {
        fields.insert("spec_length", args.value("spec_length"));
        fields.insert("spec_width", args.value("spec_width"));
    }
    fields.insert("attribute", "0");
    return fields;
}

bool Voq_VR_DataDriver::SendMaterialUpload(const char *operation, const StringMap &args, bool update)
{
    const QString failed = QStringLiteral("操作失败:%1.").arg(operation);
    int groupId = 0;
    int materialId = 0;
    if (!ReadId(args, "mat_group", &groupId) || (update && !ReadId(args, "mat_id", &materialId))) {
        LogWarn(failed + "no group or material id");
        return false;
    }
    StringMap files;
    const QString picture = args.value("mat_path");
    if (!update || !picture.isEmpty())
        files.insert("file_name", picture);
    const QString path = update ? OneMaterialPath(groupId, materialId)
                                : QString::fromStdString(API_MATERIAL_ADD) + QString::number(groupId);
    QByteArray bytes;
    int httpStatus = 0;
    // Nothing was sent (no picture, or one that cannot be read): a failed
    // upload without a message.
    if (!SendMultipart(path, MaterialUploadFields(args), files, update, &bytes, &httpStatus))
        return false;

    const UploadReply reply = ReadUploadReply(bytes, httpStatus);
    if (reply.verdict == UploadReply::Unreadable) {
        LogWarn(failed + SessionSecrets::Masked(QString::fromUtf8(bytes)));
        return false;
    }
    UiHub *hub = UiHub::Instance();
    if (reply.verdict == UploadReply::Refused && !update && reply.errCode == 2) {
        hub->Slot_show_msg_notice_pic_for_mat(QString());
        return false;
    }
    if (reply.verdict != UploadReply::Accepted)
        return false;

    if (!update) {
        Login_DataDriver *login = MMSCMibSingleton<Login_DataDriver>::instance();
        login->APICheckMaterialUpload();
        QString notice = QStringLiteral("上传成功");
        int remain = 0;
        if (IsPositiveInt(login->GetUserInfoValue("bid")) && IsPositiveInt(login->GetUserInfoValue("mat_num"))
            && OptInt(reply.root, "remain", remain) && remain >= 0)
            notice = QStringLiteral("上传成功，剩余上传次数：%1").arg(remain);
        hub->Slot_show_msg_notice_for_mat(notice, true);
        Notify("UserCenterMatGroups", QString());
    }
    Notify(kCollectionsKey, QString::number(groupId));
    emit signal_user_mat_changed(groupId);
    return true;
}

bool Voq_VR_DataDriver::ApiUploadMatToGroup(const StringMap &args)
{
    return SendMaterialUpload("ApiUploadMatToGroup", args, false);
}

bool Voq_VR_DataDriver::ApiUpdateMaterial(const StringMap &args)
{
    return SendMaterialUpload("ApiUpdateMaterial", args, true);
}

bool Voq_VR_DataDriver::ApiEditMaterial(int groupId, int materialId, const QString &name)
{
    // Encoded once, so a name with "&", "#" or "%" arrives as typed.
    Json::Value root;
    if (!SendRestForm(MethodPatch, OneMaterialPath(groupId, materialId), "mat_name=" + PercentEncode(name), &root,
                      nullptr))
        return false;
    // The open group's list shows the new name: its id, as the other changes send.
    Notify(kCollectionsKey, QString::number(groupId));
    emit signal_user_mat_changed(groupId);
    return true;
}

bool Voq_VR_DataDriver::ApiDeleteMaterial(int groupId, int materialId)
{
    Json::Value root;
    if (!SendRestForm(MethodDelete, OneMaterialPath(groupId, materialId), QString(), &root, nullptr))
        return false;
    MMSCMibSingleton<Login_DataDriver>::instance()->APICheckMaterialUpload();
    // The rows reload through the signal's receiver.
    emit signal_user_mat_changed(groupId);
    return true;
}

bool Voq_VR_DataDriver::ApiUploadSceneCFile(const QString &path, QString *address)
{
    StringMap files;
    files.insert("cfile", path);
    QByteArray bytes;
    int httpStatus = 0;
    if (!SendMultipart(QString::fromStdString(API_SOFT_SCENE_CFILE), StringMap(), files, false, &bytes, &httpStatus))
        return false;
    const UploadReply reply = ReadUploadReply(bytes, httpStatus);
    QString url;
    if (reply.verdict != UploadReply::Accepted || !OptString(reply.root, "url", url))
        return false;
    if (address)
        *address = url;
    return true;
}
