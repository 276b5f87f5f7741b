#include "data/records/ItemDataModel.h"

#include "data/net/ThisJsonCommon.h"

using namespace ThisJsonCommon;

namespace {

// The REST host sends file and picture paths relative to the record's
// "media_url"; absent paths stay empty and full addresses stay as they are.
QString withMediaUrl(const QString &mediaUrl, const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://")))
        return path;
    return mediaUrl + path;
}

} // namespace

ItemDataModel ItemDataModel::FromApiJson(const Json::Value &e)
{
    ItemDataModel item;
    item.m_kind = 1;
    item.m_id = GetInt(e, "id");
    item.m_name = GetString(e, "name");
    item.m_content = GetString(e, "content");
    item.m_categoryId = GetInt(e, "categoryId");
    item.m_thumb200 = GetString(e, "thumb200");
    item.m_thumb = GetString(e, "thumb");
    item.m_skpModel = GetString(e, "skpModel");
    item.m_cloudModel = GetString(e, "cloudModel");
    item.m_maxModel = GetString(e, "maxModel");
    item.m_ue4Model = GetString(e, "ue4Model");
    item.m_price = GetDouble(e, "price");
    item.m_status = GetInt(e, "status");
    item.m_type = GetInt(e, "type");
    item.m_sortIndex = GetInt(e, "sortIndex");
    item.m_isDeleted = GetInt(e, "isDeleted");
    item.m_isFree = GetInt(e, "isFree");
    item.m_isPublic = GetInt(e, "isPublic");
    item.m_userId = GetInt(e, "userId");
    item.m_userName = GetString(e, "userName");
    item.m_createUserId = GetInt(e, "createUserId");
    item.m_createUserName = GetString(e, "createUserName");
    item.m_createDate = GetString(e, "createDate");
    item.m_modifiedDate = GetString(e, "modifiedDate");
    const bool isGoods = GetBool(e, "isGoods");
    item.m_hasGoods = isGoods ? 1 : 0;
    if (isGoods) {
        const Json::Value &goods = Member(e, "goods");
        if (goods.isArray()) {
            for (Json::ArrayIndex i = 0; i < goods.size(); ++i) {
                const Json::Value &g = goods[i];
                if (!g.isObject() || !Member(g, "id").isIntegral())
                    continue;
                item.m_goods.insert(GetInt(g, "id"), GetString(g, "url"));
            }
        }
    }
    if (!e.isNull())
        item.m_expandJson = Styled(e);
    return item;
}

ItemDataModel ItemDataModel::FromRestJson(const Json::Value &e)
{
    ItemDataModel item;
    item.m_kind = 1;
    const QString media = GetString(e, "media_url");
    item.m_id = GetInt(e, "id");
    item.m_name = GetString(e, "name");
    item.m_content = GetString(e, "content");
    item.m_categoryId = GetInt(e, "category");
    item.m_thumb200 = withMediaUrl(media, GetString(e, "thumb200"));
    item.m_thumb = withMediaUrl(media, GetString(e, "thumb800"));
    item.m_skpModel = withMediaUrl(media, GetString(e, "skp_model"));
    item.m_cloudModel = withMediaUrl(media, GetString(e, "cloud_model"));
    item.m_price = GetDouble(e, "price");
    item.m_type = GetInt(e, "type");
    item.m_isDeleted = GetInt(e, "is_deleted");
    item.m_isFree = GetInt(e, "is_free");
    item.m_isPublic = GetInt(e, "is_public");
    item.m_userId = GetInt(e, "user");
    item.m_createUserId = GetInt(e, "create_user");
    if (!e.isNull())
        item.m_expandJson = Styled(e);
    return item;
}

ItemDataModel ItemDataModel::FromRestDetailJson(const Json::Value &e)
{
    ItemDataModel item = FromRestJson(e);
    const QString media = GetString(e, "media_url");
    item.m_maxModel = withMediaUrl(media, GetString(e, "max_model"));
    item.m_ue4Model = withMediaUrl(media, GetString(e, "ue4_model"));
    return item;
}

ItemDataModel ItemDataModel::FromRoomJson(const Json::Value &e)
{
    ItemDataModel item;
    item.m_kind = 1;
    item.m_id = GetInt(e, "id");
    item.m_name = GetString(e, "name");
    item.m_thumb = GetString(e, "pic");
    item.m_categoryId = GetInt(e, "classifyId");
    item.m_price = GetDouble(e, "price");
    if (!e.isNull())
        item.m_expandJson = Styled(e);
    return item;
}
