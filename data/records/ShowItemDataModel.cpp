#include "data/records/ShowItemDataModel.h"

#include "data/records/ItemDataModel.h"

#include <cmath>

ShowItemDataModel ShowItemDataModel::FromItemDataModel(const ItemDataModel &item)
{
    ShowItemDataModel row;
    row.m_kind = item.Get_Kind();
    row.m_id = item.Get_Id();
    row.m_name = item.Get_Name();
    row.m_categoryId = item.Get_CategoryId();
    row.m_thumb = item.Get_Thumb200();
    row.m_bigThumb = item.Get_Thumb();
    row.m_skpFile = item.Get_SkpModel();
    row.m_maxFile = item.Get_MaxModel();
    row.m_ue4File = item.Get_Ue4Model();
    row.m_goods = item.Get_HasGoods();
    row.m_isFree = item.Get_IsFree();
    row.m_serverType = item.Get_Type();
    // Cut toward zero; a value outside int range (or not a number) counts as 0
    // rather than overflowing.
    const double price = std::trunc(item.GetPrice());
    row.m_price = (std::isfinite(price) && std::fabs(price) < 2147483647.0) ? price + 0.0 : 0.0;
    row.m_skpLoaded = item.Get_SkpLoaded() ? 1 : 0;
    row.m_maxLoaded = item.Get_MaxLoaded() ? 1 : 0;
    row.m_ue4Loaded = item.Get_Ue4Loaded() ? 1 : 0;
    return row;
}
