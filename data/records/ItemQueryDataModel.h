#pragma once

#include <QList>
#include <QMap>
#include <QString>

class CategoryDataModel;

// The query and filter record of the older library list pages: which
// catalogue (kind), which category with its descendants, the filters and the
// keyword. A list-page driver holds one and hands it to the model drivers;
// the store's catalogue searches read it.
class ItemQueryDataModel
{
public:
    enum Kind { KindTextures = 2, KindSearchByName = 11, KindMyModels = 13 };

    // Kind 0, every filter cleared.
    ItemQueryDataModel();

    // Category, third-level category, the four further filters, store type
    // and has-link 0, isFree and cloudType -1, no attributes; the keyword is
    // kept for a search by name (kind 11).
    void ClearFilters();

    int Get_Kind() const { return m_kind; }
    void Set_Kind(int kind) { m_kind = kind; }
    int Get_CategoryId() const { return m_categoryId; }
    void Set_CategoryId(int id) { m_categoryId = id; }
    int Get_ThirdCategoryId() const { return m_thirdCategoryId; }
    void Set_ThirdCategoryId(int id) { m_thirdCategoryId = id; }
    int Get_SpaceId() const { return m_spaceId; }
    void Set_SpaceId(int id) { m_spaceId = id; }
    int Get_StyleId() const { return m_styleId; }
    void Set_StyleId(int id) { m_styleId = id; }
    int Get_ColorId() const { return m_colorId; }
    void Set_ColorId(int id) { m_colorId = id; }
    // The wanted type plus one (0: any type).
    int Get_TypeFilter() const { return m_typeFilter; }
    void Set_TypeFilter(int value) { m_typeFilter = value; }
    // The store type: 1 searches the local catalogue of downloaded models.
    int Get_LoadedFilter() const { return m_loadedFilter; }
    void Set_LoadedFilter(int value) { m_loadedFilter = value; }
    // The has-link flag (0 or 1): only models with a shop link.
    int Get_GoodsFilter() const { return m_goodsFilter; }
    void Set_GoodsFilter(int value) { m_goodsFilter = value; }
    int Get_IsFree() const { return m_isFree; }
    void Set_IsFree(int value) { m_isFree = value; }
    int Get_CloudType() const { return m_cloudType; }
    void Set_CloudType(int value) { m_cloudType = value; }
    QString Get_Keyword() const { return m_keyword; }
    void Set_Keyword(const QString &keyword) { m_keyword = keyword; }
    QList<int> Get_DescendantCategoryIds() const { return m_descendantIds; }
    void Set_DescendantCategoryIds(const QList<int> &ids) { m_descendantIds = ids; }
    QString Get_Attributes() const { return m_attributes; }
    void Set_Attributes(const QString &attributes) { m_attributes = attributes; }

    // Replaces the descendant ids with every category below the record's
    // category: children in ascending id order, each followed at once by its
    // own descendants. A category reached twice (a cycle in the tree) is
    // logged and not walked again.
    void FillDescendantCategoryIds(const QMap<int, CategoryDataModel> &categories);

    // The category id, then ",<id>" for each descendant in order: 5,12,13.
    QString JoinCategoryIds() const;

private:
    void AppendChildren(const QMap<int, CategoryDataModel> &categories, int parentId);

    int m_kind = 0;
    int m_categoryId = 0;
    int m_thirdCategoryId = 0;
    int m_spaceId = 0;
    int m_styleId = 0;
    int m_colorId = 0;
    int m_typeFilter = 0;
    int m_loadedFilter = 0;
    int m_goodsFilter = 0;
    int m_isFree = -1;
    int m_cloudType = -1;
    QString m_keyword;
    QList<int> m_descendantIds;
    QString m_attributes;
};
