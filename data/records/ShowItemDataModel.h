#pragma once

#include <QString>

class ItemDataModel;

// The row record that list pages show and pass in their signals.
class ShowItemDataModel
{
public:
    ShowItemDataModel() = default;

    // A row made from a full item record: kind, id, name, category, pictures,
    // file URLs, goods, free flag, server type, the price cut toward zero and
    // the three downloaded flags as 1 or 0.
    static ShowItemDataModel FromItemDataModel(const ItemDataModel &item);

    // thumb when it is not empty, else bigThumb.
    QString Get_Thumbnail() const { return m_thumb.isEmpty() ? m_bigThumb : m_thumb; }

    int Get_Kind() const { return m_kind; }
    void Set_Kind(int v) { m_kind = v; }
    int Get_Id() const { return m_id; }
    void Set_Id(int v) { m_id = v; }
    QString Get_Thumb() const { return m_thumb; }
    void Set_Thumb(const QString &v) { m_thumb = v; }
    QString Get_BigThumb() const { return m_bigThumb; }
    void Set_BigThumb(const QString &v) { m_bigThumb = v; }
    QString Get_Name() const { return m_name; }
    void Set_Name(const QString &v) { m_name = v; }
    int Get_CategoryId() const { return m_categoryId; }
    void Set_CategoryId(int v) { m_categoryId = v; }
    QString Get_SpaceIds() const { return m_spaceIds; }
    void Set_SpaceIds(const QString &v) { m_spaceIds = v; }
    QString Get_StyleIds() const { return m_styleIds; }
    void Set_StyleIds(const QString &v) { m_styleIds = v; }
    // The model-upload queue keeps the queued file's MD5 in the style field.
    QString Get_FileMd5() const { return m_styleIds; }
    void Set_FileMd5(const QString &v) { m_styleIds = v; }
    int Get_ColorId() const { return m_colorId; }
    void Set_ColorId(int v) { m_colorId = v; }
    int Get_Type() const { return m_type; }
    void Set_Type(int v) { m_type = v; }
    QString Get_SkpFile() const { return m_skpFile; }
    void Set_SkpFile(const QString &v) { m_skpFile = v; }
    int Get_SkpLoaded() const { return m_skpLoaded; }
    void Set_SkpLoaded(int v) { m_skpLoaded = v; }
    QString Get_MaxFile() const { return m_maxFile; }
    void Set_MaxFile(const QString &v) { m_maxFile = v; }
    int Get_MaxLoaded() const { return m_maxLoaded; }
    void Set_MaxLoaded(int v) { m_maxLoaded = v; }
    QString Get_Ue4File() const { return m_ue4File; }
    void Set_Ue4File(const QString &v) { m_ue4File = v; }
    int Get_Ue4Loaded() const { return m_ue4Loaded; }
    void Set_Ue4Loaded(int v) { m_ue4Loaded = v; }
    int Get_Goods() const { return m_goods; }
    void Set_Goods(int v) { m_goods = v; }
    int Get_IsFree() const { return m_isFree; }
    void Set_IsFree(int v) { m_isFree = v; }
    // The price always holds a whole number.
    int Get_Price() const { return int(m_price); }
    void Set_Price(int v) { m_price = v; }
    int Get_ServerType() const { return m_serverType; }
    void Set_ServerType(int v) { m_serverType = v; }
    int Get_AlbumEntryId() const { return m_albumEntryId; }
    void Set_AlbumEntryId(int v) { m_albumEntryId = v; }

private:
    int m_kind = 0;  // 1 model, 2 texture
    int m_id = 0;
    QString m_thumb;
    QString m_bigThumb;
    QString m_name;
    int m_categoryId = 0;
    QString m_spaceIds;
    QString m_styleIds;
    int m_colorId = 0;
    int m_type = 0;
    QString m_skpFile;
    int m_skpLoaded = 0;
    QString m_maxFile;
    int m_maxLoaded = 0;
    QString m_ue4File;
    int m_ue4Loaded = 0;
    int m_goods = 0;
    int m_isFree = 0;
    double m_price = 0.0;
    int m_serverType = 0;
    int m_albumEntryId = 0;
};
