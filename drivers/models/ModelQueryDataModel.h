#pragma once

#include "data/records/IdNameRecord.h"

#include <QString>

// The fields of one combined model query of the model library
// ("model/getModelByQuery"). The name of the head is the name searched for;
// its id is not sent. isFree and cloudType of -1 are not sent, nor are the
// other numbers when 0 (see Voq_Item_DataDriver::BuildQuery).
class ModelQueryDataModel : public IdNameRecord
{
public:
    ModelQueryDataModel() = default;

    void Set_UserId(int v) { m_userId = v; }
    int Get_UserId() const { return m_userId; }
    void Set_CategoryId(int v) { m_categoryId = v; }
    int Get_CategoryId() const { return m_categoryId; }
    void Set_CategoryType(int v) { m_categorytype = v; }
    int Get_CategoryType() const { return m_categorytype; }
    void Set_Attributes(const QString &v) { m_attributes = v; }
    QString Get_Attributes() const { return m_attributes; }
    void Set_SortKey(const QString &v) { m_sortKey = v; }
    QString Get_SortKey() const { return m_sortKey; }
    void Set_IsFree(int v) { m_isFree = v; }
    int Get_IsFree() const { return m_isFree; }
    void Set_CloudType(int v) { m_cloudType = v; }
    int Get_CloudType() const { return m_cloudType; }
    void Set_Type(int v) { m_type = v; }
    int Get_Type() const { return m_type; }
    void Set_PageSize(int v) { m_pageSize = v; }
    int Get_PageSize() const { return m_pageSize; }
    void Set_CurrentPage(int v) { m_currentPage = v; }
    int Get_CurrentPage() const { return m_currentPage; }

private:
    int m_userId = 0;
    int m_categoryId = 0;
    int m_categorytype = 0;
    QString m_attributes;
    QString m_sortKey;
    int m_isFree = -1;
    int m_cloudType = -1;
    int m_type = 0;
    int m_pageSize = 0;
    int m_currentPage = 1;
};
