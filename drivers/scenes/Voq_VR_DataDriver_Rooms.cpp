// Rooms: publishing a scene with its pictures, taking rooms off sale,
// sharing rooms, and which scenes the user must pay for.
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/UiHub.h"

#include <QFile>
#include <QFileInfo>

using namespace ThisJsonCommon;

namespace {

// The same boundary is written out inside kUploadHead and kUploadTail. All three must change
// together, or the request header names a boundary that the body never contains.
const char kUploadBoundary[] = "AaB03x";
const char kUploadHead[] = "--AaB03x\r\nContent-Disposition: form-data; name=\"attachment\"; filename=\"%1\"\r\n"
                           "Content-Type: %2\r\n\r\n";
// The leading line break ends the file's bytes, and the two hyphens after the boundary close the
// whole multipart body.
const char kUploadTail[] = "\r\n--AaB03x--\r\n";
// The cloud folder of room pictures on the legacy host.
const int kRoomPictureFolder = 2001;
const char kNoPicture[] = "del";

// What the legacy host says of one stored picture.
struct UploadedPicture
{
    QString url;
    int cloudFileId = 0;
    QString thumbnail;
};

// True when the upload reply says "isSuccess" and describes the stored file.
bool ReadUpload(const QString &reply, UploadedPicture *picture)
{
    Json::Value root;
    bool stored = false;
    Json::Value files;
    // The flag starts as false, so an upload counts as stored only if the reply sets it to true.
    // The check for an empty array comes before files[0] is read.
    if (!ParseObject(reply, &root) || !OptBool(root, "isSuccess", stored) || !stored
        || !OptArray(root, "files", files) || files.empty())
        return false;
    const Json::Value &file = files[0];
    // The fields are read straight into the caller's struct, which may be half filled when this
    // returns false. Use it only after true, as ApiRoomSave does.
    return file.isObject() && OptString(file, "url", picture->url)
           && OptInt(file, "cloudFileId", picture->cloudFileId) && OptString(file, "thumbnail", picture->thumbnail);
}

bool IsNoPicture(const QString &part)
{
    return part.isEmpty() || part == kNoPicture;
}

// One entry of "imageContentJson".
Json::Value PictureObject(const UploadedPicture &picture, int sortIndex)
{
    Json::Value object;
    object["id"] = 0;
    object["image"] = picture.url.toStdString();
    object["cloudFileId"] = picture.cloudFileId;
    object["thumb"] = picture.thumbnail.toStdString();
    object["isDelete"] = 0;
    object["isNewObj"] = true;
    object["sortIndex"] = sortIndex;
    object["content"] = "";
    return object;
}

} // namespace

QByteArray Voq_VR_DataDriver::BuildUploadBody(const QString &fileName, const QByteArray &content)
{
    // Only the suffix decides the type, in any case of letters: "photo.JPG" goes as image/jpeg,
    // while "photo.jpeg" and "photo.png" go as application/octet-stream.
    const bool jpeg = QFileInfo(fileName).suffix().toLower() == "jpg";
    // Both values are filled in by one arg() call, so a "%2" inside a file name is not taken for
    // the second place marker.
    const QString head = QString(kUploadHead).arg(fileName, jpeg ? "image/jpeg" : "application/octet-stream");
    // Only the head is converted to GBK; the file's bytes follow unchanged.
    QByteArray body = QByteArray::fromStdString(QStringToGbk(head));
    body += content;
    body += kUploadTail;
    return body;
}

// Returns the host's reply as text and leaves it to ReadUpload to judge it. A file that cannot be
// opened gives an empty string and no request. In the URL the encoded user name has to be the last
// arg(): its percent escapes, such as "%20", would be taken for place markers by a later one.
QString Voq_VR_DataDriver::ApiUploadFileToVoq(const QString &filePath)
{
    QByteArray content;
    {
        // The inner block closes the file before the upload starts, so it is not held open while
        // the host is slow.
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        content = file.readAll();
    }
    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    // The user name is encoded so that no name can add to the query.
    const QString url = QString::fromStdString(HOST_LEGACY_API + LAPI_FILE_UPLOAD)
                        + QString("?cloudFolderId=%1&userId=%2&userName=%3")
                              .arg(kRoomPictureFolder)
                              .arg(session->GetUserId())
                              .arg(PercentEncode(session->GetUserName()));
    // Within the transport's time limit: a silent host makes a failed upload.
    int status = 0;
    return PostBytes(url, BuildUploadBody(filePath, content),
                     QByteArray("multipart/form-data; boundary=") + kUploadBoundary, &status);
}

