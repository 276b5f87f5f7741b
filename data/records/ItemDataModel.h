#pragma once

#include <QMap>
#include <QString>

#include <string>

namespace Json { class Value; }

// The full record of one library item (model, material or scene) as a server
// sent it, with the item's JSON text. Plain value type.
class ItemDataModel
{
public:
    ItemDataModel() = default;

    // Readers of one server element. Each sets kind 1, keeps the element as
    // styled JSON text, and leaves a member that is missing or of the wrong
    // type at its default; none of them throws.
    // Legacy API host keys ("id", "name", "categoryId", "thumb200", "isGoods"...).
    static ItemDataModel FromApiJson(const Json::Value &element);
    // REST host keys ("category", "is_free", ...); file and picture paths are
    // prefixed with the element's "media_url".
    static ItemDataModel FromRestJson(const Json::Value &element);
    // The same, with the 3ds Max and UE4 files too ("max_model", "ue4_model"):
    // a model's full record.
    static ItemDataModel FromRestDetailJson(const Json::Value &element);
    // Room API scene: "id", "name", "pic", "classifyId", "price".
    static ItemDataModel FromRoomJson(const Json::Value &element);

    // True when none of the three downloaded flags is set.
    bool HasNoLoadedFile() const { return !m_skpLoaded && !m_maxLoaded && !m_ue4Loaded; }

    void Set_Kind(int v) { m_kind = v; }
    void Set_Id(int v) { m_id = v; }
    void Set_Name(const QString &v) { m_name = v; }
    void Set_Content(const QString &v) { m_content = v; }
    void Set_CategoryId(int v) { m_categoryId = v; }
    void Set_Thumb200(const QString &v) { m_thumb200 = v; }
    void Set_Thumb(const QString &v) { m_thumb = v; }
    void Set_SkpModel(const QString &v) { m_skpModel = v; }
    void Set_CloudModel(const QString &v) { m_cloudModel = v; }
    void Set_MaxModel(const QString &v) { m_maxModel = v; }
    void Set_Ue4Model(const QString &v) { m_ue4Model = v; }
    void Set_Price(double v) { m_price = v; }
    void Set_Status(int v) { m_status = v; }
    void Set_Type(int v) { m_type = v; }
    void Set_SortIndex(int v) { m_sortIndex = v; }
    void Set_IsDeleted(int v) { m_isDeleted = v; }
    void Set_IsFree(int v) { m_isFree = v; }
    void Set_IsPublic(int v) { m_isPublic = v; }
    void Set_UserId(int v) { m_userId = v; }
    void Set_UserName(const QString &v) { m_userName = v; }
    void Set_CreateUserId(int v) { m_createUserId = v; }
    void Set_CreateUserName(const QString &v) { m_createUserName = v; }
    void Set_CreateDate(const QString &v) { m_createDate = v; }
    void Set_ModifiedDate(const QString &v) { m_modifiedDate = v; }
    void Set_HasGoods(int v) { m_hasGoods = v; }
    void Set_Goods(const QMap<int, QString> &v) { m_goods = v; }
    void Set_ExpandJson(const std::string &v) { m_expandJson = v; }
    void Set_SkpLoaded(bool v) { m_skpLoaded = v; }
    void Set_MaxLoaded(bool v) { m_maxLoaded = v; }
    void Set_Ue4Loaded(bool v) { m_ue4Loaded = v; }

    int Get_Kind() const { return m_kind; }
    int Get_Id() const { return m_id; }
    QString Get_Name() const { return m_name; }
    QString Get_Content() const { return m_content; }
    int Get_CategoryId() const { return m_categoryId; }
    QString Get_Thumb200() const { return m_thumb200; }
    QString Get_Thumb() const { return m_thumb; }
    QString Get_SkpModel() const { return m_skpModel; }
    QString Get_CloudModel() const { return m_cloudModel; }
    QString Get_MaxModel() const { return m_maxModel; }
    QString Get_Ue4Model() const { return m_ue4Model; }
    double GetPrice() const { return m_price; }
    int Get_Status() const { return m_status; }
    int Get_Type() const { return m_type; }
    int Get_SortIndex() const { return m_sortIndex; }
    int Get_IsDeleted() const { return m_isDeleted; }
    int Get_IsFree() const { return m_isFree; }
    int Get_IsPublic() const { return m_isPublic; }
    int Get_UserId() const { return m_userId; }
    QString Get_UserName() const { return m_userName; }
    int Get_CreateUserId() const { return m_createUserId; }
    QString Get_CreateUserName() const { return m_createUserName; }
    QString Get_CreateDate() const { return m_createDate; }
    QString Get_ModifiedDate() const { return m_modifiedDate; }
    int Get_HasGoods() const { return m_hasGoods; }
    QMap<int, QString> Get_Goods() const { return m_goods; }
    std::string Get_ExpandJson() const { return m_expandJson; }
    bool Get_SkpLoaded() const { return m_skpLoaded; }
    bool Get_MaxLoaded() const { return m_maxLoaded; }
    bool Get_Ue4Loaded() const { return m_ue4Loaded; }

private:
    int m_kind = 0;
    int m_id = 0;
    QString m_name;
    QString m_content;
    int m_categoryId = 0;
    QString m_thumb200;
    QString m_thumb;
    QString m_skpModel;
    QString m_cloudModel;
    QString m_maxModel;
    QString m_ue4Model;
    double m_price = 0.0;
    int m_status = 0;
    int m_type = 0;
    int m_sortIndex = 0;
    int m_isDeleted = 0;
    int m_isFree = 0;
    int m_isPublic = 0;
    int m_userId = 0;
    QString m_userName;
    int m_createUserId = 0;
    QString m_createUserName;
    QString m_createDate;
    QString m_modifiedDate;
    int m_hasGoods = 0;
    QMap<int, QString> m_goods;
    bool m_skpLoaded = false;
    bool m_maxLoaded = false;
    bool m_ue4Loaded = false;
    std::string m_expandJson;
};
