#include "data/records/ItemQueryDataModel.h"

#include "app/FileLogger.h"
#include "data/records/CategoryDataModel.h"

ItemQueryDataModel::ItemQueryDataModel()
{
    ClearFilters();
}

void ItemQueryDataModel::ClearFilters()
{
    m_categoryId = 0;
    m_thirdCategoryId = 0;
    m_spaceId = 0;
    m_styleId = 0;
    m_colorId = 0;
    m_typeFilter = 0;
    m_loadedFilter = 0;
    m_goodsFilter = 0;
    m_isFree = -1;
    m_cloudType = -1;
    m_attributes.clear();
    if (m_kind != KindSearchByName)
        m_keyword.clear();
}

void ItemQueryDataModel::FillDescendantCategoryIds(const QMap<int, CategoryDataModel> &categories)
{
    m_descendantIds.clear();
    AppendChildren(categories, m_categoryId);
}

void ItemQueryDataModel::AppendChildren(const QMap<int, CategoryDataModel> &categories, int parentId)
{
    for (auto it = categories.constBegin(); it != categories.constEnd(); ++it) {
        if (it.value().Get_ParentId() != parentId)
            continue;
        const int id = it.key();
        if (id == m_categoryId || m_descendantIds.contains(id)) {
            // The server's tree loops here; walking on would never end.
            LogWarn(QStringLiteral("ItemQueryDataModel::FillDescendantCategoryIds: category %1 is its own ancestor; "
                                   "left out")
                        .arg(id));
            continue;
        }
        m_descendantIds.append(id);
        AppendChildren(categories, id);
    }
}

QString ItemQueryDataModel::JoinCategoryIds() const
{
    QString text = QString::number(m_categoryId);
    for (int id : m_descendantIds)
        text += QStringLiteral(",%1").arg(id);
    return text;
}