// Uploads the pictures first, because the form needs the URLs the host gives them, then posts the
// room. The form is taken by value, so the fields added here do not reach the caller's map.
bool Voq_VR_DataDriver::ApiRoomSave(StringMap form, const StringMap &args)
{
    // The paths are parted by '|': part 0 is the cover and must be uploaded, the others are
    // extras. With "a.jpg|del|c.jpg" the cover is a.jpg and c.jpg is the one extra, with sortIndex
    // 2, as skipped parts keep their number.
    const QStringList parts = args.value("addImgs").split('|');
    UploadedPicture cover;
    // Without a stored cover nothing is posted, and the extras are not uploaded either.
    if (IsNoPicture(parts.value(0)) || !ReadUpload(ApiUploadFileToVoq(parts.value(0)), &cover))
        return false;
    form.insert("thumb", cover.url);
    form.insert("picture", cover.url);

    Json::Value pictures(Json::arrayValue);
    for (int i = 1; i < parts.size(); ++i) {
        UploadedPicture extra;
        // A failed extra picture is left out without notice.
        if (!IsNoPicture(parts.at(i)) && ReadUpload(ApiUploadFileToVoq(parts.at(i)), &extra))
            pictures.append(PictureObject(extra, i));
    }
    // With no stored extra, the caller's own "imageContentJson", if there is one, is left as it
    // is.
    if (!pictures.empty())
        form.insert("imageContentJson", QString::fromStdString(Styled(pictures)));
    form.insert("createUserId", QString::number(CurrentUserId()));

    QStringList pairs;
    for (auto it = form.constBegin(); it != form.constEnd(); ++it) {
        // Empty values are left out instead of being sent as "key=". Only values are encoded, so
        // the keys must be plain text that needs no encoding.
        if (!it.value().isEmpty())
            pairs << it.key() + "=" + PercentEncode(it.value());
    }
    Json::Value root;
    return ParseObject(PostRoom(ROOM_ROOM_SAVE, pairs.join('&')), &root) && IsSuccess(root);
}

bool Voq_VR_DataDriver::ApiSoldOut(int roomId)
{
    const QString form = QString("userId=%1").arg(CurrentUserId()) + "&roomId=" + QString::number(roomId);
    Json::Value root;
    return ParseObject(PostRoom(ROOM_SOLD_OUT, form), &root) && IsSuccess(root);
}

bool Voq_VR_DataDriver::ApiSoldOutList(const QStringList &roomIds)
{
    // Drops repeats in first-seen order, so "5", "7", "5" asks for 5 and then 7, once each.
    QStringList unique;
    for (const QString &id : roomIds) {
        if (!unique.contains(id))
            unique << id;
    }
    bool result = false;
    for (const QString &id : unique) {
        bool number = false;
        const int roomId = id.toInt(&number);
        result = number && ApiSoldOut(roomId);
    }
    return result;
}

// Shared by adding and deleting a share. A reply that cannot be parsed fails silently; a refusal
// in a readable reply can show the server's "errMsg" to the user.
bool Voq_VR_DataDriver::PostShare(const std::string &path, const QString &form)
{
    Json::Value root;
    if (!ParseObject(PostRoom(path, form), &root))
        return false;
    if (IsSuccess(root))
        return true;
    QString errMsg;
    if (OptString(root, "errMsg", errMsg))
        UiHub::Instance()->Slot_show_msg_notice_for_mat(errMsg, true);
    return false;
}

bool Voq_VR_DataDriver::ApiAddRoomShare(const QString &roomIds, const QString &userName)
{
    return PostShare(ROOM_SHARE_ADD, QString("loginId=%1").arg(CurrentUserId()) + "&roomIds=" + roomIds
                                         + "&userName=" + PercentEncode(userName));
}

bool Voq_VR_DataDriver::ApiDeleteRoomShare(const QString &shareIds)
{
    return PostShare(ROOM_SHARE_DELETE, "shareIds=" + shareIds);
}

bool Voq_VR_DataDriver::ApiGetScenesNeedPay(const QList<int> &sceneIds)
{
    if (sceneIds.isEmpty())
        return false;
    QStringList ids;
    for (int id : sceneIds)
        ids << QString::number(id);
    const QString form = QString("userId=%1").arg(CurrentUserId()) + "&roomIds=" + ids.join(',');
    Json::Value root;
    Json::Value result;
    if (!ParseObject(PostUrl(QString::fromStdString(LAPI_PAY_LIST_NEED_PAY), form, HOST_LEGACY_API), &root)
        || !IsSuccess(root) || !OptArray(root, "result", result))
        return false;
    // The answers are gathered here first, so a malformed entry late in the reply leaves
    // needPayByScene untouched. If an id comes twice, the later entry counts.
    std::map<int, bool> answers;
    for (Json::ArrayIndex i = 0; i < result.size(); ++i) {
        int id = 0;
        if (!result[i].isObject() || !OptInt(result[i], "id", id))
            return false;
        answers[id] = ToLenientBool(Member(result[i], "needPay"));
    }
    // Merged, not replaced: answers for scenes missing from this reply stay until IsSceneNeedPay
    // uses them.
    for (const auto &answer : answers)
        needPayByScene[answer.first] = answer.second;
    return true;
}

bool Voq_VR_DataDriver::IsSceneNeedPay(int sceneId, bool *needPay)
{
    bool result = false;
    if (needPayByScene.find(sceneId) == needPayByScene.end())
        result = ApiGetScenesNeedPay({sceneId});
    // Looked up again, because the request above may just have stored the answer.
    const auto found = needPayByScene.find(sceneId);
    // Without an answer, as after a failed request or a reply that lacks the scene, the scene
    // counts as one to pay for.
    if (needPay)
        *needPay = found == needPayByScene.end() ? true : found->second;
    // Used once: the next call asks the server again.
    if (found != needPayByScene.end())
        needPayByScene.erase(found);
    return result;
}
